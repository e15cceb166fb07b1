/*
 * Looks up a validation method on the receiver of the item's action by its signature and calls it
 * directly, so the receiver has run before validate() returns. The returned bool is received only
 * to match the signature.
 */
#include "TSLToolbarItem.h"

#include "TSLResponderChain.h"

void TSLToolbarItem::validate()
{
    QObject *receiver = actionReceiver();
    bool answer = false;
    if (answersMethod(receiver, "validateUserInterfaceItem(QAction*)")) {
        QMetaObject::invokeMethod(receiver, "validateUserInterfaceItem", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, answer), Q_ARG(QAction *, this));
        return;
    }
    if (answersMethod(receiver, "validateToolbarItem(QAction*)")) {
        QMetaObject::invokeMethod(receiver, "validateToolbarItem", Qt::DirectConnection, Q_RETURN_ARG(bool, answer),
                                  Q_ARG(QAction *, this));
        return;
    }
    TSLWindowToolbarItem::validate();
}
