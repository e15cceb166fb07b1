/*
 * Turns dropped items, file URLs and clipboard contents into service requests and passes back
 * their answers. A drop is sorted into three member lists, which sendCollectedItems empties into
 * one request per non-empty list; the clipboard routes skip those lists and build their maps
 * straight from the items. Both ways meet in send, which hands the request to the function
 * installed by setSender. After releasePasteboards, m_released keeps new requests from being built
 * until setSender is called again.
 */
#include "DropHandler.h"

#include "ServiceRequestSender.h"

#include <algorithm>
#include <memory>

DropHandler &DropHandler::shared()
{
    // Made on first use and kept until the process ends (never destroyed, so
    // that no bus object outlives the application object at exit).
    static DropHandler *handler = [] {
        auto *made = new DropHandler;
        // Both lambdas hold this raw pointer. It is never deleted either, so it stays valid as
        // long as the handler does.
        auto *sender = new ServiceRequestSender;
        made->setSender(
            [sender](const ServiceRequest &request, Reply reply) { sender->send(request, std::move(reply)); },
            [sender] { sender->removeWrittenFiles(); });
        return made;
    }();
    return *handler;
}

const QStringList &DropHandler::readableTypes()
{
    // The order matters to serviceItemsCopiedFrom: an item that offers both files and text is
    // copied as files, because the URI list comes first.
    static const QStringList types{PasteboardItem::URIListType, PasteboardItem::AnyImageType,
                                   PasteboardItem::UTF8PlainTextType, PasteboardItem::PlainTextType,
                                   PasteboardItem::FileShelfItemType};
    return types;
}

void DropHandler::setSender(Sender sender, Release release)
{
    m_sender = std::move(sender);
    m_release = std::move(release);
    // Installing a sender also reopens a handler that releasePasteboards has closed.
    m_released = false;
}

bool DropHandler::canReadItemWithReadableTypes(const QList<PasteboardItem> &items)
{
    return std::any_of(items.cbegin(), items.cend(), [](const PasteboardItem &item) {
        return !item.availableTypeFromArray(readableTypes()).isEmpty();
    });
}

std::optional<QString> DropHandler::firstString(const QList<PasteboardItem> &items)
{
    for (const PasteboardItem &item : items) {
        // Tests the optional, not its content: an empty string that is present still ends the
        // search.
        if (const std::optional<QString> string = item.string())
            return string;
    }
    return std::nullopt;
}

bool DropHandler::isPotentialCommitHash(const QString &string)
{
    // all_of is true for an empty string, so that case is ruled out first. "DeadBeef" passes, as
    // both letter cases count; "12g4" fails at the g, and 41 digits fail on length.
    if (string.isEmpty() || string.size() > 40)
        return false;
    return std::all_of(string.cbegin(), string.cend(), [](QChar character) {
        const char16_t unit = character.unicode();
        return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
    });
}

namespace {

// What an item can be read as, in the order a reader asks for.
enum class DropReadingClass { URL, String, Image };

// A file-shelf item is compared by its text or picture, never as files.
bool isFileShelfDrag(const QList<PasteboardItem> &items)
{
    // The two tests look at the whole drag and need not be met by the same item: one shelf item
    // beside one text item is enough to turn file reading off for all of them.
    const bool shelf = std::any_of(items.cbegin(), items.cend(), [](const PasteboardItem &item) {
        return item.hasType(PasteboardItem::FileShelfItemType);
    });
    const bool readable = std::any_of(items.cbegin(), items.cend(),
                                      [](const PasteboardItem &item) { return item.string() || item.pngData(); });
    return shelf && readable;
}

} // namespace

