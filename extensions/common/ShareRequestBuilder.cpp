/*
 * Sorts the attachments of an input item by kind, loads the ones its case needs one after another,
 * and gathers the results per service in m_serviceItems. sendObjects then empties that map into
 * one request per service. Each input item is loaded and sent before the next is looked at, so
 * objects of different items never share a request. An attachment that cannot be loaded adds
 * nothing and does not count as a failure; only a request that was not taken makes the result
 * false.
 */
#include "ShareRequestBuilder.h"

#include "TSLComparisonServiceCall.h"
#include "TSLIntegrationSourceInfo.h"

#include <future>
#include <memory>
#include <thread>

namespace {

const QString kShareURIListType = QStringLiteral("text/uri-list");
const QString kShareTextType = QStringLiteral("text/plain;charset=utf-8");
const QString kSharePNGType = QStringLiteral("image/png");

// The order in which the services are called.
int shareServiceRank(const QString &service)
{
    if (service == TSLComparisonServiceCall::CompareURLs)
        return 0;
    if (service == TSLComparisonServiceCall::CompareText)
        return 1;
    return 2;
}

QString shareItemsDescription(const QList<QVariantMap> &items)
{
    // Names only the MIME types, so the log line carries none of the shared content.
    QStringList parts;
    for (const QVariantMap &item : items)
        parts.append(item.keys().join(QLatin1Char('+')));
    return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
}

} // namespace

ShareRequestBuilder::ShareRequestBuilder(Sender sender, std::chrono::milliseconds loadTimeout)
    : m_sender(std::move(sender))
    , m_loadTimeout(loadTimeout)
{
}

QVariant ShareRequestBuilder::loadBefore(const ShareAttachment &attachment,
                                         std::chrono::steady_clock::time_point deadline) const
{
    // An attachment may come without a load, when only its kind matters; calling an empty function
    // would throw.
    if (!attachment.load)
        return {};
    // A load that has not delivered by the deadline is given up; what it
    // delivers later is dropped.
    auto task = std::make_shared<std::packaged_task<QVariant()>>(attachment.load);
    // The thread holds its own reference to the task, so a load that runs past the deadline still
    // has valid state after this method has returned. A future from a packaged_task does not wait
    // in its destructor, unlike one from std::async, which would defeat the deadline.
    std::future<QVariant> result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (result.wait_until(deadline) != std::future_status::ready)
        return {};
    return result.get();
}

void ShareRequestBuilder::addObject(const QVariantMap &object, const QString &service)
{
    m_serviceItems[service].append(object);
}

bool ShareRequestBuilder::processAndSend(const QList<ShareInputItem> &inputItems)
{
    bool success = true;
    for (const ShareInputItem &item : inputItems) {
        processInputItem(item);
        // sendObjects stands left of the && so that it still runs after an earlier item has
        // failed.
        success = sendObjects() && success;
    }
    if (progressStateChanged)
        progressStateChanged(false);
    return success;
}

