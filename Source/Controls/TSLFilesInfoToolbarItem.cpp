/*
 * Decides whether a toolbar item and its button are enabled by asking the receiver of the item's
 * action.
 */
#include "TSLFilesInfoToolbarItem.h"

#include "TSLResponderChain.h"

#include <QAbstractButton>

void TSLFilesInfoToolbarItem::validate()
{
    QObject *receiver = actionReceiver();
    bool enabled = false;
    // The direct connection runs the call at once, which a return value needs. A receiver
    // answering both methods is asked just the first.
    if (answersMethod(receiver, "validateToolbarItem(QAction*)"))
        QMetaObject::invokeMethod(receiver, "validateToolbarItem", Qt::DirectConnection, Q_RETURN_ARG(bool, enabled),
                                  Q_ARG(QAction *, this));
    else if (answersMethod(receiver, "validateUserInterfaceItem(QAction*)"))
        QMetaObject::invokeMethod(receiver, "validateUserInterfaceItem", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, enabled), Q_ARG(QAction *, this));
    setEnabled(enabled);
    if (auto *button = qobject_cast<QAbstractButton *>(view()))
        button->setEnabled(enabled);
}
