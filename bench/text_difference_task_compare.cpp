// Runs two files through the comparison the application runs for them: its
// text difference task with the options a new comparison gets by default
// (the adjusted algorithm, its time limit, whitespace counted, no interim
// result), line and word pass, edits, markers and the unified text
// included. Prints a one-line summary; with --patch FILE it also writes the
// line differences as a unified diff that must rebuild B from A.
// bench/run_compare.sh times it beside the engine alone and beside git.
//
//   text-difference-task-compare [--patch FILE] FILE_A FILE_B
//   text-difference-task-compare --pairs LIST
#include "TSBenchComparedFiles.h"
#include "TSDifferenceOptions.h"
#include "TSLPreferenceKeys.h"
#include "TSPlainTextRep.h"
#include "TSProcessingRequest.h"
#include "TSStatusType.h"
#include "TSTextDifferenceRep.h"
#include "TSTextDifferenceTask.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string_view>
#include <thread>

static QVariantMap defaultDifferenceOptions()
{
    return {
        {TSDifferenceOptionKeyIgnoreWhitespace, false},
        {TSDifferenceOptionKeyTimeLimit, TSTextScopeDiffingTimeoutDefault},
        {TSDifferenceOptionKeyDiffingAlgorithm, TSDifferenceOptionAdjustedLegacy},
        {TSDifferenceOptionKeyDiffingReportsInterim, TSTextScopeDiffingReportsInterimDefault},
    };
}

static QVariant textInput(const QString &text)
{
    return QVariant::fromValue(std::shared_ptr<TSDataRep>(std::make_shared<TSPlainTextRep>(text, TSStringEncoding())));
}

// The task on a worker thread, as the pipeline runs it; this (main) thread
// applies its reports meanwhile. Null when the task did not finish.
static std::shared_ptr<TSTextDifferenceRep> runTask(const QString &textA, const QString &textB)
{
    const auto request
        = TSProcessingRequest::make(QVariantList{defaultDifferenceOptions(), textInput(textA), textInput(textB)},
                                    QStringLiteral("app.tessellarium.text.plain"), nullptr, QVariant());
    auto task = std::make_shared<TSTextDifferenceTask>();
    task->setProcessingRequest(request);
    QEventLoop loop;
    std::thread worker([&] {
        task->main();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (request->status() != TSStatus_Finished)
        return nullptr;
    return std::dynamic_pointer_cast<TSTextDifferenceRep>(request->result().value<std::shared_ptr<TSDataRep>>());
}

// Reads and compares one pair, writing its patch when a path is given;
// false (after a message) when that fails. seconds, when given, gets the time
// from reading the files to the end of the task.
static bool comparePair(const char *pathA, const char *pathB, const char *patchPath, bool summary,
                        double *seconds = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    if (sameBytes(pathA, pathB)) {
        if (seconds)
            *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (patchPath && !writeEmptyPatch(patchPath)) {
            std::fprintf(stderr, "text-difference-task-compare: cannot write the patch %s\n", patchPath);
            return false;
        }
        if (summary)
            std::printf("0 line differences: the files are identical\n");
        return true;
    }
    QString textA, textB;
    auto readingB = std::async(std::launch::async, [&] { return readText(pathB, textB); });
    const bool readA = readText(pathA, textA);
    if (!readingB.get() || !readA) {
        std::fprintf(stderr, "text-difference-task-compare: cannot read %s or %s\n", pathA, pathB);
        return false;
    }
    const std::shared_ptr<TSTextDifferenceRep> result = runTask(textA, textB);
    if (!result) {
        std::fprintf(stderr, "text-difference-task-compare: the task gave no result for %s and %s\n", pathA, pathB);
        return false;
    }
    if (seconds)
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (patchPath && !writePatch(patchPath, pathB, textA, textB, result->lineDiffs())) {
        std::fprintf(stderr, "text-difference-task-compare: cannot write the patch %s\n", patchPath);
        return false;
    }
    if (summary)
        std::printf("%lld line differences, %lld edit pairs\n", qlonglong(result->lineDiffs().size()),
                    qlonglong(result->editPairs().size()));
    return true;
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::string_view(argv[1]) == "--pairs")
        return comparePairsOfList("text-difference-task-compare", argv[2],
                                  [](const char *a, const char *b, const char *patch, double *seconds) {
                                      return comparePair(a, b, patch, false, seconds);
                                  });
    const char *patchPath = nullptr;
    if (argc == 5 && std::string_view(argv[1]) == "--patch") {
        patchPath = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: text-difference-task-compare [--patch FILE] FILE_A FILE_B\n"
                     "       text-difference-task-compare --pairs LIST\n");
        return 2;
    }
    return comparePair(argv[1], argv[2], patchPath, true) ? 0 : 1;
}
