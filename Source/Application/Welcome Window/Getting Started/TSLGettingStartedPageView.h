#pragma once

#include "TSLGettingStartedPageDescription.h"

#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

// An annotated getting-started page: its picture centred in a gradient
// frame, a yellow outline over every callout, and the callouts' tooltips
// shown one at a time in rotation. After the page's idle delay the first
// callout lights up for its duration, then nothing for 1.5 s, then the next,
// cyclically, while the page is on screen. The pointer over an outline shows
// that callout at once and pauses the rotation; leaving it resumes 1.5 s
// later at the following callout. Callout rectangles are in the page area's
// coordinates (top-left origin, the whole view). Main thread only.
class TSLGettingStartedPageView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double GapSeconds = 1.5;
    static constexpr double TooltipGap = 2;
    static constexpr double PictureCornerRadius = 18.5;
    static constexpr double FrameCornerRadius = 28.5;
    static constexpr double FrameLineWidth = 10;
    static constexpr double HighlightLineWidth = 2.5;
    static constexpr double TooltipCornerRadius = 16;
    static constexpr double TooltipPadding = 12;
    static constexpr double TooltipTitlePointSize = 15;
    static constexpr double TooltipHiddenScale = 0.05;
    // The spring that grows and shrinks the tooltips.
    static constexpr double SpringResponse = 0.4;
    static constexpr double SpringDampingFraction = 0.78;
    static constexpr int SpringMilliseconds = 600;

    // Runs `then` after a sleep of whole nanoseconds; the page's rotation
    // sleeps through it (a timer by default, a hand-driven clock in tests).
    using Sleeper = std::function<void(qint64 nanoseconds, QObject *context, std::function<void()> then)>;

    TSLGettingStartedPageView(GettingStartedPage page, GettingStartedPageImages images, QWidget *parent = nullptr);

    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    const GettingStartedPage &page() const { return m_page; }
    std::optional<int> activeIndex() const { return m_activeIndex; }
    std::optional<int> hoveredIndex() const { return m_hoveredIndex; }
    // The hovered callout, else the active one.
    std::optional<int> displayedIndex() const { return m_hoveredIndex ? m_hoveredIndex : m_activeIndex; }
    bool isRotating() const { return m_rotationRunning; }

    // Back to waiting: the idle delay, then the first callout. Run when the
    // page comes on screen and whenever its appearance is renewed.
    void startRotation();
    // The rotation stops where it is.
    void stopRotation();
    // The pointer entered or left a callout's outline.
    void hoverChanged(int index, bool entering);

    // The picture's place: its size, centred in the page area.
    QRectF pictureRect() const;
    // The tooltip's measured size; before a measurement, its maximum width and no height.
    QSizeF tooltipSize(int index) const;
    void setTooltipSize(int index, const QSizeF &size);
    // Where the tooltip of a callout lies in the page area, kept inside it when it fits.
    QRectF tooltipRect(int index) const;
    // The picture drawn now: the dark one on a dark palette when there is one.
    const GettingStartedPicture &currentPicture() const;

    // The tooltip's top-left corner next to its callout, or at its own frame's corner.
    static QPointF tooltipOrigin(const QRectF &callout, const GettingStartedTooltip &tooltip, const QSizeF &size);
    // The origin moved inside the page area; pinned to the left and top edges when too large.
    static QPointF clampedTooltipOffset(const QPointF &origin, const QSizeF &size, const QSizeF &pageArea);
    // The point of the tooltip (in unit coordinates, y down) that stays put while it grows.
    static QPointF tooltipAnchor(TSLGettingStartedTooltipSide side, TSLGettingStartedTooltipAlignment alignment);
    // The spring's position after `seconds` on its way from 0 to 1.
    static qreal springValue(qreal seconds);
    // The highlight's yellow, given in Display P3, in the screen's sRGB.
    static QColor highlightColor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct CalloutAnimations
    {
        QVariantAnimation *shown = nullptr;
        QVariantAnimation *glow = nullptr;
        QVariantAnimation *hover = nullptr;
    };

    void measureTooltips();
    void sleep(double seconds, quint64 task, std::function<void()> then);
    void startTask(double seconds, int nextIndex);
    void rotationLoop(int index, quint64 task);
    void cancelRotationTask();
    void setActiveIndex(std::optional<int> index);
    void setHoveredIndex(std::optional<int> index);
    void updateCalloutAnimations();
    std::optional<int> calloutAt(const QPointF &point) const;
    qreal animationValue(const QVariantAnimation *animation) const;
    void paintPicture(QPainter &painter) const;
    void paintHighlight(QPainter &painter, int index) const;
    void paintTooltip(QPainter &painter, int index) const;

    GettingStartedPage m_page;
    GettingStartedPageImages m_images;
    Sleeper m_sleeper;
    std::optional<int> m_activeIndex;
    std::optional<int> m_hoveredIndex;
    // The callout under the pointer, as last seen.
    std::optional<int> m_pointerIndex;
    // Each task has a number; cancelling one moves the number on, and a
    // sleep that wakes with an old number does nothing more.
    quint64 m_currentTask = 0;
    bool m_rotationRunning = false;
    QHash<int, QSizeF> m_tooltipSizes;
    QList<CalloutAnimations> m_animations;
};
