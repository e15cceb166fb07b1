/*
 * Builds a QAction from one table row and stores the row's action name as a property instead of
 * connecting a slot.
 */
#include "TSMenuItemRow.h"

#include "TSLSymbolImage.h"
#include "TSMainMenuIdentifiers.h"
#include "TSLResponderChain.h"
#include "TSScopeViewController.h"

#include <QAction>

QAction *TSNewMenuItem(const TSMenuItemRow &row)
{
    // Titles are translated in the context of TSScopeViewController. The action has no parent, so
    // the caller must take ownership.
    auto *item = new QAction(TSScopeViewController::tr(row.title));
    item->setIcon(TSLSymbolImage::iconForSymbol(QString::fromLatin1(row.symbolName)));
    // A tag of 0 means none.
    if (row.tag)
        TSSetMenuItemTag(item, row.tag);
    item->setProperty(TSLActionPropertyName, QByteArray(row.action));
    item->setShortcut(row.keyEquivalent);
    return item;
}
