/*
 * Answers questions about text layouts from one constant table and creates layout controllers from
 * their class names. Index, tag and search source lookups go through the table, while a tag is
 * turned into a class name by separate branches whose result is checked against the table. The
 * creation function compares names on its own, so a new layout needs a row in the table, a branch
 * for its tag and a branch where it is made.
 */
#include "TSTextLayoutCatalog.h"

#include "TS3UpBlocksContainerViewController.h"
#include "TS3UpFluidContainerViewController.h"
#include "TS3UpUnifiedContainerViewController.h"
#include "TSBlocksContainerViewController.h"
#include "TSFluidContainerViewController.h"
#include "TSUnifiedContainerViewController.h"

namespace {

struct Layout
{
    QString className;
    int layoutTag;
    int searchSource;
};

// Row order is the layout index, so moving a row changes what callers mean by an index. The table
// is built on first use and lives until exit, which keeps the pointers handed out by layoutNamed
// valid.
const QList<Layout> &layouts()
{
    static const QList<Layout> table = {
        {QStringLiteral("TSBlocksContainerViewController"), 0, 0},
        {QStringLiteral("TSFluidContainerViewController"), 1, 0},
        {QStringLiteral("TSUnifiedContainerViewController"), 2, 3},
        {QStringLiteral("TS3UpBlocksContainerViewController"), 0, 0},
        {QStringLiteral("TS3UpFluidContainerViewController"), 1, 0},
        {QStringLiteral("TS3UpUnifiedContainerViewController"), 2, 3},
    };
    return table;
}

const Layout *layoutNamed(const QString &className)
{
    for (const Layout &layout : layouts())
        if (layout.className == className)
            return &layout;
    return nullptr;
}

} // namespace

const QStringList &TSTextLayoutCatalog::layoutClassNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Layout &layout : layouts())
            list << layout.className;
        return list;
    }();
    return names;
}

// A missing name gives the largest qint64 rather than -1, so a test for a negative index does not
// catch it; compare with NotFoundLayoutIndex.
qint64 TSTextLayoutCatalog::layoutIndexForClassName(const QString &className)
{
    const qsizetype index = layoutClassNames().indexOf(className);
    return index < 0 ? NotFoundLayoutIndex : qint64(index);
}

int TSTextLayoutCatalog::layoutTagForClassName(const QString &className)
{
    const Layout *layout = layoutNamed(className);
    return layout ? layout->layoutTag : UnknownLayoutTag;
}

int TSTextLayoutCatalog::searchSourceForClassName(const QString &className)
{
    const Layout *layout = layoutNamed(className);
    return layout ? layout->searchSource : 0;
}

bool TSTextLayoutCatalog::isValidDetailViewControllerClassName(const QString &className)
{
    return !className.isEmpty() && layoutNamed(className);
}

// The two kinds of scope treat other tags differently: with tag 3 a merge gets its Unified layout,
// while a two-file scope leaves the name empty, fails the check below and gets Blocks.
QString TSTextLayoutCatalog::detailViewControllerClassNameForViewTag(qint64 tag, bool is3UpScope)
{
    QString name;
    if (is3UpScope)
        name = tag == 1 ? QStringLiteral("TS3UpFluidContainerViewController")
            : tag == 0  ? QStringLiteral("TS3UpBlocksContainerViewController")
                        : QStringLiteral("TS3UpUnifiedContainerViewController");
    else if (tag == 1)
        name = QStringLiteral("TSFluidContainerViewController");
    else if (tag == 0)
        name = QStringLiteral("TSBlocksContainerViewController");
    else if (tag == 2)
        name = QStringLiteral("TSUnifiedContainerViewController");
    return isValidDetailViewControllerClassName(name) ? name : QStringLiteral("TSBlocksContainerViewController");
}

// The new controller is a child of parent, which deletes it unless it is deleted or reparented
// earlier. An unknown name gives null, so the result must be tested before use.
TSTextABViewController *TSTextLayoutCatalog::makeLayoutNamed(const QString &className, QObject *parent)
{
    if (className == QLatin1String("TSBlocksContainerViewController"))
        return new TSBlocksContainerViewController(parent);
    if (className == QLatin1String("TSFluidContainerViewController"))
        return new TSFluidContainerViewController(parent);
    if (className == QLatin1String("TSUnifiedContainerViewController"))
        return new TSUnifiedContainerViewController(parent);
    if (className == QLatin1String("TS3UpUnifiedContainerViewController"))
        return new TS3UpUnifiedContainerViewController(parent);
    if (className == QLatin1String("TS3UpBlocksContainerViewController"))
        return new TS3UpBlocksContainerViewController(parent);
    if (className == QLatin1String("TS3UpFluidContainerViewController"))
        return new TS3UpFluidContainerViewController(parent);
    return nullptr;
}
