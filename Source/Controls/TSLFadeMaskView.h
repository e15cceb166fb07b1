#pragma once

#include <QWidget>

#include <vector>

class QGraphicsOpacityEffect;

// One stop of the fade: where along the width (0 to 1) and how opaque.
struct TSLFadeMaskStop
{
    double location = 0;
    double alpha = 0;
    bool operator==(const TSLFadeMaskStop &) const = default;
};

// A container that fades its content out towards its leading edge, its
// trailing edge or both (by the layout direction), as a row of chips does
// when it is wider than its place. By default it fades only while a visible
// child needs more room than it has. The fade is an opacity mask over the
// container and its children, recomputed on every layout. Owned by its
// parent widget; main thread only.
class TSLFadeMaskView : public QWidget
{
    Q_OBJECT

public:
    enum FadedEdges { FadeNone = 0, FadeLeading = 1, FadeTrailing = 2, FadeBoth = 3 };

    explicit TSLFadeMaskView(QWidget *parent = nullptr);

    int fadedEdges() const { return m_fadedEdges; }
    void setFadedEdges(int edges);
    bool onlyWhenOverflowing() const { return m_onlyWhenOverflowing; }
    void setOnlyWhenOverflowing(bool only);

    // Whether a visible child needs more than the bounds (by more than half a point).
    bool subviewsOverflowBounds() const;
    // The mask's stops; empty while there is no mask.
    const std::vector<TSLFadeMaskStop> &maskStops() const { return m_maskStops; }
    void updateMaskForCurrentBounds();

    // The stops for a width: the fade is min(20, width) long, shaped by the
    // smoothstep 6x⁵ − 15x⁴ + 10x³ over 14 stops per fading edge. Empty for
    // a width of 1 or less.
    static std::vector<TSLFadeMaskStop> fadeMaskStops(double width, int fadedEdges, Qt::LayoutDirection direction);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyFadeMask();

    int m_fadedEdges = FadeTrailing;
    bool m_onlyWhenOverflowing = true;
    std::vector<TSLFadeMaskStop> m_maskStops;
};
