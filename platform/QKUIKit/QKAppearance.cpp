#include "QKAppearance.h"

#include <QCoreApplication>
#include <QEvent>

QKAppearance &QKAppearance::shared()
{
    static QKAppearance *appearance = new QKAppearance;
    return *appearance;
}

QKAppearance::QKAppearance()
    : QObject(QCoreApplication::instance())
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool QKAppearance::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application sees every event of every object: the
    // type test comes first and is all that most events cost.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        emit appearanceDidChange();
    return false;
}