bool DropHandler::performDragOperation(const QList<PasteboardItem> &items, Reply completion)
{
    const QList<DropReadingClass> classes = isFileShelfDrag(items)
        ? QList<DropReadingClass>{DropReadingClass::String, DropReadingClass::Image}
        : QList<DropReadingClass>{DropReadingClass::URL, DropReadingClass::String, DropReadingClass::Image};
    // An item gives one object: of the first class that can be made from it.
    for (const PasteboardItem &item : items) {
        // The break ends the search at the first class that fits: an item with two file URLs and a
        // string adds both URLs and leaves its string unused. An item that fits no class adds
        // nothing.
        for (const DropReadingClass readingClass : classes) {
            if (readingClass == DropReadingClass::URL && !item.fileURLs().isEmpty()) {
                m_filePasteboardItems.append(item.fileURLs());
                break;
            }
            if (readingClass == DropReadingClass::String && item.string()) {
                m_stringPasteboardItems.append(*item.string());
                break;
            }
            if (readingClass == DropReadingClass::Image && item.pngData()) {
                m_imagePasteboardItems.append(*item.pngData());
                break;
            }
        }
    }
    return sendCollectedItems(std::move(completion));
}

bool DropHandler::sendURLs(const QList<QUrl> &urls, Reply completion)
{
    m_filePasteboardItems.append(urls);
    return sendCollectedItems(std::move(completion));
}

// The last request's answer goes to the completion; earlier answers are
// only awaited so that the completion comes after all of them.
struct DropRequestsOutcome
{
    int pending = 0;
    bool lastAnswer = false;
    QString failure;
    DropHandler::Reply completion;
};

bool DropHandler::sendCollectedItems(Reply completion)
{
    const TSLIntegrationSourceInfo record(TSLIntegrationSourceInfo::TSLIntegrationSourceLantern);
    QList<std::pair<QString, QList<QVariantMap>>> requests;
    // After release no request is built, so the call ends in the empty branch below and answers
    // false.
    if (!m_released) {
        if (!m_filePasteboardItems.isEmpty()) {
            QList<QVariantMap> items;
            for (const QUrl &url : std::as_const(m_filePasteboardItems))
                items.append({{PasteboardItem::URIListType, QString::fromUtf8(url.toEncoded())}});
            requests.append({CompareURLsService, items});
            // Emptied once copied into the request, or the next drop would send the same files
            // again.
            m_filePasteboardItems.clear();
        }
        if (!m_stringPasteboardItems.isEmpty()) {
            QList<QVariantMap> items;
            for (const QString &string : std::as_const(m_stringPasteboardItems))
                items.append({{PasteboardItem::UTF8PlainTextType, string}});
            requests.append({CompareTextService, items});
            m_stringPasteboardItems.clear();
        }
        if (!m_imagePasteboardItems.isEmpty()) {
            QList<QVariantMap> items;
            for (const QByteArray &png : std::as_const(m_imagePasteboardItems))
                items.append({{PasteboardItem::PNGType, png}});
            requests.append({CompareImagesService, items});
            m_imagePasteboardItems.clear();
        }
    }
    if (requests.isEmpty()) {
        if (completion)
            completion(false, QStringLiteral("Nothing to send."));
        return false;
    }
    // Shared by the reply callbacks, which may run after this method has returned; the last one to
    // go frees it.
    auto outcome = std::make_shared<DropRequestsOutcome>();
    // The count is complete before the first send, because send can answer at once, as it does
    // when no sender is set. Counting up inside the loop would let the first of two such answers
    // reach zero and run the completion early.
    outcome->pending = int(requests.size());
    outcome->completion = std::move(completion);
    for (qsizetype index = 0; index < requests.size(); ++index) {
        const bool last = index == requests.size() - 1;
        send(requests[index].first, requests[index].second, record,
             [outcome, last](bool handled, const QString &failure) {
                 // Last in sending order, not last to answer. With files and images sent, pending
                 // starts at 2: if the images answer true first and the files false later, the
                 // completion runs on the second answer and gets true.
                 if (last) {
                     outcome->lastAnswer = handled;
                     outcome->failure = failure;
                 }
                 if (--outcome->pending == 0 && outcome->completion)
                     outcome->completion(outcome->lastAnswer, outcome->failure);
             });
    }
    return true;
}

