// Planning a summary of 3,000 commits with long messages: the commit lines'
// user-perceived lengths and the chunks they make. The model answers at
// once, so this is the engine's own CPU. Compare with
// `git log -n 3000 --format='%h: %B'` producing the same lines.
#include "CommitSummarizationService.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Times two steps of commit summarization on made-up input of fixed size: cutting commit lines
// into chunks, and formatting 400 partial results. Each benchmark builds its input before its
// timed loop, so string building stays out of the figures. The two chunking benchmarks differ only
// in one extra line per message, so the gap between them shows what that line's text beyond ASCII
// adds.
QStringList benchmarkCommitLines(bool withAccents)
{
    QStringList lines;
    for (int index = 0; index < 3000; ++index) {
        QString message = QStringLiteral("Rework the folder scan so that ignored items are skipped early\n\n");
        for (int paragraph = 0; paragraph < 6; ++paragraph)
            message += QStringLiteral("The scan now checks each item's path against the patterns before it reads "
                                      "the item's attributes, which saves a stat call per item.\n");
        // Code units and user-perceived characters part ways here: e with U+0301 is two UTF-16
        // units but one character, and the emoji joined by U+200D is five units but one character.
        if (withAccents)
            message += QString::fromUtf8("Caf\u00e9 na\u00efve r\u00e9sum\u00e9 e\u0301 \U0001F469\u200D\U0001F4BB\n");
        // The index becomes a unique prefix of eight hex digits, padded with zeros: 255 gives
        // "000000ff: ".
        lines.append(QStringLiteral("%1: ").arg(index, 8, 16, QLatin1Char('0')) + message);
    }
    return lines;
}

void BM_MakeChunksAscii(benchmark::State &state)
{
    const QStringList lines = benchmarkCommitLines(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(CommitSummarization::makeChunks(lines, CommitSummarization::characterBudget(4096)));
}
BENCHMARK(BM_MakeChunksAscii)->Unit(benchmark::kMillisecond);

void BM_MakeChunksWithGraphemes(benchmark::State &state)
{
    const QStringList lines = benchmarkCommitLines(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(CommitSummarization::makeChunks(lines, CommitSummarization::characterBudget(4096)));
}
BENCHMARK(BM_MakeChunksWithGraphemes)->Unit(benchmark::kMillisecond);

void BM_FormatPartials(benchmark::State &state)
{
    QList<PartialResult> partials;
    for (int index = 0; index < 400; ++index)
        partials.append({8, QStringLiteral("These commits rework the folder scan (a1b2c3d4, e5f6a7b8).")});
    for (auto _ : state)
        benchmark::DoNotOptimize(CommitSummarization::formatPartials(partials));
}
BENCHMARK(BM_FormatPartials)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
