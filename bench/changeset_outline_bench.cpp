// The changeset sidebar over a large working copy: every changed file of
// the folder named on the command line (its `git status --porcelain` list,
// read from standard input) becomes a changeset item; the items are applied
// to a changeset's array controller while the file table or the folder
// outline shows them, timed until every row is laid out and painted, and
// then one more file is added and the rebuild timed the same way. Prints one
// line per measurement (name, first and median milliseconds, rows) for
// run_changeset_outline.sh. Offscreen unless a platform is chosen.

#include "TSBenchFirstAndMedian.h"
#include "TSChangesetChange.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetListContentViewController.h"
#include "TSChangesetOutlineModel.h"
#include "TSChangesetOutlineViewController.h"
#include "TSChangesetTableViewController.h"
#include "TSDiffableDataSource.h"
#include "TSLChangesetOutlineView.h"
#include "TSLChangesetTableView.h"
#include "TSResource.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <sys/resource.h>

#include <functional>

namespace {

// Each resource holds its file open: allow as many as the system lets this user have.
void outlineBenchRaiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

TSChangesetItem::Pointer outlineBenchItem(const QDir &root, const QString &relative)
{
    auto resource = TSResource::makeResource(QUrl::fromLocalFile(root.filePath(relative)), false, 0);
    resource->setRelativePath(relative);
    return TSChangesetItem::changesetItemWithLabel(QString(), {resource, resource}, TSChangesetItem::Changed);
}

// Lays out and paints the list as a window shows it.
void outlineBenchPaint(QAbstractItemView *view)
{
    view->doItemsLayout();
    view->viewport()->grab();
}

// The rows a tree shows inside its expanded folders.
qint64 outlineBenchTreeRows(QTreeView *view)
{
    qint64 rows = 0;
    for (QModelIndex index = view->model()->index(0, 0); index.isValid(); index = view->indexBelow(index))
        ++rows;
    return rows;
}

struct OutlineBenchList
{
    TSChangesetListContentViewController *controller;
    std::function<QAbstractItemView *()> view;
    std::function<qint64()> rows;
};

OutlineBenchList outlineBenchMakeList(bool outline)
{
    if (outline) {
        auto *controller = TSChangesetOutlineViewController::newViewController();
        return {controller, [controller]() -> QAbstractItemView * { return controller->changesetOutlineView(); },
                [controller] { return outlineBenchTreeRows(controller->changesetOutlineView()); }};
    }
    auto *controller = TSChangesetTableViewController::newViewController();
    return {controller, [controller]() -> QAbstractItemView * { return controller->changesetTableView(); },
            [controller] { return qint64(controller->changesetTableView()->model()->rowCount()); }};
}

void outlineBenchMeasure(const char *name, bool outline, const QList<TSChangesetItem::Pointer> &items,
                         const TSChangesetItem::Pointer &extra, int repeats)
{
    const QString shownName = QStringLiteral("%1_shown").arg(QLatin1String(name));
    const QString rebuildName = QStringLiteral("%1_one_more").arg(QLatin1String(name));
    std::vector<double> shownTimes;
    std::vector<double> rebuildTimes;
    qint64 rows = 0;
    for (int round = 0; round < repeats; ++round) {
        TSChangesetItemArrayController arrayController;
        arrayController.setSortMode(TSChangesetItemArrayController::SortByDirectory);
        arrayController.setAutomaticallyRearrangesObjects(true);
        arrayController.setClearsFilterPredicateOnInsertion(false);
        OutlineBenchList list = outlineBenchMakeList(outline);
        list.controller->view()->resize(300, 900);
        list.controller->view()->show();
        list.controller->setChangesetArrayController(&arrayController);
        QApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        arrayController.applyChange(TSChangesetChange(items, items, {}, true, false));
        outlineBenchPaint(list.view());
        const double shown = double(timer.nsecsElapsed()) / 1e6;
        rows = list.rows();

        QList<TSChangesetItem::Pointer> more = items;
        more.append(extra);
        timer.restart();
        arrayController.applyChange(TSChangesetChange(more, {extra}, {}, false, false));
        outlineBenchPaint(list.view());
        const double rebuilt = double(timer.nsecsElapsed()) / 1e6;

        shownTimes.push_back(shown);
        rebuildTimes.push_back(rebuilt);
        list.controller->removeObservations();
        delete list.controller;
    }
    tsBenchPrintFirstAndMedian(qPrintable(shownName), shownTimes, rows);
    tsBenchPrintFirstAndMedian(qPrintable(rebuildName), rebuildTimes, rows + 1);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: changeset-outline-bench WORKING_COPY EXTRA_RELATIVE_PATH [REPEATS] < porcelain-status\n");
        return 2;
    }
    outlineBenchRaiseOpenFileLimit();
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    QList<TSChangesetItem::Pointer> items;
    QTextStream input(stdin);
    for (QString line = input.readLine(); !line.isNull(); line = input.readLine()) {
        if (line.size() > 3)
            items.append(outlineBenchItem(root, line.mid(3)));
    }
    const TSChangesetItem::Pointer extra = outlineBenchItem(root, QString::fromLocal8Bit(argv[2]));
    outlineBenchMeasure("table", false, items, extra, repeats);
    outlineBenchMeasure("outline", true, items, extra, repeats);
    return 0;
}
