// Micro-benchmarks of the parts of the default comparison that grow with the
// size of the texts: numbering the lines of two similar texts, numbering the
// words of one changed block, and making the layout markers of the result.
// Run by hand (never by the tests); bench/run_compare.sh times the whole.
#include "TSTextLayoutMarkerPair.h"
#include "VLDiffTokenizer.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <random>
#include <utility>

namespace {

// Source-like lines, a fifth of them repeated boilerplate; B is A with one
// line in a hundred replaced.
std::pair<QString, QString> similarTexts(int lineCount)
{
    static const char *const words[] = {"value", "index", "count", "result", "buffer", "(", ")", " = ", " + ", ";"};
    static const char *const boilerplate[] = {"\n", "}\n", "    return 0;\n", "end\n"};
    std::mt19937 random(7);
    QString a, b;
    for (int line = 0; line < lineCount; ++line) {
        QString text;
        if (random() % 5 == 0) {
            text = QLatin1String(boilerplate[random() % std::size(boilerplate)]);
        } else {
            text = QStringLiteral("    ");
            for (int word = 0; word < 8; ++word)
                text += QLatin1String(words[random() % std::size(words)]);
            text += QString::number(random() % 10000) + u'\n';
        }
        a += text;
        b += line % 100 == 50 ? QStringLiteral("    changed(%1);\n").arg(line) : text;
    }
    return {a, b};
}

void lineNumbering(benchmark::State &state)
{
    const auto [a, b] = similarTexts(static_cast<int>(state.range(0)));
    VLDiffTokenizer tokenizer;
    for (auto _ : state)
        benchmark::DoNotOptimize(tokenizer.createLineHashForStringA(a, {0, a.size()}, b, {0, b.size()}));
    state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(lineNumbering)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void wordNumbering(benchmark::State &state)
{
    const QString a = QStringLiteral("    result = value + index(count);\n    return buffer;\n");
    const QString b = QStringLiteral("    result = value - index(count, 2);\n    return buffer;\n");
    VLDiffTokenizer tokenizer;
    for (auto _ : state)
        benchmark::DoNotOptimize(tokenizer.createWordHashForStringA(a, {0, a.size()}, b, {0, b.size()}));
}
BENCHMARK(wordNumbering);

void markerPairs(benchmark::State &state)
{
    for (auto _ : state) {
        TSTextLayoutMarkerPairList pairs;
        for (int index = 0; index < 1000; ++index)
            pairs.append(
                TSTextLayoutMarkerPair::markerPairWithRangeA({index, 1}, {index, 1}, TSTextLayoutMarkerTypeChange));
        benchmark::DoNotOptimize(pairs);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(markerPairs);

} // namespace

BENCHMARK_MAIN();
