#pragma once

#include "TSFolderMergeChoice.h"
#include "TSFolderScopeRowData.h"

#include <QList>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class TSFolderViewController;

// A folder side's context menu: its fixed items (merge choices, opening,
// copying names, preview, expansion), each sent to the side by its action
// name and enabled as the side validates it, then the file entries of the
// single row it applies to; and which rows it applies to. Owned by the folder
// view controller of its side; main thread only.
class TSFolderSideContextMenu
{
public:
    explicit TSFolderSideContextMenu(TSFolderViewController &side);

    // The fixed items end with this tag; the single row's file entries follow it.
    static constexpr int FileEntriesMenuItemTag = 555;
    // The action name an item sends to the side.
    static QByteArray actionOf(const QAction *item);
    // The copy item's arrow (direction 1 right, 2 left): filled while only plain files may be copied that way.
    static QString arrowSymbol(int direction, TSFolderMergeChoice possibility);

    // The shown rows a command applies to: the clicked row alone when it is
    // not selected (it then becomes the selection), else the selected rows.
    QList<int> rowIndexes();
    // Their rows, in shown order; empty when none.
    TSFolderScopeRowData::Rows rows();
    // The menu (made once) with the file entries of the rows and its items enabled, to be shown.
    QMenu *prepared();

private:
    QMenu *menu();
    // Drops the file entries and appends those of the single row's item on this side.
    void updateFileEntries(QMenu *menu);

    TSFolderViewController &m_side;
    QPointer<QMenu> m_menu;
};
