#pragma once

#include "TSWindow.h"

// The welcome window: a plain application window whose controller hears of
// every move and resize, to keep its saved frame current. Owned by its
// controller; main thread only.
class TSLWelcomeWindow : public TSWindow
{
    Q_OBJECT

public:
    explicit TSLWelcomeWindow(QWidget *parent = nullptr);

signals:
    void frameDidChange();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
