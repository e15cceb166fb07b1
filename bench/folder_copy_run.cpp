// Copies every top-level item of folder A into the empty folder B through a
// folder copy run (hidden copy, Trash step when replacing, rename into
// place), the way the folder comparison carries out staged copies; prints
// the seconds the run took. Used by run_folder_copy.sh beside `cp -a`.
#include "GRNLFileManager.h"
#include "TSCoreAdditions.h"
#include "TSFile.h"
#include "TSFileSystemItemMergeRep.h"
#include "TSFileSystemItemRep.h"
#include "TSFolderMergeRun.h"
#include "TSOrigin.h"
#include "TSResource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: folder-copy-run FOLDER-A EMPTY-FOLDER-B\n");
        return 2;
    }
    const QUrl urlA = TSFileURLWithNativePath(QFile::encodeName(QFileInfo(arguments.at(1)).absoluteFilePath()));
    const QUrl urlB = TSFileURLWithNativePath(QFile::encodeName(QFileInfo(arguments.at(2)).absoluteFilePath()));
    const auto fileA = TSFile::makeWithResource(TSResource::makeResource(urlA, false, TSOrigin::FileOpen));
    const auto fileB = TSFile::makeWithResource(TSResource::makeResource(urlB, false, TSOrigin::FileOpen));
    const auto rootA = TSFileSystemItemRep::itemRepWithURL(urlA, urlA, true, true);
    rootA->calculateContents(FileSystemItemRepHashGranularityBasic);

    TSFolderMergeRun::Items items;
    for (const auto &item : rootA->contents().value_or(TSFileSystemItemRep::Contents()))
        items << std::make_shared<const TSFileSystemItemMergeRep>(fileA, fileB, item, nullptr, 0x11);

    GRNLFileManager fileManager;
    PLError outcome;
    bool done = false;
    QElapsedTimer timer;
    timer.start();
    TSFolderMergeRun run(fileManager, items, {}, nullptr, [&](const PLError &error, bool) {
        outcome = error;
        done = true;
    });
    run.start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!outcome.isNull()) {
        std::fprintf(stderr, "folder-copy-run: %s\n", qPrintable(outcome.localizedDescription()));
        return 1;
    }
    std::printf("%.3f %lld\n", seconds, static_cast<long long>(items.size()));
    return 0;
}
