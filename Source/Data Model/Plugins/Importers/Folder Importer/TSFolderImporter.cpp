#include "TSFolderImporter.h"

#include "PLUserDefaults.h"
#include "TSActivityCounter.h"
#include "TSComparedFolders.h"
#include "TSCoreAdditions.h"
#include "TSFile.h"
#include "TSFileSystemItemCache.h"
#include "TSLAnalytics.h"
#include "TSProcessingRequest.h"
#include "VLMainThread.h"
#include "VLObjectAdditions.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <mutex>
#include <semaphore>

namespace {

bool isCancellation(const PLError &error)
{
    return error.domain() == PLError::CocoaDomain && error.code() == PLError::UserCancelledCode;
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QUrl standardizedURL(const QUrl &url)
{
    return QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
}

// The folders of one document are compared with one another: each walk
// leaves unread the files no other side holds a file of the same size for.
// The document's folders are forgotten with it.
void joinComparisonOfDocument(QObject *document, const QUrl &root)
{
    if (!document)
        return;
    TSComparedFolders &compared = TSComparedFolders::shared();
    if (compared.join(document, TSNativePathOfFileURL(root)))
        QObject::connect(document, &QObject::destroyed, [document] { TSComparedFolders::shared().leave(document); });
}

// Another side may hold files unread that this side now has a file of the
// same size for (one of them changed since it was compared): its tree is
// hashed again, which reads just those, before this side's result shows
// beside it. Runs on the calling thread; a failure there is the other
// side's to find when it is compared again, not this side's.
void rehashOtherSidesLeftUnread(const QUrl &root)
{
    for (const QByteArray &otherPath : TSComparedFolders::shared().partnersOf(TSNativePathOfFileURL(root))) {
        const QUrl other = QUrl::fromLocalFile(QFile::decodeName(otherPath));
        const auto item = TSFileSystemItemRep::cache().cachedFileSystemItemRepForURL(other, true, other);
        if (!item || item->granularity() != FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent
            || !item->holdsUnreadFileWorthReading())
            continue;
        item->calculateHashWithGranularity(FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent, nullptr,
                                           nullptr, [](quint64, const PLError &) {});
    }
}

} // namespace

TSFolderImporter::TSFolderImporter()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        PLUserDefaults::standardUserDefaults().registerDefaults({{TSFile::TSFolderScopeFollowSymlinksKey, true}});
    });
}

PLError TSFolderImporter::canceledError()
{
    return PLError::userCancelled();
}

QList<TSFolderImporterContext> TSFolderImporter::passes()
{
    // The top level at once, then the whole tree in one walk that lists each
    // folder and reads each file once. A walk of names and dates in between
    // would show rows whose states the content walk soon changes, at the cost
    // of a second walk and a second delivery of the whole tree.
    return {
        {FileSystemItemRepHashGranularityBasic, {0, 5}, TSStatus_BasicStructureAvailable},
        {FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent, {5, 95}, TSStatus_Finished},
    };
}

void TSFolderImporter::cancel()
{
    TSImportTask::cancel();
    m_stop = true;
}

