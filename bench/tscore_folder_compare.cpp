// Compares two folder trees by content, as a folder comparison of the
// application does: both sides are listed and hashed at the same time, each
// level's listings are compared, and the whole row tree is built. Prints the
// number of entries that differ (counted as `diff -rq` counts them: changed
// files, and entries on one side only without what lies below them), and the
// seconds each phase took on standard error.
//
// With --cancel-after SECONDS the comparison is stopped that long after it
// began, as a user's cancel does, and what is printed instead is how many
// milliseconds both sides took to finish after the stop (nothing is compared).
//
// With --ignore PATTERN (as often as wanted) entries whose path below the
// compared folders matches the pattern are skipped, as the user's ignore
// patterns skip them; without, nothing is ignored.
//
// Usage: tscore-folder-compare [--cancel-after SECONDS] [--ignore PATTERN ...] A B
#include "TSComparedFolders.h"
#include "TSCoreAdditions.h"
#include "TSCoreFolderDifferenceGenerator.h"
#include "TSFileHashCache.h"
#include "TSFileSystemItemRep.h"
#include "TSFolderScopeContentsGenerator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <semaphore>
#include <thread>

// Whether the hash completed; a cancelled one counts as completed when stopped.
static bool hashTree(const std::shared_ptr<TSFileSystemItemRep> &root, std::atomic<bool> *stop)
{
    std::binary_semaphore completed(0);
    PLError failure;
    root->calculateHashWithGranularity(FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent, nullptr, stop,
                                       [&](quint64, const PLError &error) {
                                           failure = error;
                                           completed.release();
                                       });
    completed.acquire();
    if (stop && *stop)
        return failure == PLError(PLError::CocoaDomain, TSUserCancelledErrorCode);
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
        const bool bothFolders
            = row->fileRepA() && row->fileRepB() && row->fileRepA()->isDirectory() && row->fileRepB()->isDirectory();
        count += bothFolders ? countDifferingEntries(row->contents().value_or(TSFolderScopeRowData::Rows())) : 1;
    }
    return count;
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Settings of its own, never the user's.
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumBench"));
    QStringList arguments = QCoreApplication::arguments().mid(1);
    bool cancels = false;
    double cancelAfter = 0;
    QStringList ignoredNames;
    while (arguments.size() > 2 && arguments.size() % 2 == 0) {
        const QString option = arguments.takeFirst();
        const QString value = arguments.takeFirst();
        if (option == QLatin1String("--cancel-after")) {
            cancels = true;
            cancelAfter = value.toDouble();
        } else if (option == QLatin1String("--ignore")) {
            ignoredNames.append(value);
        } else {
            arguments.clear();
        }
    }
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: tscore-folder-compare [--cancel-after SECONDS] [--ignore PATTERN ...] A B\n");
        return 2;
    }
    // Everything below the two folders, every byte: what diff -rq looks at,
    // unless patterns are given.
    TSFileSystemItemRep::setScanHiddenFiles(true);
    TSFileSystemItemRep::setIgnoredNames(ignoredNames);
    TSFileHashCache::sharedCache().setLargeFileSizeLimit(0);

    const QUrl urlA = QUrl::fromLocalFile(QFileInfo(arguments.first()).absoluteFilePath());
    const QUrl urlB = QUrl::fromLocalFile(QFileInfo(arguments.last()).absoluteFilePath());
    const auto rootA = TSFileSystemItemRep::itemRepWithURL(urlA, urlA, true, true);
    const auto rootB = TSFileSystemItemRep::itemRepWithURL(urlB, urlB, true, true);
    // As a comparison window does, the walks know each other's roots and
    // leave unread the files the other side holds no file of the same size for.
    static const char comparison = 0;
    TSComparedFolders::shared().join(&comparison, TSNativePathOfFileURL(urlA));
    TSComparedFolders::shared().join(&comparison, TSNativePathOfFileURL(urlB));

    using Clock = std::chrono::steady_clock;
    const auto seconds
        = [](Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); };
    const Clock::time_point start = Clock::now();
    std::atomic<bool> stop = false;
    Clock::time_point stopped;
    std::thread canceller;
    if (cancels) {
        canceller = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(cancelAfter));
            stopped = Clock::now();
            stop = true;
        });
    }
    bool hashedB = false;
    std::thread sideB([&] { hashedB = hashTree(rootB, &stop); });
    const bool hashedA = hashTree(rootA, &stop);
    sideB.join();
    if (cancels) {
        const Clock::time_point finished = Clock::now();
        canceller.join();
        if (!stop) {
            std::fprintf(stderr, "the comparison finished before the stop\n");
            return 2;
        }
        std::printf("%.0f\n", 1000 * seconds(stopped, finished));
        return hashedA && hashedB ? 0 : 2;
    }
    if (!hashedA || !hashedB)
        return 2;
    const Clock::time_point hashed = Clock::now();

    const auto difference = TSCoreFolderDifferenceGenerator::processFileSystemItemRepA(rootA, rootB);
    const TSFolderScopeContentsGenerator generator(difference->folderDiffs(), rootA->nameSortedContentsAscending(),
                                                   rootB->nameSortedContentsAscending());
    const auto rows
        = generator.contentsWithParent(nullptr, TSFolderScopeSortSelectionA, TSFolderScopeSortTypeFileName, true);
    const Clock::time_point built = Clock::now();
    std::fprintf(stderr, "listing and hashing %.2f s, listing differences and rows %.2f s\n", seconds(start, hashed),
                 seconds(hashed, built));
    std::printf("%lld\n", static_cast<long long>(countDifferingEntries(rows)));
    // The application keeps the compared trees cached and never frees them
    // at once; neither does this program: freeing them is no part of a comparison.
    std::fflush(nullptr);
    std::_Exit(0);
}
