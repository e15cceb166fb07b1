// Times the Git service's answers on one repository, through the client the
// application uses (socket, CBOR records, the service's worker): status,
// the whole history of HEAD, the changes of HEAD against its parent, the
// references of HEAD, and given a commit and a file, the range of commits
// from HEAD that leaves out that commit's history and the file's history. For
// each, prints "<name> <first ms> <median ms> <count>".
// run_git_service.sh runs the git commands that answer the same beside it.

#include "TGIServiceProtocol.h"
#include "TSLGitIntegrationService.h"
#include "TSLGitServiceLauncher.h"

#include "TSBenchFirstAndMedian.h"

#include <QCborMap>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <functional>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Usage: git-service-bench REPOSITORY [REPEATS [EXCLUDED-COMMIT FILE]]\n");
        return 2;
    }
    const QString repository = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    TSLGitServiceLauncher::setProgramPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/TessellariumGitService")));
    TSLGitIntegrationService service;
    service.setSynchronousTimeLimit(std::chrono::minutes(10));
    const std::optional<QCborArray> opened = service.callSynchronously(QStringLiteral("openRepositoryWithURL:reply:"),
                                                                       {QCborValue(QUrl::fromLocalFile(repository))});
    if (!opened || !opened->at(0).toBool()) {
        std::fprintf(stderr, "The Git service did not open %s\n", qPrintable(repository));
        return 1;
    }
    const std::optional<QCborArray> head
        = service.callSynchronously(QStringLiteral("requestCommitForHEADWithReply:"), {});
    const QString headHash = head ? head->at(0).toMap().value(QLatin1String("commitHash")).toString() : QString();

    const auto arrayCount = [&](const QString &operation, const QCborArray &arguments) -> qint64 {
        const std::optional<QCborArray> reply = service.callSynchronously(operation, arguments);
        return reply ? reply->at(0).toArray().size() : -1;
    };
    tsBenchMeasureFirstAndMedian("status", repeats, [&] {
        return arrayCount(QStringLiteral("requestWorkingCopyStatusEntriesIncludingUntracked:reply:"), {true});
    });
    tsBenchMeasureFirstAndMedian("history", repeats, [&] {
        std::atomic<qint64> commits = 0;
        service.callSynchronously(QStringLiteral("requestCommitHistoryForReferenceName:limit:requestHandler:reply:"),
                                  {QCborValue(nullptr), 0}, [&](const QString &event, const QCborArray &) {
                                      commits += event == TGIServiceProtocol::CommitHistoryDidFindCommit;
                                  });
        return commits.load();
    });
    tsBenchMeasureFirstAndMedian("changes", repeats, [&] {
        return arrayCount(QStringLiteral("requestAllChangesInCommitForHash:reply:"), {headHash});
    });
    tsBenchMeasureFirstAndMedian("references", repeats, [&] {
        return arrayCount(QStringLiteral("requestAllReferenceNamesForCommitHash:reply:"), {headHash});
    });
    if (argc < 5)
        return 0;
    // The records of the batches as they come, and those of the reply that ends them.
    const auto streamedCount
        = [&](const QString &operation, const QCborArray &arguments, QLatin1String batchEvent) -> qint64 {
        std::atomic<qint64> records = 0;
        const std::optional<QCborArray> reply
            = service.callSynchronously(operation, arguments, [&](const QString &event, const QCborArray &batch) {
                  if (event == batchEvent)
                      records += batch.at(0).toArray().size();
              });
        return reply ? records.load() + reply->at(0).toArray().size() : -1;
    };
    const QString excluded = QString::fromLocal8Bit(argv[3]);
    const QString file = QString::fromLocal8Bit(argv[4]);
    tsBenchMeasureFirstAndMedian("range", repeats, [&] {
        return streamedCount(
            QStringLiteral("requestCommitHistoryFromCommitHash:excludingReachableFromCommitHash:reply:"),
            {headHash, excluded}, TGIServiceProtocol::CommitRangeDidFindCommits);
    });
    tsBenchMeasureFirstAndMedian("file", repeats, [&] {
        return streamedCount(QStringLiteral("requestHistoryOfFileWithRelativePath:referenceName:requestHandler:reply:"),
                             {file, QCborValue(nullptr)}, TGIServiceProtocol::FileHistoryDidFindItems);
    });
    return 0;
}
