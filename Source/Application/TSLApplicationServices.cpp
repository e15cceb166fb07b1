#include "TSLApplicationServices.h"

#include "NSURLGRNLAdditions.h"
#include "TSLCommitChangesetLookup.h"
#include "TSLHexUtils.h"
#include "TSLPasteboardContent.h"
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

bool TSLApplicationServices::compareURLs(const Items &items, const QVariantMap &source, const QString &)
{
    const std::optional<TSLIntegrationSourceInfo> record = TSLIntegrationSourceInfo::fromPasteboardPropertyList(source);
    const bool toFront = shouldAddToFrontDocument(record);
    const TSOriginValue origin = originForRecord(record);
    QList<QUrl> urls;
    for (const QUrl &url : TSLPasteboardContent::fromServiceItems(items).fileURLs) {
        const QUrl reliable = grnl_reliableFileURL(url);
        if (!reliable.isEmpty())
            urls.append(reliable);
    }
    if (urls.isEmpty())
        return true;
    TSStagingController &staging = TSStagingController::sharedController();
    if (record && record->documentLabel())
        staging.addURLsWithLabel(urls, *record->documentLabel(), origin);
    else
        staging.addURLsTryToAddToFrontDocument(urls, toFront, origin);
    return true;
}

bool TSLApplicationServices::compareText(const Items &items, const QVariantMap &source, const QString &)
{
    const std::optional<TSLIntegrationSourceInfo> record = TSLIntegrationSourceInfo::fromPasteboardPropertyList(source);
    const TSOriginValue origin = originForRecord(record);
    const TSLPasteboardContent content = TSLPasteboardContent::fromServiceItems(items);
    TSStagingController &staging = TSStagingController::sharedController();
    if (record && record->documentLabel())
        staging.addPasteboardWithLabel(content, *record->documentLabel(), origin);
    else
        staging.addPasteboardTryToAddToFrontDocument(content, shouldAddToFrontDocument(record), origin);
    return true;
}

bool TSLApplicationServices::compareImages(const Items &items, const QVariantMap &source, const QString &)
{
    const std::optional<TSLIntegrationSourceInfo> record = TSLIntegrationSourceInfo::fromPasteboardPropertyList(source);
    const TSOriginValue origin = originForRecord(record);
    const QList<QImage> images = TSLPasteboardContent::fromServiceItems(items).images;
    if (images.isEmpty())
        return true;
    TSStagingController::sharedController().documentForDynamicContentFromServices(images.last(), shouldAddToFrontDocument(record),
                                                                               origin);
    return true;
}

void TSLApplicationServices::compareCommit(const Items &items, const QVariantMap &, const QString &,
                                           std::function<void(bool requested)> reply)
{
    const QStringList texts = TSLPasteboardContent::fromServiceItems(items).texts;
    const QString hash = texts.value(0).trimmed();
    if (!isPotentialGitSHA1CommitHash(hash)) {
        reply(false);
        return;
    }
    TSLCommitChangesetLookup::openChangesetForHash(hash, std::move(reply));
}
