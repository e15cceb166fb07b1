// Reading the recent comparisons as the File menu, the welcome window and
// every store do: the list decoded from its stored form (one CBOR value in
// the settings) and each entry validated, its files checked on disk. Lists
// of 10, 50 and 200 comparisons of two local files each, in a home of the
// program's own. Offscreen.
#include "PLUserDefaults.h"
#include "TSComparisonDocument.h"
#include "TSLRecentDocument.h"
#include "TSLRecentDocumentsManager.h"
#include "TSOrigin.h"
#include "TSResource.h"
#include "TSTestHome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

// Stores a list of count comparisons of files written under the folder.
void storeRecentComparisons(const QString &folder, int count)
{
    TSLRecentDocument::List entries;
    for (int index = 0; index < count; ++index) {
        QList<std::shared_ptr<TSResource>> resources;
        for (const char *side : {"a", "b"}) {
            const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.txt").arg(index).arg(QLatin1String(side)));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("line\n");
            file.close();
            resources << TSResource::resourceWithURL(QUrl::fromLocalFile(path), TSOrigin::FileOpen);
        }
        TSComparisonDocument document;
        document.addTSResources(resources);
        TSLRecentDocument::Pointer entry = TSLRecentDocument::recentDocumentFromDocument(document);
        entry->guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        entries << entry;
        document.removeAllTSResources();
    }
    PLUserDefaults::standardUserDefaults().setObject(TSLRecentDocument::storedValueFromEntries(entries),
                                                     TSLRecentDocumentsManager::RecentDocumentsKey);
}

void BM_ReadRecentComparisons(benchmark::State &state)
{
    QTemporaryDir files;
    const int count = int(state.range(0));
    storeRecentComparisons(files.path(), count);
    TSLRecentDocumentsManager &manager = TSLRecentDocumentsManager::sharedManager();
    for (auto _ : state) {
        manager.loadRecentDocuments();
        const TSLRecentDocument::List entries = manager.recentDocuments();
        if (entries.size() != count)
            state.SkipWithError("an entry was dropped");
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadRecentComparisons)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    TSUseTemporaryHome(home);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TSComparisonDocument::registerDocumentClass();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
