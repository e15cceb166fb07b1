#pragma once

#include "VLScrollerDragInfo.h"
#include "VLScrollerEvent.h"
#include "VLScrollerStyle.h"

#include <QColor>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

class VLScrollView;
class VLScrollerKnob;
class VLScrollerSlot;

// The platform's control sizes; scrollers are 12 points thick at the regular size.
enum class VLControlSize { Regular, Small, Mini };

// A scroller drawn from images, laid by its VLScrollView over the right or
// bottom edge of the scrolled area. It keeps no position of its own: its
// value (0 to 1) and knob proportion are those of a hidden scroll bar of the
// scroll view (its represented scroller). It tracks the pointer (dragging the
// knob, clicks in the track by the desktop's paging setting with Alt
// inverting it, paging repeated every 0.1 s after 0.3 s while the track is
// held) and leaves the scrolling to its scroll view. Owned by the scroll
// view; main thread only.
class VLScroller : public QWidget
{
    Q_OBJECT

public:
    static double defaultWidthForControlSize(VLControlSize size);

    explicit VLScroller(bool vertical, QWidget *parent = nullptr);
    ~VLScroller() override;

    VLScrollView *scrollView() const;
    void setScrollView(VLScrollView *scrollView);
    QScrollBar *representedScroller() const { return m_representedScroller; }
    void setRepresentedScroller(QScrollBar *scroller) { m_representedScroller = scroller; }

    VLScrollerSlot *slot() const { return m_slot; }
    // Replaces (and deletes) the slot; the new one goes below the knob and gets the styles.
    void setSlot(VLScrollerSlot *slot);
    VLScrollerKnob *knob() const { return m_knob; }

    const VLScrollerStyle &style() const { return m_style; }
    // An equal style changes nothing.
    void setStyle(const VLScrollerStyle &style);
    const VLScrollerStyle &alternateStyle() const { return m_alternateStyle; }
    void setAlternateStyle(const VLScrollerStyle &style);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    QColor backgroundColorAlternate() const { return m_backgroundColorAlternate; }
    void setBackgroundColorAlternate(const QColor &color) { m_backgroundColorAlternate = color; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    QColor borderColorAlternate() const { return m_borderColorAlternate; }
    void setBorderColorAlternate(const QColor &color) { m_borderColorAlternate = color; }

    // The thickness the scroll view lays it out with.
    double scrollerWidth() const { return m_scrollerWidth; }
    void setScrollerWidth(double width) { m_scrollerWidth = width; }
    bool isVertical() const { return m_vertical; }
    void setVertical(bool vertical) { m_vertical = vertical; }

    const VLScrollerDragInfo &dragInfo() const { return m_dragInfo; }
    QPointF lastMouseDownPosition() const { return m_lastMouseDownPosition; }
    void setLastMouseDownPosition(QPointF position) { m_lastMouseDownPosition = position; }
    // The part the current press hit.
    QWidget *hitPart() const { return m_dragInfo.view; }

    // The represented scroller's value (as a single-precision number) and
    // knob proportion; 0 without one. Setting the value moves the knob, not the view.
    double floatValue() const;
    void setFloatValue(double value);
    double knobProportion() const;

    // The knob images' length along the scroller; the slot images' with the
    // centre fill counted five times.
    double minimumKnobHeight() const;
    double minimumSlotHeight() const;

    void setNeedsLayout();
    void layoutSlot();
    void layoutKnob();

    // The value the pointer stands for: dragging the knob (view is the
    // knob), where the knob's origin would be, else the location along the
    // scroller; clamped to 0 ... 1.
    double floatValueForCursorOffset(QSizeF offset, const QWidget *view, QPointF locationInScroller) const;

    // An auto-repeat step with the pointer at location: pages when the
    // location lies in the slot outside the knob.
    void repeatPaging(QPointF location);

protected:
    // Empty hook, run before every layout.
    virtual void invalidateLayout();
    virtual void layoutSubviews();
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyStyles(QWidget *part);
    void sendScroll(const VLScrollerEvent &event);
    void autoRepeatStep();
    double along(QPointF point) const { return m_vertical ? point.y() : point.x(); }
    double lengthOf(const QImage &image) const { return m_vertical ? image.height() : image.width(); }

    QPointer<VLScrollView> m_scrollView;
    QPointer<QScrollBar> m_representedScroller;
    VLScrollerSlot *m_slot = nullptr;
    VLScrollerKnob *m_knob = nullptr;
    VLScrollerStyle m_style;
    VLScrollerStyle m_alternateStyle;
    QColor m_backgroundColor = Qt::transparent;
    QColor m_backgroundColorAlternate = Qt::transparent;
    QColor m_borderColor = Qt::lightGray;
    QColor m_borderColorAlternate = Qt::lightGray;
    double m_scrollerWidth = 0;
    bool m_vertical = true;
    VLScrollerDragInfo m_dragInfo;
    QPointF m_lastMouseDownPosition;
    QTimer m_autoRepeat;
};
