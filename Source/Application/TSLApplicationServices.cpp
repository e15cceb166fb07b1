/*
 * Checks and reads the items of a comparison request into one content value, then hands that value
 * to the staging controller or the commit look-up and answers with success or a reason. read()
 * keeps no state and puts the first problem it meets into the request's failure. serve() picks a
 * handler by service name, and each handler turns a recorded failure into the answer before it
 * stages anything. The only state carried between requests is the timestamp behind
 * shouldAddToFrontDocument(), which the commit service does not consult.
 */
#include "TSLApplicationServices.h"

#include "NSURLGRNLAdditions.h"
#include "TSDocument.h"
#include "TSLCommitChangesetLookup.h"
#include "TSLHexUtils.h"
#include "TSLPasteboardContent.h"
#include "TSLRequestCheck.h"
#include "TSOrigin.h"
#include "TSStagingController.h"

qint64 TSLApplicationServices::originForRecord(const std::optional<TSLIntegrationSourceInfo> &record)
{
    return record ? record->resourceOrigin() : qint64(TSOrigin::Service);
}

bool TSLApplicationServices::shouldAddToFrontDocument(const std::optional<TSLIntegrationSourceInfo> &record)
{
    // A request with a record returns here, so it neither reads the kept timestamp nor moves it.
    if (record)
        return record->isFromKnownSource() && record->openInFrontmostDocument();
    // Copied out before it is overwritten below: the comparison needs the time of the previous
    // request, not of this one.
    const std::optional<QDateTime> previous = m_previousServiceCallTimestamp;
    const QDateTime current = now();
    m_previousServiceCallTimestamp = current;
    // 60000 ms after the previous request still gives yes, 60001 ms gives no. A previous time in
    // the future gives a negative difference and so passes too; the first request finds no
    // previous time and gets no.
    return previous && previous->msecsTo(current) <= FrontDocumentWindowMilliseconds;
}

// Builds an Answer that converts to false; a default-made Answer holds no failure and means
// success.
static TSLApplicationServices::Answer failed(ComparisonIntentError::Case error, const QString &detail = {})
{
    return {ComparisonIntentError{error, detail}};
}

static const QString CompareURLsService = QStringLiteral("compareURLs");
static const QString CompareTextService = QStringLiteral("compareText");
static const QString CompareImagesService = QStringLiteral("compareImages");
static const QString CompareCommitService = QStringLiteral("compareCommit");

bool TSLApplicationServices::isService(const QString &name)
{
    return name == CompareURLsService || name == CompareTextService || name == CompareImagesService
        || name == CompareCommitService;
}

// The checks every service makes of its items before it reads them.
static TSLRequestCheck::Failure checkServiceItems(const TSLApplicationServices::Items &items)
{
    if (items.isEmpty())
        return ComparisonIntentError{ComparisonIntentError::noInput, QStringLiteral("the request holds no items")};
    // The count comes before the types, so a list over the limit is refused without its items
    // being examined further.
    if (TSLRequestCheck::Failure tooMany = TSLRequestCheck::checkItemCount(items.size()))
        return tooMany;
    return TSLRequestCheck::checkItemTypes(items);
}

// The items without their pictures, for a service that takes none: a picture
// it would never show is not read.
static TSLApplicationServices::Items withoutPictures(TSLApplicationServices::Items items)
{
    // The list was passed by value, so the caller's request keeps its pictures. The match is on
    // the start of the key: "image/png" goes, "text/plain" stays.
    for (QVariantMap &item : items)
        item.removeIf(
            [](const QVariantMap::iterator &value) { return value.key().startsWith(QLatin1String("image/")); });
    return items;
}

