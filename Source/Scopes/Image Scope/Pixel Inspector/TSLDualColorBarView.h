#pragma once

#include "TSLBarBaseView.h"

// A bar filled in a tint: A's value in the upper half (the tint 10 % toward
// white), B's in the lower half (10 % toward black), over the tint at 0.2.
// Main thread.
class TSLDualColorBarView : public TSLBarBaseView
{
    Q_OBJECT

public:
    explicit TSLDualColorBarView(QWidget *parent = nullptr);

    QColor tintColor() const { return m_tintColor; }
    // An invalid colour stands for the accent colour.
    void setTintColor(const QColor &color);

    QColor resolvedTintColor() const;
    QColor primaryFillColor() const;
    QColor secondaryFillColor() const;
    std::optional<QColor> barBackgroundColor() const override;

protected:
    void drawBar(QPainter &painter) override;

private:
    QColor m_tintColor;
};
