// A three-letter search over texts A, B and merged as the text search
// controller runs it (the three searched side by side, results applied on
// the main thread), one text's search alone, and a plain case-sensitive scan
// of the same text: the last two together give what folding case and
// diacritics costs. The texts are <size>.a.txt, .b.txt and .merged.txt in
// the folder named by TS_TEXT_SEARCH_INPUTS, for sizes 10 and 100 (MB);
// bench/run_text_search.sh writes them and runs this beside rg and grep.
#include "TSArrayController.h"
#include "TSTextSearchController.h"
#include "TSTextSearchControllerResultsPresenter.h"
#include "VLSearchOperation.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>

#include <benchmark/benchmark.h>

namespace {

const QString Pattern = QStringLiteral("ent");

// What the scope hands over: the file's text after one line feed.
QString paddedText(qint64 megabytes, const char *side)
{
    static QHash<QString, QString> texts;
    const QString path = qEnvironmentVariable("TS_TEXT_SEARCH_INPUTS")
        + QStringLiteral("/%1.%2.txt").arg(megabytes).arg(QLatin1String(side));
    if (!texts.contains(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        texts.insert(path, QStringLiteral("\n") + QString::fromUtf8(file.readAll()));
    }
    return texts.value(path);
}

class QuietPresenter : public TSTextSearchControllerResultsPresenter
{
public:
    QVariant proposedSelectionForSearchResults(const QVariantList &) override { return {}; }
    QVariant proposedSelectionForSearchResults(const QVariantList &, TSTextViewController *) override { return {}; }
    void showSearchResults() override { }
    void hideSearchResults() override { }
};

void BM_SearchABAndMerged(benchmark::State &state)
{
    const QString a = paddedText(state.range(0), "a");
    const QString b = paddedText(state.range(0), "b");
    const QString merged = paddedText(state.range(0), "merged");
    if (a.isEmpty() || b.isEmpty() || merged.isEmpty()) {
        state.SkipWithError("no inputs: run bench/run_text_search.sh");
        return;
    }
    QuietPresenter presenter;
    TSTextSearchController controller;
    controller.setSearchResultsPresenter(&presenter);
    controller.setSearchMode(3);
    controller.setStringA(a);
    controller.setStringB(b);
    controller.setMergedString(merged);
    for (auto _ : state) {
        controller.performSearchWithString(Pattern);
        while (controller.searchString() != Pattern)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        controller.cancelCurrentSearchAndWaitForOperationsToFinish();
        state.ResumeTiming();
    }
    controller.performSearchWithString(Pattern);
    while (controller.searchString() != Pattern)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.counters["matches"] = double(controller.resultsControllerA()->arrangedObjects().size()
                                       + controller.resultsControllerB()->arrangedObjects().size()
                                       + controller.resultsControllerMerged()->arrangedObjects().size());
    state.SetBytesProcessed(state.iterations() * (a.size() + b.size() + merged.size()));
}

// Times one function over text A; the matches it counts become a counter.
template <typename CountMatches> void timeOneText(benchmark::State &state, CountMatches countMatches)
{
    const QString a = paddedText(state.range(0), "a");
    if (a.isEmpty()) {
        state.SkipWithError("no inputs: run bench/run_text_search.sh");
        return;
    }
    qsizetype matches = 0;
    for (auto _ : state) {
        matches = countMatches(a);
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = double(matches);
    state.SetBytesProcessed(state.iterations() * a.size());
}

void BM_SearchOneText(benchmark::State &state)
{
    timeOneText(state, [](const QString &text) {
        auto search = TSTextSearchController::searchOperationWithString(text, QString(), Pattern);
        search->start();
        return search->searchResults().toList().size();
    });
}

void BM_ScanOneTextWithoutFolding(benchmark::State &state)
{
    timeOneText(state, [](const QString &text) {
        qsizetype matches = 0;
        for (qsizetype at = text.indexOf(Pattern, 1); at >= 0; at = text.indexOf(Pattern, at + Pattern.size()))
            ++matches;
        return matches;
    });
}

} // namespace

BENCHMARK(BM_SearchABAndMerged)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchOneText)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanOneTextWithoutFolding)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