void TSFolderImporter::importURL(const QUrl &url, const QVariant &options)
{
    const std::shared_ptr<TSProcessingRequest> request = processingRequest();
    if (!request)
        return;
    TSActivityCounter &counter = TSActivityCounter::sharedCounter();
    counter.beginTaskOfType(TSActivityTaskTypeFolderImport);
    const QString loggingID = VL_shortLoggingID(this);
    const QString relativePath = url.toLocalFile();

    std::binary_semaphore finished{0};
    const auto done = [&finished] { finished.release(); };
    const auto failure = [&](const PLError &error) {
        reportOnMainThread([&] {
            if (request->status() == TSStatus_Unknown)
                return;
            request->setError(error);
            request->setProgress(1.0);
            request->setStatus(TSStatus_Failed);
        });
        if (!isCancellation(error)) {
            qCritical().noquote() << ErrorLogFormat.arg(loggingID, relativePath, error.localizedDescription());
            TSLAnalytics::sharedAnalytics().captureError(error);
        }
        done();
    };
    // Increments come from the hashing threads; they are added on the main
    // thread while the request is still under way, and never past 1.0.
    const ProgressHandler progress = [request](double increment) {
        VL_dispatchAsyncOnMainThread([request, increment] {
            const TSStatusType status = request->status();
            if (status >= TSStatus_Processing && status <= TSStatus_StructureContentAvailable)
                request->setProgress(std::min(1.0, request->progress() + increment));
        });
    };

    if (isCancelled()) {
        failure(canceledError());
        counter.endTaskOfType(TSActivityTaskTypeFolderImport);
        return;
    }
    reportOnMainThread([&] {
        joinComparisonOfDocument(request->document(), standardizedURL(url));
        request->setStatus(TSStatus_Processing);
        request->setProgress(0);
    });

    // Each pass starts the next from its completion; the first error ends the chain.
    const QList<TSFolderImporterContext> contexts = passes();
    std::function<void(qsizetype)> runPass = [&](qsizetype index) {
        importURL(url, options, contexts[index], progress, [&, index](const PLError &error) {
            if (!error.isNull())
                failure(error);
            else if (index + 1 < contexts.size())
                runPass(index + 1);
            else
                done();
        });
    };
    runPass(0);
    finished.acquire();
    counter.endTaskOfType(TSActivityTaskTypeFolderImport);
}

void TSFolderImporter::importURL(const QUrl &url, const QVariant &options, const TSFolderImporterContext &context,
                                 ProgressHandler progressHandler, CompletionHandler completionHandler)
{
    const auto complete = [completionHandler](const PLError &error) {
        if (completionHandler)
            completionHandler(error);
    };
    if (isCancelled()) {
        complete(canceledError());
        return;
    }
    const QUrl standardized = standardizedURL(url);
    const QVariant follow = options.toMap().value(TSFile::FollowSymlinksOptionKey);
    const bool followSymlinks = isNumber(follow) && follow.toBool();
    const std::shared_ptr<TSFileSystemItemRep> item
        = TSFileSystemItemRep::itemRepWithURL(standardized, standardized, followSymlinks, true);
    if (!item) {
        complete(PLError(ErrorDomain, NoItemErrorCode));
        return;
    }
    // A tree compared in full stays so until something in it changes, which
    // takes it out of the item cache: a shallower pass would only lower it
    // again under whoever shows it.
    const bool wholeTree = context.granularity == FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent;
    if (!wholeTree && item->granularity() == FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent) {
        complete(PLError());
        return;
    }
    const std::shared_ptr<TSProcessingRequest> request = processingRequest();
    const double range = double(context.progressRange.length);
    item->calculateHashWithGranularity(
        context.granularity,
        [progressHandler, range](double fraction) {
            if (progressHandler)
                progressHandler(range * fraction / 100.0);
        },
        &m_stop,
        [this, item, request, context, wholeTree, complete](quint64, const PLError &error) {
            if (m_stop)
                cancel();
            if (isCancelled()) {
                complete(canceledError());
                return;
            }
            if (error.isNull() && wholeTree)
                rehashOtherSidesLeftUnread(item->url());
            if (error.isNull() && request) {
                // The top level is handed on as a copy, because the next pass
                // lists and hashes below it; the whole tree as it is, because
                // nothing changes it afterwards but a hash to the same values.
                const std::shared_ptr<TSDataRep> result = wholeTree ? item : item->copy();
                reportOnMainThread([&] {
                    request->setResult(QVariant::fromValue(result));
                    const double reached
                        = double(context.progressRange.location + context.progressRange.length) / 100.0;
                    if (request->progress() < reached)
                        request->setProgress(reached);
                    request->setStatus(context.status, true);
                });
            }
            complete(error);
        });
}
