#include "TSLApplicationServices.h"

#include "NSURLGRNLAdditions.h"
#include "TSLCommitChangesetLookup.h"
#include "TSLHexUtils.h"
#include "TSLPasteboardContent.h"
#include "TSLRequestCheck.h"
#include "TSDocument.h"
#include "TSOrigin.h"
#include "TSStagingController.h"

qint64 TSLApplicationServices::originForRecord(const std::optional<TSLIntegrationSourceInfo> &record)
{
    return record ? record->resourceOrigin() : qint64(TSOrigin::Service);
}

bool TSLApplicationServices::shouldAddToFrontDocument(const std::optional<TSLIntegrationSourceInfo> &record)
{
    if (record)
        return record->isFromKnownSource() && record->openInFrontmostDocument();
    const std::optional<QDateTime> previous = m_previousServiceCallTimestamp;
    const QDateTime current = now();
    m_previousServiceCallTimestamp = current;
    return previous && previous->msecsTo(current) <= FrontDocumentWindowMilliseconds;
}

static TSLApplicationServices::Answer failed(ComparisonIntentError::Case error, const QString &detail = {})
{
    return {ComparisonIntentError {error, detail}};
}

// The checks every service makes of its items before it reads them.
static TSLRequestCheck::Failure checkServiceItems(const TSLApplicationServices::Items &items)
{
    if (items.isEmpty())
        return ComparisonIntentError {ComparisonIntentError::noInput, QStringLiteral("the request holds no items")};
    return TSLRequestCheck::checkItemTypes(items);
}

TSLApplicationServices::Answer TSLApplicationServices::compareURLs(const Items &items, const QVariantMap &source, const QString &)
{
    const std::optional<TSLIntegrationSourceInfo> record = TSLIntegrationSourceInfo::fromPasteboardPropertyList(source);
    const bool toFront = shouldAddToFrontDocument(record);
    const TSOriginValue origin = originForRecord(record);
    if (const TSLRequestCheck::Failure unusable = checkServiceItems(items))
        return {unusable};
    const QList<QUrl> fileURLs = TSLPasteboardContent::fromServiceItems(items).fileURLs;
    if (fileURLs.isEmpty())
        return failed(ComparisonIntentError::noInput, QStringLiteral("the request names no local file"));
    if (const TSLRequestCheck::Failure unusable = TSLRequestCheck::checkFiles(fileURLs))
        return {unusable};
    QList<QUrl> urls;
    for (const QUrl &url : fileURLs) {
        const QUrl reliable = grnl_reliableFileURL(url);
        if (!reliable.isEmpty())
            urls.append(reliable);
    }
    if (urls.isEmpty())
        return failed(ComparisonIntentError::fileNotFound, fileURLs.first().toLocalFile());
    TSStagingController &staging = TSStagingController::sharedController();
    const TSDocument *received = record && record->documentLabel() ? staging.addURLsWithLabel(urls, *record->documentLabel(), origin)
                                                                   : staging.addURLsTryToAddToFrontDocument(urls, toFront, origin);
    return received ? Answer() : failed(ComparisonIntentError::unableToOpenComparison);
}

void TSLApplicationServices::compareText(const Items &items, const QVariantMap &source, const QString &,
                                         std::function<void(Answer)> reply)
{
    const std::optional<TSLIntegrationSourceInfo> record = TSLIntegrationSourceInfo::fromPasteboardPropertyList(source);
    const TSOriginValue origin = originForRecord(record);
    if (const TSLRequestCheck::Failure unusable = checkServiceItems(items))
        return reply({unusable});
    const TSLPasteboardContent content = TSLPasteboardContent::fromServiceItems(items);
    if (content.isEmpty() && !content.hasString)
        return reply(failed(ComparisonIntentError::noInput, QStringLiteral("the request holds no text, file or picture")));
    TSLRequestCheck::Failure unusable = TSLRequestCheck::checkTexts(content.texts);
    if (!unusable)
        unusable = TSLRequestCheck::checkFiles(content.fileURLs);
    if (!unusable)
        unusable = TSLRequestCheck::checkImageItems(items);
    if (unusable)
        return reply({unusable});
    const std::optional<QString> label = record ? record->documentLabel() : std::nullopt;
    const bool toFront = !label && shouldAddToFrontDocument(record);
    // Files are staged without a document to answer.
    const bool stagesFiles = !content.fileURLs.isEmpty();
    TSStagingController::sharedController().addRequestPasteboard(content, label, toFront, origin,
                                                                 [reply, stagesFiles](const TSDocument *received) {
                                                                     if (!received && !stagesFiles)
                                                                         reply(failed(ComparisonIntentError::unableToOpenComparison));
                                                                     else
                                                                         reply({});
                                                                 });
}

TSLApplicationServices::Answer TSLApplicationServices::compareImages(const Items &items, const QVariantMap &source, const QString &)
{
    const std::optional<TSLIntegrationSourceInfo> record = TSLIntegrationSourceInfo::fromPasteboardPropertyList(source);
    const TSOriginValue origin = originForRecord(record);
    TSLRequestCheck::Failure unusable = checkServiceItems(items);
    if (!unusable)
        unusable = TSLRequestCheck::checkImageItems(items);
    if (unusable)
        return {unusable};
    const QList<QImage> images = TSLPasteboardContent::fromServiceItems(items).images;
    if (images.isEmpty())
        return failed(ComparisonIntentError::noInput, QStringLiteral("the request holds no picture"));
    const TSDocument *received = TSStagingController::sharedController().documentForDynamicContentFromServices(
        images.last(), shouldAddToFrontDocument(record), origin);
    return received ? Answer() : failed(ComparisonIntentError::unableToOpenComparison);
}

void TSLApplicationServices::compareCommit(const Items &items, const QVariantMap &, const QString &, std::function<void(Answer)> reply)
{
    if (const TSLRequestCheck::Failure unusable = checkServiceItems(items)) {
        reply({unusable});
        return;
    }
    const QStringList texts = TSLPasteboardContent::fromServiceItems(items).texts;
    const QString hash = texts.value(0).trimmed();
    if (hash.isEmpty()) {
        reply(failed(ComparisonIntentError::noInput, QStringLiteral("the request holds no commit hash")));
        return;
    }
    if (!isPotentialGitSHA1CommitHash(hash)) {
        reply(failed(ComparisonIntentError::unableToOpenChangeset, QStringLiteral("not a commit hash")));
        return;
    }
    TSLCommitChangesetLookup::openChangesetForHash(hash, [reply = std::move(reply), hash](bool requested) {
        reply(requested ? Answer() : failed(ComparisonIntentError::unableToOpenChangeset,
                                            QStringLiteral("no recent repository knows %1").arg(hash)));
    });
}
