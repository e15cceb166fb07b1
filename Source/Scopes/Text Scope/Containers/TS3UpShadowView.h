#pragma once

#include <QWidget>

// The soft inner shadow laid over a merge's merged pane: strips 3.5 points
// wide along its left, top and bottom edges (and the right one when asked),
// black at 30 % at the edge fading to nothing. Clicks pass through it to
// the pane below. Owned by its container; main thread only.
class TS3UpShadowView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double StripWidth = 3.5;
    static constexpr double EdgeOpacity = 0.3;

    explicit TS3UpShadowView(QWidget *parent = nullptr);

    bool drawsRightSideShadow() const { return m_drawsRightSideShadow; }
    void setDrawsRightSideShadow(bool draws);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_drawsRightSideShadow = false;
};
