// Runs the default comparison (line and word pass) of two files once and
// prints a one-line summary; bench/run_compare.sh times it beside git. With
// --patch FILE it also writes the comparison as a unified diff whose header
// names both sides a/NAME and b/NAME, NAME being B's file name, so that the
// script can check that GNU patch and git apply rebuild B from it. Files of
// the same bytes are reported identical without being read as text, and
// their patch is empty. With --digest it also prints one SHA-256 of every
// line and word difference and every layout-marker pair, so that two builds
// can be shown to give the same results.
#include "TSBenchComparedFiles.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLTextDiffGeneratorAdjusted.h"
#include "VLTextDiffResult.h"

#include <QCryptographicHash>
#include <QTextStream>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string_view>

static void addRange(QCryptographicHash &hash, VLRange range)
{
    const VLInteger values[] = {range.location, range.length};
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(values), sizeof values));
}

static void addDiffs(QCryptographicHash &hash, const VLTextDiffList &diffs)
{
    for (const VLTextDiff &diff : diffs) {
        const qint64 flags[]
            = {diff.type(), diff.isChange(), diff.isEndOfFile(), diff.hasNoNewlineAtEndOfFile(), diff.string().size()};
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(flags), sizeof flags));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(diff.string().utf16()),
                                    diff.string().size() * qsizetype(sizeof(char16_t))));
        addRange(hash, diff.rangeA());
        addRange(hash, diff.rangeB());
        addRange(hash, diff.lineNumberRangeA());
        addRange(hash, diff.lineNumberRangeB());
    }
}

// Everything a comparison hands its caller, in order: line differences, word
// differences, then both markers of every pair.
static QByteArray resultDigest(const VLTextDiffResult &result)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    addDiffs(hash, result.lineDiffs());
    hash.addData("words");
    addDiffs(hash, result.wordDiffs());
    hash.addData("markers");
    for (const auto &pair : result.layoutMarkerPairs()) {
        for (const TSTextLayoutMarker *marker : {&pair->rawMarkerA(), &pair->rawMarkerB()}) {
            const qint64 kind[] = {marker->type(), marker->isInWordDiffRegion()};
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(kind), sizeof kind));
            addRange(hash, marker->range());
            addRange(hash, marker->lineNumberRange());
        }
    }
    return hash.result().toHex();
}

// Reads and compares one pair, writing its patch when a path is given;
// false (after a message) when that fails. seconds, when given, gets the time
// from reading the files to the end of the comparison.
static bool comparePair(const char *pathA, const char *pathB, const char *patchPath, bool summary,
                        double *seconds = nullptr, bool digest = false)
{
    const auto start = std::chrono::steady_clock::now();
    if (sameBytes(pathA, pathB)) {
        if (seconds)
            *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (patchPath && !writeEmptyPatch(patchPath)) {
            std::fprintf(stderr, "tscore-compare: cannot write the patch %s\n", patchPath);
            return false;
        }
        if (summary)
            std::printf("0 line differences: the files are identical\n");
        return true;
    }
    QString textA, textB;
    // The two files are read at the same time.
    auto readingB = std::async(std::launch::async, [&] { return readText(pathB, textB); });
    const bool readA = readText(pathA, textA);
    if (!readingB.get() || !readA) {
        std::fprintf(stderr, "tscore-compare: cannot read %s or %s\n", pathA, pathB);
        return false;
    }
    const auto generator = VLTextDiffGeneratorAdjusted::differenceGenerator();
    const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(textA, textB);
    if (!result)
        return false;
    if (seconds)
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (patchPath && !writePatch(patchPath, pathB, textA, textB, result->lineDiffs())) {
        std::fprintf(stderr, "tscore-compare: cannot write the patch %s\n", patchPath);
        return false;
    }
    if (summary) {
        QTextStream(stdout) << result->lineDiffs().size() << " line differences, " << result->wordDiffs().size()
                            << " word differences, " << result->layoutMarkerPairs().size() << " marker pairs\n"
                            << generator->statistic().description();
    }
    if (digest)
        std::printf("digest %s\n", resultDigest(*result).constData());
    return true;
}

int main(int argc, char **argv)
{
    // The engine's worker threads each get an event dispatcher when they
    // start; this program runs no event loop, and the GLib one (a main
    // context per thread) cost more page faults than comparing a small pair.
    qputenv("QT_NO_GLIB", "1");
    if (argc == 3 && std::string_view(argv[1]) == "--pairs")
        return comparePairsOfList("tscore-compare", argv[2],
                                  [](const char *a, const char *b, const char *patch, double *seconds) {
                                      return comparePair(a, b, patch, false, seconds);
                                  });
    bool digest = false;
    if (argc >= 2 && std::string_view(argv[1]) == "--digest") {
        digest = true;
        ++argv;
        --argc;
    }
    const char *patchPath = nullptr;
    if (argc == 5 && std::string_view(argv[1]) == "--patch") {
        patchPath = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: tscore-compare [--digest] [--patch FILE] FILE_A FILE_B\n"
                     "       tscore-compare --pairs LIST\n");
        return 2;
    }
    return comparePair(argv[1], argv[2], patchPath, true, nullptr, digest) ? 0 : 1;
}
