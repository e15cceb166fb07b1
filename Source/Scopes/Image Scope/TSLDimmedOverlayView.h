#pragma once

#include <QEasingCurve>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

// Darkens with black at half opacity the area a path encloses by the
// even-odd rule, or the whole view while it has no path: the mini map
// passes its bounds plus the visible rectangle to darken all but the latter.
// A path change glides when the caller gives a duration. It never takes
// mouse events. Main thread only.
class TSLDimmedOverlayView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLDimmedOverlayView(QWidget *parent = nullptr);

    std::optional<QPainterPath> path() const { return m_path; }
    // The same path again does nothing. A path of as many elements as the
    // shown one moves to it over the duration; any other change is at once.
    void setPath(const std::optional<QPainterPath> &path, int durationMilliseconds = 0,
                 const QEasingCurve &curve = QEasingCurve::InOutCubic);

    // What is darkened now, mid-animation included.
    std::optional<QPainterPath> displayedPath() const { return m_displayedPath; }
    bool isAnimatingPath() const { return m_animation != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QPainterPath> m_path;
    std::optional<QPainterPath> m_displayedPath;
    QPointer<QVariantAnimation> m_animation;
};
