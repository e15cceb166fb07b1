#pragma once

#include <QKeySequence>

class QAction;

// One menu item a scope contributes: its English title (translated when the
// item is made), a symbol of the application's symbol table, a tag (none for
// 0), the action the main window routes and the key equivalent.
struct TSMenuItemRow
{
    const char *title;
    const char *symbolName;
    int tag;
    const char *action;
    QKeySequence keyEquivalent;
};

// A new item for the row, without a parent. Main thread only.
QAction *TSNewMenuItem(const TSMenuItemRow &row);
