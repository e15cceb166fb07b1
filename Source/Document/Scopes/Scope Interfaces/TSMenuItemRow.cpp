/*
 * Turns one row of a menu description into an action whose target is recorded by name rather than
 * connected.
 */
#include "TSMenuItemRow.h"

#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSMainMenuIdentifiers.h"

#include <QAction>
#include <QCoreApplication>

// The titles keep the scopes' translation context, where they were written.
QAction *TSNewMenuItem(const TSMenuItemRow &row)
{
    auto *item = new QAction(QCoreApplication::translate("TSScopeViewController", row.title));
    item->setIcon(TSLSymbolImage::iconForSymbol(QString::fromLatin1(row.symbolName)));
    // A tag of 0 leaves the action untagged.
    if (row.tag)
        TSSetMenuItemTag(item, row.tag);
    // The stored name is a copy, so it does not depend on the row.
    item->setProperty(TSLActionPropertyName, QByteArray(row.action));
    item->setShortcut(row.keyEquivalent);
    return item;
}
