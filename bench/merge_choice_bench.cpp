// Choosing A for every change of a two-file comparison and undoing it, on
// generated pairs with 1 to 10,000 changes (a changed line every fourth
// line), opened once per size in the application on the offscreen platform.
// Each iteration is one "Resolve All Using A" as the command does it (one
// undo step) and its undo; the pair is back as it was after each iteration.
// The choice and the undo are timed apart; the time per change shows
// whether the work grows with the text.

#include "PLUserDefaults.h"
#include "TSApplication.h"
#include "TSApplicationController.h"
#include "TSComparisonDocument.h"
#include "TSDocumentController.h"
#include "TSFileArrayController.h"
#include "TSTestHome.h"
#include "TSTextScopeViewController.h"
#include "TSUndoManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// Four lines per change: one changed line between three equal ones.
void writePair(const QString &folder, int changes)
{
    QByteArray a;
    QByteArray b;
    for (int change = 0; change < changes; ++change) {
        const QByteArray line = "    value_" + QByteArray::number(change) + " = compute(item, offset);\n";
        const QByteArray equal = "    // unchanged context " + QByteArray::number(change) + "\n";
        a += equal + equal + equal + line;
        b += equal + equal + equal + QByteArray(line).replace("compute", "estimate");
    }
    QDir().mkpath(folder);
    writeFile(QDir(folder).filePath(QStringLiteral("a.txt")), a);
    writeFile(QDir(folder).filePath(QStringLiteral("b.txt")), b);
}

struct Harness
{
    QTemporaryDir home;
    std::unique_ptr<TSApplicationController> delegate;
    std::map<int, TSTextScopeViewController *> scopes;

    Harness()
    {
        TSUseTemporaryHome(home);
        PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
        TSApplicationController::initialize();
        // The program registers its document kinds at start-up; without them nothing opens.
        TSComparisonDocument::registerDocumentClass();
        delegate = std::make_unique<TSApplicationController>();
        static_cast<TSApplication *>(QCoreApplication::instance())->setDelegate(delegate.get());
    }

    // The scope of the pair with that many changes once its changes are listed.
    TSTextScopeViewController *scopeWithChanges(int changes)
    {
        if (scopes.count(changes))
            return scopes[changes];
        const QString folder = home.filePath(QStringLiteral("pair-%1").arg(changes));
        writePair(folder, changes);
        // Files opened soon after others join the front document; each size needs a document of its own.
        QElapsedTimer apart;
        apart.start();
        while (apart.elapsed() <= TSApplicationController::AddToFrontDocumentInterval.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const qsizetype before = TSDocumentController::sharedDocumentController().documents().size();
        delegate->openURLs({QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("a.txt"))),
                            QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("b.txt")))});
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            const auto documents = TSDocumentController::sharedDocumentController().documents();
            if (documents.size() <= before)
                continue;
            auto *scope = dynamic_cast<TSTextScopeViewController *>(documents.last()->activeScopeViewController());
            if (scope && scope->detailViewController()
                && scope->dataController().changeSelectionController().arrangedObjects().size() == changes)
                return scopes[changes] = scope;
        }
        return nullptr;
    }
};

Harness &harness()
{
    static Harness instance;
    return instance;
}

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
BENCHMARK(chooseAForAllChangesAndUndo)->Arg(1)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TSApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    static_cast<TSApplication *>(QCoreApplication::instance())->setDelegate(nullptr);
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    for (TSDocument *document : QList(documents.documents()))
        documents.removeDocument(document);
    return 0;
}