// Puts only file URLs into the content. The files are checked as the request named them, before
// each is exchanged for the URL that grnl_reliableFileURL() gives.
static TSLRequestCheck::Failure readURLs(const TSLApplicationServices::Items &items, TSLPasteboardContent &content)
{
    const QList<QUrl> fileURLs = TSLPasteboardContent::fromServiceItems(withoutPictures(items)).fileURLs;
    if (fileURLs.isEmpty())
        return ComparisonIntentError{ComparisonIntentError::noInput, QStringLiteral("the request names no local file")};
    if (TSLRequestCheck::Failure unusable = TSLRequestCheck::checkFiles(fileURLs))
        return unusable;
    // A file without a reliable URL is left out, so three named files may yield two. The request
    // fails only when none is left, and the error then names the first file.
    for (const QUrl &url : fileURLs) {
        const QUrl reliable = grnl_reliableFileURL(url);
        if (!reliable.isEmpty())
            content.fileURLs.append(reliable);
    }
    if (content.fileURLs.isEmpty())
        return ComparisonIntentError{ComparisonIntentError::fileNotFound, fileURLs.first().toLocalFile()};
    return std::nullopt;
}

static TSLRequestCheck::Failure readText(const TSLApplicationServices::Items &items, TSLPasteboardContent &content)
{
    // Pictures are decoded only once they are known to be ones.
    if (TSLRequestCheck::Failure unusable = TSLRequestCheck::checkImageItems(items))
        return unusable;
    // The content is replaced as a whole, so texts, files and pictures of one request can be
    // staged together.
    content = TSLPasteboardContent::fromServiceItems(items);
    // Content that counts as empty is still accepted when hasString is set; both tests have to
    // find nothing before the request fails.
    if (content.isEmpty() && !content.hasString)
        return ComparisonIntentError{ComparisonIntentError::noInput,
                                     QStringLiteral("the request holds no text, file or picture")};
    if (TSLRequestCheck::Failure unusable = TSLRequestCheck::checkTexts(content.texts))
        return unusable;
    return TSLRequestCheck::checkFiles(content.fileURLs);
}

static TSLRequestCheck::Failure readImages(const TSLApplicationServices::Items &items, TSLPasteboardContent &content)
{
    if (TSLRequestCheck::Failure unusable = TSLRequestCheck::checkImageItems(items))
        return unusable;
    // Only the pictures are taken over; texts and files among the same items are dropped.
    content.images = TSLPasteboardContent::fromServiceItems(items).images;
    if (content.images.isEmpty())
        return ComparisonIntentError{ComparisonIntentError::noInput, QStringLiteral("the request holds no picture")};
    return std::nullopt;
}

static TSLRequestCheck::Failure readCommit(const TSLApplicationServices::Items &items, TSLPasteboardContent &content)
{
    // Only the first text counts. value(0) gives an empty string when there is none, so a missing
    // text and one of mere blanks end in the same error below.
    const QString hash = TSLPasteboardContent::fromServiceItems(withoutPictures(items)).texts.value(0).trimmed();
    if (hash.isEmpty())
        return ComparisonIntentError{ComparisonIntentError::noInput,
                                     QStringLiteral("the request holds no commit hash")};
    // Tests the form alone. Whether a repository knows the hash is found out later, in
    // compareCommit().
    if (!isPotentialGitSHA1CommitHash(hash))
        return ComparisonIntentError{ComparisonIntentError::unableToOpenChangeset, QStringLiteral("not a commit hash")};
    // Stores the trimmed hash as the single text, which compareCommit() takes with first().
    content.texts = {hash};
    return std::nullopt;
}

TSLApplicationServices::Request TSLApplicationServices::read(const QString &service, const Items &items,
                                                             const QVariantMap &source)
{
    // The failure starts as the outcome of the common checks; a request that fails them is
    // returned with empty content.
    Request request{service, source, {}, checkServiceItems(items)};
    if (request.failure)
        return request;
    // The name should have passed isService(): any name other than the first three is read as a
    // commit request, here and in serve() alike.
    if (service == CompareURLsService)
        request.failure = readURLs(items, request.content);
    else if (service == CompareTextService)
        request.failure = readText(items, request.content);
    else if (service == CompareImagesService)
        request.failure = readImages(items, request.content);
    else
        request.failure = readCommit(items, request.content);
    return request;
}

