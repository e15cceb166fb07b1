// A changeset arriving one file at a time, as the intake applies it: each
// new file is the model's items plus one, with completed NO, and the last
// application completes it (Google Benchmark, offscreen). Reports the time
// per application and the time of the completing one, which posts the
// complete notice; the throttle's timers and queued notices are the
// application's real ones.

#include "TSChangesetItem.h"
#include "TSChangesetModel.h"
#include "TSChangesetModelNotificationCenter.h"
#include "TSResource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <unistd.h>

namespace {

// One two-sided item per file (both sides the same resource), with the file's relative path.
QList<TSChangesetItem::Pointer> makeItems(const QTemporaryDir &folder, int count)
{
    QList<TSChangesetItem::Pointer> items;
    items.reserve(count);
    for (int index = 0; index < count; ++index) {
        const QString relative = QStringLiteral("dir%1/file%2.txt").arg(index % 100).arg(index);
        const QString path = QDir(folder.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("x\n");
        file.close();
        auto resource = TSResource::makeResource(QUrl::fromLocalFile(path), false, 0);
        resource->setRelativePath(relative);
        items.append(
            TSChangesetItem::changesetItemWithLabel(QString(), {resource, resource}, TSChangesetItem::Changed));
    }
    return items;
}

void BM_ApplyOneItemAtATime(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir folder;
    const QList<TSChangesetItem::Pointer> items = makeItems(folder, count);
    double completeSeconds = 0;
    for (auto _ : state) {
        auto model = std::make_shared<TSChangesetModel>(qint32(getpid()));
        for (const TSChangesetItem::Pointer &item : items)
            model->applyItems(model->changesetItems() << item, false);
        const auto completeStart = std::chrono::steady_clock::now();
        model->applyItems(model->changesetItems(), true);
        completeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - completeStart).count();
        benchmark::DoNotOptimize(model->countOfChangesetItems());
        state.PauseTiming();
        model.reset();
        // The queued notices and timer clean-ups of the run go before the next.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["per_item"] = benchmark::Counter(double(count) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["complete_notice_s"] = completeSeconds / double(state.iterations());
}
BENCHMARK(BM_ApplyOneItemAtATime)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
