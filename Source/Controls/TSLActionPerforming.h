#pragma once

#include <QByteArray>

class QObject;

// A responder that answers actions on behalf of the jobs it owns: the
// responder chain counts their actions as its own (it stays the one that
// validates them) and performAction() hands each to the job that carries it
// out. Implemented by a view controller; main thread only.
class TSLActionPerforming
{
public:
    virtual ~TSLActionPerforming() = default;
    // The job that carries out the action; null for an action the responder answers itself or not at all.
    virtual QObject *performerForAction(const QByteArray &action) const = 0;
};

// The object whose `<action>(QObject*)` runs when the receiver is sent the
// action: the receiver itself, else the job it hands the action to; null when neither answers it.
QObject *performerOfAction(const QObject *receiver, const QByteArray &action);

// Sends the action with the sender to its performer; false when nothing performs it.
bool performAction(QObject *receiver, const QByteArray &action, QObject *sender);
