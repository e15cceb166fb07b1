#pragma once

#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSMainMenuIdentifiers.h"

#include <QAction>

// A new menu item of the image scopes, without a parent (the caller owns it)
// and without a target unless one is given: the window sends its action
// (a method taking the sender) to the first controller that has it.
inline QAction *TSLNewImageScopeMenuItem(const QString &title, qint64 tag, const QByteArray &action,
                                         const QKeySequence &keyEquivalent = {}, const QString &symbolName = {})
{
    auto *item = new QAction(title);
    TSSetMenuItemTag(item, tag);
    if (!action.isEmpty())
        item->setProperty(TSLActionPropertyName, action);
    item->setShortcut(keyEquivalent);
    if (!symbolName.isEmpty())
        item->setIcon(TSLSymbolImage::iconForSymbol(symbolName));
    return item;
}

// Sends the item's action to the target itself when the item is triggered.
inline void TSLSetMenuItemTarget(QAction *item, QObject *target)
{
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    QObject::connect(item, &QAction::triggered, target, [item, target, action] {
        QMetaObject::invokeMethod(target, action.constData(), Qt::DirectConnection, Q_ARG(QObject *, item));
    });
}
