/*
 * Resolves which object carries out an action and calls its method by name: the receiver's own
 * method wins, and only then is a TSLActionPerforming receiver asked for a job.
 */
#include "TSLActionPerforming.h"

#include "TSLResponderChain.h"

#include <QMetaObject>
#include <QObject>

QObject *performerOfAction(const QObject *receiver, const QByteArray &action)
{
    if (!receiver || action.isEmpty())
        return nullptr;
    if (answersMethod(receiver, action + "(QObject*)"))
        return const_cast<QObject *>(receiver);
    // A cross-cast, since the interface does not derive from QObject.
    const auto *delegating = dynamic_cast<const TSLActionPerforming *>(receiver);
    return delegating ? delegating->performerForAction(action) : nullptr;
}

bool performAction(QObject *receiver, const QByteArray &action, QObject *sender)
{
    QObject *performer = performerOfAction(receiver, action);
    return performer
        && QMetaObject::invokeMethod(performer, action.constData(), Qt::DirectConnection, Q_ARG(QObject *, sender));
}
