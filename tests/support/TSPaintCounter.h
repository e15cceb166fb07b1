#pragma once

#include <QEvent>
#include <QWidget>

// Counts the paint events a widget receives, to show what a change repaints.
class TSPaintCounter : public QObject
{
public:
    explicit TSPaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
