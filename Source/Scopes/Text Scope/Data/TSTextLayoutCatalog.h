#pragma once

#include <QString>
#include <QStringList>

#include <limits>

class QObject;
class TSTextABViewController;

// The text scope's six layouts by class name: two-file Blocks, Fluid and
// Unified (layout indexes 0 to 2) and their merge forms (3 to 5), with each
// one's layout tag (0 Blocks, 1 Fluid, 2 Unified) and the search source it
// searches (0 side A, 3 the unified text); and making a layout by its name.
// No state; the table may be read on any thread, layouts are made on the main thread.
class TSTextLayoutCatalog
{
public:
    static constexpr qint64 NotFoundLayoutIndex = std::numeric_limits<qint64>::max();
    // The tag of a class outside the table.
    static constexpr int UnknownLayoutTag = 3;

    // The six layout classes, by layout index (0 to 5).
    static const QStringList &layoutClassNames();
    static qint64 layoutIndexForClassName(const QString &className);
    static int layoutTagForClassName(const QString &className);
    static int searchSourceForClassName(const QString &className);
    static bool isValidDetailViewControllerClassName(const QString &className);
    // The layout class for a tag in a two-file scope or a merge; Blocks for a tag no layout answers to.
    static QString detailViewControllerClassNameForViewTag(qint64 tag, bool is3UpScope);
    // A new layout controller of the class; null for a layout not built yet.
    static TSTextABViewController *makeLayoutNamed(const QString &className, QObject *parent);
};