// Each item keeps only the first readable type it holds, in the form the
// services take; items with nothing the services read are left out.
static QList<QVariantMap> serviceItemsCopiedFrom(const QList<PasteboardItem> &items)
{
    QList<QVariantMap> copies;
    for (const PasteboardItem &item : items) {
        const QString type = item.availableTypeFromArray(DropHandler::readableTypes());
        if (type == PasteboardItem::URIListType) {
            // The files of one item share one map, a line for each, unlike a drop, where
            // sendCollectedItems gives each file a map of its own.
            QStringList lines;
            for (const QUrl &url : item.fileURLs())
                lines.append(QString::fromUtf8(url.toEncoded()));
            copies.append({{PasteboardItem::URIListType, lines.join(QLatin1String("\r\n"))}});
        } else if (type == PasteboardItem::UTF8PlainTextType || type == PasteboardItem::PlainTextType) {
            copies.append({{PasteboardItem::UTF8PlainTextType, *item.string()}});
        } else if (type.startsWith(QLatin1String("image/")) && item.pngData()) {
            copies.append({{PasteboardItem::PNGType, *item.pngData()}});
        }
    }
    return copies;
}

static bool serviceItemsHold(const QList<QVariantMap> &items, const QString &type)
{
    return std::any_of(items.cbegin(), items.cend(), [&type](const QVariantMap &item) { return item.contains(type); });
}

static void replyNothingToSend(const DropHandler::Reply &completion, const QString &failure)
{
    if (completion)
        completion(false, failure);
}

void DropHandler::sendPasteboard(const QList<PasteboardItem> &items, bool toFrontDocument, Reply completion)
{
    if (m_released)
        return replyNothingToSend(completion, QStringLiteral("The helper is quitting."));
    const QList<QVariantMap> copies = serviceItemsCopiedFrom(items);
    TSLIntegrationSourceInfo record(TSLIntegrationSourceInfo::TSLIntegrationSourceLantern);
    record.setOpenInFrontmostDocument(toFrontDocument);
    // One service takes the whole list, so each kind is looked for across all items before the
    // next is tried: a text item followed by a file item goes to compareURLs, with both maps in
    // the request.
    QString service;
    if (serviceItemsHold(copies, PasteboardItem::URIListType))
        service = CompareURLsService;
    else if (serviceItemsHold(copies, PasteboardItem::UTF8PlainTextType))
        service = CompareTextService;
    else if (serviceItemsHold(copies, PasteboardItem::PNGType))
        service = CompareImagesService;
    else
        return replyNothingToSend(completion, QStringLiteral("The clipboard holds no files, text or picture."));
    send(service, copies, record, std::move(completion));
}

void DropHandler::sendPasteboardForChangeset(const QList<PasteboardItem> &items, Reply completion)
{
    if (m_released)
        return replyNothingToSend(completion, QStringLiteral("The helper is quitting."));
    const QList<QVariantMap> copies = serviceItemsCopiedFrom(items);
    if (!serviceItemsHold(copies, PasteboardItem::UTF8PlainTextType))
        return replyNothingToSend(completion, QStringLiteral("The clipboard holds no text."));
    send(CompareCommitService, copies, TSLIntegrationSourceInfo(TSLIntegrationSourceInfo::TSLIntegrationSourceLantern),
         std::move(completion));
}

void DropHandler::releasePasteboards()
{
    // Set before the clean-up, so that a call made while m_release runs already finds the handler
    // closed.
    m_released = true;
    if (m_release)
        m_release();
}

void DropHandler::send(const QString &service, const QList<QVariantMap> &items, const TSLIntegrationSourceInfo &record,
                       Reply reply)
{
    if (!m_sender) {
        if (reply)
            reply(false, QStringLiteral("No way to reach Tessellarium."));
        return;
    }
    // An empty reply is replaced by one that does nothing, so the sender can call it without a
    // check; calling an empty std::function would throw.
    m_sender(
        {service, items, record.pasteboardPropertyList()}, reply ? std::move(reply) : [](bool, const QString &) {});
}
