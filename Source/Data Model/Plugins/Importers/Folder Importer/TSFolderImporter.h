#pragma once

#include "TSFolderImporterContext.h"
#include "TSImportTask.h"

#include "PLError.h"

#include <atomic>
#include <functional>

// The importer of folders: the folder becomes a file-system item
// representation whose hashes are computed in two passes: the top level
// (basic), then the whole tree with file and directory content. After each
// pass the item is delivered with status 4 and then 6, so the folder scope
// can show the top level at once and the whole comparison when it is known. Runs on a pipeline
// worker, blocking it until the passes end; reports on the main thread,
// progress from 0 to 1.0. cancel() may come from any thread.
class TSFolderImporter : public TSImportTask
{
    Q_OBJECT

public:
    // Registers TSFile::TSFolderScopeFollowSymlinksKey as YES, once per
    // process; the file passes its value as TSFile::FollowSymlinksOptionKey.
    TSFolderImporter();

    static inline const QString ErrorDomain = QStringLiteral("TSFolderImporterErrorDomain");
    static constexpr qint64 NoItemErrorCode = -1;
    static inline const QString ErrorLogFormat = QStringLiteral("FolderImporter >\tError (%1): '%2']\n%3");

    using ProgressHandler = std::function<void(double increment)>;
    using CompletionHandler = std::function<void(const PLError &error)>;

    // The user-cancelled error: general domain, 3072, no user info.
    static PLError canceledError();
    // The passes, in order.
    static QList<TSFolderImporterContext> passes();

    void cancel() override;
    // Runs the passes; returns when the import has succeeded, failed or been cancelled.
    void importURL(const QUrl &url, const QVariant &options) override;
    // Runs one pass; the completion is called exactly once, with a null error
    // on success. Either handler may be empty.
    void importURL(const QUrl &url, const QVariant &options, const TSFolderImporterContext &context,
                   ProgressHandler progressHandler, CompletionHandler completionHandler);

private:
    std::atomic<bool> m_stop = false;
};
