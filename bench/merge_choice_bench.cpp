// Choosing A for every change of a two-file comparison and undoing it, on
// generated pairs with 1 to 10,000 changes (a changed line every fourth
// line), opened once per size in the application on the offscreen platform.
// Each iteration is one "Resolve All Using A" as the command does it (one
// undo step) and its undo; the pair is back as it was after each iteration.
// The choice and the undo are timed apart; the time per change shows
// whether the work grows with the text.

#include "TSBenchOpenedComparisons.h"
#include "TSUndoManager.h"

#include <benchmark/benchmark.h>

namespace {

using TSBenchOpenedComparisons::harness;

void chooseAForAllChangesAndUndo(benchmark::State &state)
{
    const int changes = int(state.range(0));
    TSTextScopeViewController *scope = harness().scopeWithChanges(changes);
    if (!scope) {
        state.SkipWithError("the comparison never showed its changes");
        return;
    }
    TSUndoManager *undo = scope->dataController().fileArrayController()->currentUndoManager();
    TSTextLayoutMarkerPairList pairs;
    for (const QVariant &item : scope->dataController().changeSelectionController().arrangedObjects())
        pairs.append(item.value<TSTextLayoutMarkerPair::Pointer>());
    double chooseSeconds = 0;
    double undoSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Resolve all using A is the merge documents' command; here every change is chosen at once as it does.
        undo->beginUndoGrouping();
        scope->selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceA, pairs, {});
        undo->endUndoGrouping();
        const double chosen = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        undo->undo();
        const double undone = double(timer.nsecsElapsed()) / 1e9;
        chooseSeconds += chosen;
        undoSeconds += undone;
        state.SetIterationTime(chosen + undone);
    }
    const double iterations = double(state.iterations());
    state.counters["choose ms"] = chooseSeconds * 1e3 / iterations;
    state.counters["undo ms"] = undoSeconds * 1e3 / iterations;
    state.counters["us per change"] = (chooseSeconds + undoSeconds) * 1e6 / iterations / changes;
}

} // namespace

// A single change, a hundred, and ten thousand: the time per change must not grow with the count.
BENCHMARK(chooseAForAllChangesAndUndo)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

int main(int argc, char **argv)
{
    return TSBenchOpenedComparisons::runInApplication(argc, argv);
}
