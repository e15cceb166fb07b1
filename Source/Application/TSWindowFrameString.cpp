/*
 * Turns a window's frame into text and sets a window from such text. The text holds eight
 * integers, each followed by a space: the outer frame, then the available area of the window's
 * screen. Reading uses the first four alone and returns false, with the window untouched, when one
 * is missing or not an integer, or a size is not positive.
 */
#include "TSWindowFrameString.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

static QString rectText(const QRect &rect)
{
    return QStringLiteral("%1 %2 %3 %4 ").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

static QRect availableAreaOf(const QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QString TSWindowFrameStringForWindow(const QWidget *window)
{
    return rectText(window->frameGeometry()) + rectText(availableAreaOf(window));
}

bool TSWindowSetFrameFromString(QWidget *window, const QString &frameString)
{
    const QStringList parts = frameString.split(QLatin1Char(' '));
    if (parts.size() < 4)
        return false;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return false;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return false;
    QRect frame(values[0], values[1], values[2], values[3]);
    // A frame saved on a screen that is gone would open the window out of reach.
    const QRect available = availableAreaOf(window);
    if (available.isValid() && !available.intersects(frame))
        frame.moveCenter(available.center());
    const QRect decorated = window->frameGeometry();
    const QRect inner = window->geometry();
    // resize() takes the size without decorations while move() places the outer frame, so a saved
    // width of 800 with 16 of borders gives 784.
    window->resize(frame.width() - (decorated.width() - inner.width()),
                   frame.height() - (decorated.height() - inner.height()));
    window->move(frame.topLeft());
    return true;
}
