// Compares two folder trees by content, as a folder comparison of the
// application does: both sides are listed and hashed at the same time, each
// level's listings are compared, and the whole row tree is built. Prints the
// number of entries that differ (counted as `diff -rq` counts them: changed
// files, and entries on one side only without what lies below them), and the
// seconds each phase took on standard error.
//
// Usage: tscore-folder-compare A B
#include "TSCoreFolderDifferenceGenerator.h"
#include "TSFileHashCache.h"
#include "TSFileSystemItemRep.h"
#include "TSFolderScopeContentsGenerator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <semaphore>
#include <thread>

static bool hashTree(const std::shared_ptr<TSFileSystemItemRep> &root)
{
    std::binary_semaphore completed(0);
    PLError failure;
    root->calculateHashWithGranularity(FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent, nullptr,
                                       nullptr, [&](quint64, const PLError &error) {
                                           failure = error;
                                           completed.release();
                                       });
    completed.acquire();
    if (!failure.isNull())
        std::fprintf(stderr, "hashing %s failed: %s\n", qPrintable(root->url().toLocalFile()),
                     qPrintable(failure.localizedDescription()));
    return failure.isNull();
}

static qint64 countDifferingEntries(const TSFolderScopeRowData::Rows &rows)
{
    qint64 count = 0;
    for (const auto &row : rows) {
        if (row->isUnchanged())
            continue;
        const bool bothFolders = row->fileRepA() && row->fileRepB() && row->fileRepA()->isDirectory()
            && row->fileRepB()->isDirectory();
        count += bothFolders ? countDifferingEntries(row->contents().value_or(TSFolderScopeRowData::Rows())) : 1;
    }
    return count;
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Settings of its own, never the user's.
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumBench"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: tscore-folder-compare A B\n");
        return 2;
    }
    // Everything below the two folders, every byte: what diff -rq looks at.
    TSFileSystemItemRep::setScanHiddenFiles(true);
    TSFileSystemItemRep::setIgnoredNames({});
    TSFileHashCache::sharedCache().setLargeFileSizeLimit(0);

    const QUrl urlA = QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    const QUrl urlB = QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath());
    const auto rootA = TSFileSystemItemRep::itemRepWithURL(urlA, urlA, true, true);
    const auto rootB = TSFileSystemItemRep::itemRepWithURL(urlB, urlB, true, true);

    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    const Clock::time_point start = Clock::now();
    bool hashedB = false;
    std::thread sideB([&] { hashedB = hashTree(rootB); });
    const bool hashedA = hashTree(rootA);
    sideB.join();
    if (!hashedA || !hashedB)
        return 2;
    const Clock::time_point hashed = Clock::now();

    const auto difference = TSCoreFolderDifferenceGenerator::processFileSystemItemRepA(rootA, rootB);
    const TSFolderScopeContentsGenerator generator(difference->folderDiffs(), rootA->nameSortedContentsAscending(),
                                                   rootB->nameSortedContentsAscending());
    const auto rows = generator.contentsWithParent(nullptr, TSFolderScopeSortSelectionA, TSFolderScopeSortTypeFileName,
                                                   true);
    const Clock::time_point built = Clock::now();
    std::fprintf(stderr, "listing and hashing %.2f s, listing differences and rows %.2f s\n", seconds(start, hashed),
                 seconds(hashed, built));
    std::printf("%lld\n", static_cast<long long>(countDifferingEntries(rows)));
    return 0;
}
