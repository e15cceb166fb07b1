#pragma once

#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

// Receives toolbar actions and answers their validation as a test sets it.
class ActionReceiver : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void segmentAction(QObject *sender)
    {
        senders.append(sender);
        auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(sender);
        alternates.append(segment && segment->shouldDoAlternateAction());
        if (segment && segment->controlView())
            selectedIndexesDuringSend.append(segment->controlView()->selectedIndex());
    }
    Q_INVOKABLE bool validateUserInterfaceItem(QObject *item)
    {
        validatedItems.append(item);
        return !disabledItems.contains(item);
    }

    QList<QPointer<QObject>> senders;
    QList<bool> alternates;
    QList<int> selectedIndexesDuringSend;
    QList<QObject *> validatedItems;
    QList<QObject *> disabledItems;
};

// A small square image of one colour, different for each colour.
inline QIcon squareImage(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}