void ShareRequestBuilder::processInputItem(const ShareInputItem &item)
{
    using Kind = ShareAttachment::Kind;
    // One list per Kind, indexed by the enumerator's value: a new Kind needs a larger array. The
    // pointers refer into item.attachments and are used only during this call.
    QList<const ShareAttachment *> byKind[5];
    for (const ShareAttachment &attachment : item.attachments)
        byKind[int(attachment.kind)].append(&attachment);
    const auto &files = byKind[int(Kind::FileURL)];
    const auto &images = byKind[int(Kind::Image)];
    const auto &propertyLists = byKind[int(Kind::PropertyList)];
    const auto &pdfs = byKind[int(Kind::PDF)];
    const auto &links = byKind[int(Kind::URL)];
    // One deadline for the whole item, not one per attachment: with 7000 ms, a first load that
    // takes 5000 ms leaves 2000 ms for all the others together.
    const auto deadline = std::chrono::steady_clock::now() + m_loadTimeout;

    // A web page as the browser shares it: its text from the page script.
    if (propertyLists.size() == 1 && pdfs.size() == 1 && links.size() == 1) {
        // The PDF and the link only mark the case and are not loaded. If the load fails or a key
        // is absent, the maps come out empty and the text invalid, so nothing is added.
        const QVariantMap results
            = loadBefore(*propertyLists.first(), deadline).toMap().value(PreprocessingResultsKey).toMap();
        const QVariant text = results.value(PageTextKey);
        if (text.typeId() == QMetaType::QString)
            addObject({{kShareTextType, text.toString()}}, TSLComparisonServiceCall::CompareText);
        // Returns even without a text; otherwise the page's link would be compared in its place
        // below.
        return;
    }
    if (item.text.isEmpty()) {
        if (progressStateChanged)
            progressStateChanged(files.size() + images.size() >= 2);
        for (const ShareAttachment *file : files) {
            const QVariant url = loadBefore(*file, deadline);
            if (url.typeId() == QMetaType::QUrl && url.toUrl().isValid())
                addObject({{kShareURIListType, QString::fromUtf8(url.toUrl().toEncoded())}},
                          TSLComparisonServiceCall::CompareURLs);
        }
        // A shared link is compared as text.
        for (const ShareAttachment *link : links) {
            const QVariant url = loadBefore(*link, deadline);
            if (url.typeId() == QMetaType::QUrl && url.toUrl().isValid())
                addObject({{kShareTextType, url.toUrl().toString(QUrl::FullyEncoded)}},
                          TSLComparisonServiceCall::CompareText);
        }
        for (const ShareAttachment *image : images) {
            const QVariant picture = loadBefore(*image, deadline);
            // The bytes and the address of a picture file go under the same MIME type; the
            // receiver can tell them apart by the value, a byte array or a string.
            if (picture.typeId() == QMetaType::QByteArray)
                addObject({{kSharePNGType, picture.toByteArray()}}, TSLComparisonServiceCall::CompareImages);
            else if (picture.typeId() == QMetaType::QUrl && picture.toUrl().isLocalFile())
                addObject({{kSharePNGType, picture.toUrl().toString(QUrl::FullyEncoded)}},
                          TSLComparisonServiceCall::CompareImages);
        }
        return;
    }
    if (links.isEmpty()) {
        addObject({{kShareTextType, item.text}}, TSLComparisonServiceCall::CompareText);
        return;
    }
    // Text and link make one object, the link on a line of its own after the text, so they are not
    // compared with each other.
    const QVariant url = loadBefore(*links.first(), deadline);
    if (url.typeId() == QMetaType::QUrl && url.toUrl().isValid())
        addObject({{kShareTextType, item.text + QLatin1Char('\n') + url.toUrl().toString(QUrl::FullyEncoded)}},
                  TSLComparisonServiceCall::CompareText);
}

bool ShareRequestBuilder::sendObjects()
{
    std::vector<std::pair<QString, QList<QVariantMap>>> requests(m_serviceItems.begin(), m_serviceItems.end());
    // Emptied before sending: a later input item's send never repeats these.
    m_serviceItems.clear();
    // The map yields the names in alphabetical order, compareImages, compareText, compareURLs;
    // their ranks 2, 1 and 0 turn this into files, text, pictures.
    std::stable_sort(requests.begin(), requests.end(), [](const auto &left, const auto &right) {
        return shareServiceRank(left.first) < shareServiceRank(right.first);
    });
    TSLIntegrationSourceInfo record(TSLIntegrationSourceInfo::TSLIntegrationSourceShareExtension);
    record.setOpenInFrontmostDocument(true);
    bool result = true;
    for (const auto &[service, items] : requests) {
        // Without a sender the request counts as not taken. A failure does not end the loop: the
        // remaining services are still called.
        const bool handled = m_sender && m_sender(service, items, record.pasteboardPropertyList());
        if (log) {
            log(QStringLiteral("-- TSShareExtension -- %1 calling service '%2' with '%3'")
                    .arg(handled ? QStringLiteral("success") : QStringLiteral("no success"),
                         TSLComparisonServiceCall::ApplicationBusName + QStringLiteral(".service.") + service,
                         shareItemsDescription(items)));
        }
        result = result && handled;
    }
    return result;
}
