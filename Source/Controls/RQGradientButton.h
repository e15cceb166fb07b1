#pragma once

#include "RQGradientButtonCell.h"

#include <QPushButton>

// A push button drawn by its RQGradientButtonCell: the pointer's coming and
// going and the window's activation redraw it. Owned by its parent widget;
// main thread only.
class RQGradientButton : public QPushButton
{
    Q_OBJECT

public:
    explicit RQGradientButton(const QString &title = QString(), QWidget *parent = nullptr);

    RQGradientButtonCell &cell() { return m_cell; }
    const RQGradientButtonCell &cell() const { return m_cell; }
    bool isMouseInside() const { return m_mouseInside; }
    void setMouseInside(bool inside);
    // The state the button would be drawn in now.
    RQGradientButtonCell::DrawState drawState() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    RQGradientButtonCell m_cell;
    bool m_mouseInside = false;
};