// Two handlers return their answer, which is passed on before this call ends; the other two take
// over the reply because their answer may come later.
void TSLApplicationServices::serve(const Request &request, std::function<void(Answer)> reply)
{
    if (request.service == CompareURLsService)
        reply(compareURLs(request));
    else if (request.service == CompareTextService)
        compareText(request, std::move(reply));
    else if (request.service == CompareImagesService)
        reply(compareImages(request));
    else
        compareCommit(request, std::move(reply));
}

TSLApplicationServices::Answer TSLApplicationServices::compareURLs(const Request &request)
{
    const std::optional<TSLIntegrationSourceInfo> record
        = TSLIntegrationSourceInfo::fromPasteboardPropertyList(request.source);
    // Every call counts for the rule, whether it stages anything or not.
    const bool toFront = shouldAddToFrontDocument(record);
    if (request.failure)
        return {request.failure};
    const TSOriginValue origin = originForRecord(record);
    const QList<QUrl> &urls = request.content.fileURLs;
    TSStagingController &staging = TSStagingController::sharedController();
    // A document label takes precedence; toFront matters only for a request without one.
    const TSDocument *received = record && record->documentLabel()
        ? staging.addURLsWithLabel(urls, *record->documentLabel(), origin)
        : staging.addURLsTryToAddToFrontDocument(urls, toFront, origin);
    return received ? Answer() : failed(ComparisonIntentError::unableToOpenComparison);
}

void TSLApplicationServices::compareText(const Request &request, std::function<void(Answer)> reply)
{
    // This returns before the front-document rule is asked, so a text request that could not be
    // read leaves the timestamp alone.
    if (request.failure)
        return reply({request.failure});
    const std::optional<TSLIntegrationSourceInfo> record
        = TSLIntegrationSourceInfo::fromPasteboardPropertyList(request.source);
    const TSOriginValue origin = originForRecord(record);
    const std::optional<QString> label = record ? record->documentLabel() : std::nullopt;
    const bool toFront = !label && shouldAddToFrontDocument(record);
    // Files are staged without a document to answer.
    const bool stagesFiles = !request.content.fileURLs.isEmpty();
    // The callback holds its own copies of the reply and the flag and does not refer to this
    // object, so it can run after compareText() has returned.
    TSStagingController::sharedController().addRequestPasteboard(
        request.content, label, toFront, origin, [reply, stagesFiles](const TSDocument *received) {
            // With text alone, no document means failure. If files came along, the answer is
            // success even when no document is passed in.
            if (!received && !stagesFiles)
                reply(failed(ComparisonIntentError::unableToOpenComparison));
            else
                reply({});
        });
}

TSLApplicationServices::Answer TSLApplicationServices::compareImages(const Request &request)
{
    if (request.failure)
        return {request.failure};
    const std::optional<TSLIntegrationSourceInfo> record
        = TSLIntegrationSourceInfo::fromPasteboardPropertyList(request.source);
    // Only the last picture is staged: of three, the third. last() needs a list that is not empty,
    // which readImages() ensures by failing otherwise.
    const TSDocument *received = TSStagingController::sharedController().documentForDynamicContentFromServices(
        request.content.images.last(), shouldAddToFrontDocument(record), originForRecord(record));
    return received ? Answer() : failed(ComparisonIntentError::unableToOpenComparison);
}

void TSLApplicationServices::compareCommit(const Request &request, std::function<void(Answer)> reply)
{
    if (request.failure)
        return reply({request.failure});
    const QString hash = request.content.texts.first();
    // The answer comes after this function has returned, so the callback owns the reply and a copy
    // of the hash for its error text.
    TSLCommitChangesetLookup::openChangesetForHash(hash, [reply = std::move(reply), hash](bool requested) {
        reply(requested ? Answer()
                        : failed(ComparisonIntentError::unableToOpenChangeset,
                                 QStringLiteral("no recent repository knows %1").arg(hash)));
    });
}
