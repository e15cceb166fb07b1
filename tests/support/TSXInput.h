#pragma once

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QWidget>

// Input through the X server (XTEST, sent by xdotool), as a user's pointer
// and keyboard reach the windows. The events arrive once the caller's event
// loop runs again.

// A click of the X server's pointer at a point of the widget (button 3: a right click).
inline bool clickAt(QWidget *widget, QPoint point, int button = 1)
{
    const QPoint at = widget->mapTo(widget->window(), point);
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QStringLiteral("--window"),
                              QString::number(widget->window()->winId()), QString::number(at.x()),
                              QString::number(at.y()), QStringLiteral("click"), QString::number(button)})
        == 0;
}

// The X server's pointer moved to a point of the widget, without a click.
inline bool movePointerTo(QWidget *widget, QPoint point)
{
    const QPoint at = widget->mapTo(widget->window(), point);
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QStringLiteral("--window"),
                              QString::number(widget->window()->winId()), QString::number(at.x()),
                              QString::number(at.y())})
        == 0;
}

// Keys pressed on the X server (xdotool's names: "ctrl+2", "super+h"), delivered to the active window.
inline bool pressKeys(const QString &keys)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

// Text typed on the X server into the focused widget, a key at a time.
inline bool typeOnScreen(const QString &text)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text})
        == 0;
}
