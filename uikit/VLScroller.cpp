/*
 * Turns mouse events into positions or page requests, and places the knob from the represented
 * scroll bar. A press records the scroll view's position and the part hit, and that drag info
 * decides how later moves are read. A knob drag or a jump first sets the bar's value with its
 * signals blocked, then hands the event to the scroll view. When the track pages, the value is
 * left alone and a timer repeats the request. The slot is laid out before the knob, which is
 * measured against the slot's geometry.
 */
#include "VLScroller.h"

#include "VLScrollView.h"
#include "VLScrollerKnob.h"
#include "VLScrollerPaging.h"
#include "VLScrollerSlot.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

// Holding the mouse in the track pages again after this delay, then at this interval.
static constexpr int kAutoRepeatDelayMs = 300;
static constexpr int kAutoRepeatIntervalMs = 100;

static bool alternateKeyHeld(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(Qt::AltModifier);
}

double VLScroller::defaultWidthForControlSize(VLControlSize size)
{
    return size == VLControlSize::Regular ? 12 : 7;
}

VLScroller::VLScroller(bool vertical, QWidget *parent)
    : QWidget(parent)
    , m_vertical(vertical)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    m_slot = new VLScrollerSlot(this);
    m_knob = new VLScrollerKnob(this);
    connect(&m_autoRepeat, &QTimer::timeout, this, &VLScroller::autoRepeatStep);
}

VLScroller::~VLScroller() = default;

void VLScroller::setSlot(VLScrollerSlot *slot)
{
    // Without this check, setting the current slot again would delete it and then use it.
    if (slot == m_slot)
        return;
    delete m_slot;
    m_slot = slot;
    slot->setParent(this);
    // The knob has to stay on top, or childAt would report the slot for a press on the knob.
    slot->stackUnder(m_knob);
    slot->show();
    // Needs m_slot to be the new slot already, since applyStyles tells slot from knob by that
    // pointer.
    applyStyles(slot);
    setNeedsLayout();
}

void VLScroller::setStyle(const VLScrollerStyle &style)
{
    if (style == m_style)
        return;
    m_style = style;
    // Replaces a colour given earlier to setBackgroundColor.
    m_backgroundColor = style.backgroundColor();
    applyStyles(m_slot);
    applyStyles(m_knob);
    setNeedsLayout();
    update();
}

void VLScroller::setAlternateStyle(const VLScrollerStyle &style)
{
    if (style == m_alternateStyle)
        return;
    m_alternateStyle = style;
    m_backgroundColorAlternate = style.backgroundColor();
    applyStyles(m_slot);
    applyStyles(m_knob);
    // Repaints without a layout, because lengths and thicknesses are measured from the main
    // style's images alone.
    update();
}

void VLScroller::applyStyles(QWidget *widget)
{
    // The cast is unchecked: callers may pass only the slot or the knob.
    auto *part = static_cast<VLScrollerPart *>(widget);
    if (part == m_slot) {
        part->setStartCapImage(m_style.slotStartCapImage());
        part->setCenterFillImage(m_style.slotCenterFillImage());
        part->setEndCapImage(m_style.slotEndCapImage());
        part->setStartCapImageAlternate(m_alternateStyle.slotStartCapImage());
        part->setCenterFillImageAlternate(m_alternateStyle.slotCenterFillImage());
        part->setEndCapImageAlternate(m_alternateStyle.slotEndCapImage());
    } else {
        part->setStartCapImage(m_style.knobStartCapImage());
        part->setCenterFillImage(m_style.knobCenterFillImage());
        part->setEndCapImage(m_style.knobEndCapImage());
        part->setStartCapImageAlternate(m_alternateStyle.knobStartCapImage());
        part->setCenterFillImageAlternate(m_alternateStyle.knobCenterFillImage());
        part->setEndCapImageAlternate(m_alternateStyle.knobEndCapImage());
    }
}

double VLScroller::floatValue() const
{
    if (!m_representedScroller || m_representedScroller->maximum() <= m_representedScroller->minimum())
        return 0;
    const int range = m_representedScroller->maximum() - m_representedScroller->minimum();
    // For a bar from 0 to 300 at 75 this gives 0.25.
    return double(float(m_representedScroller->value() - m_representedScroller->minimum()) / float(range));
}

void VLScroller::setFloatValue(double value)
{
    if (!m_representedScroller)
        return;
    // Listeners to the bar must not react here; the scroll view is told separately through
    // sendScroll. The knob takes its new place at the next layoutKnob.
    const QSignalBlocker blocker(m_representedScroller);
    const int range = m_representedScroller->maximum() - m_representedScroller->minimum();
    m_representedScroller->setValue(m_representedScroller->minimum()
                                    + int(std::lround(std::clamp(value, 0.0, 1.0) * range)));
}

double VLScroller::knobProportion() const
{
    if (!m_representedScroller)
        return 0;
    const double whole
        = m_representedScroller->maximum() - m_representedScroller->minimum() + m_representedScroller->pageStep();
    // A bar from 0 to 300 with a page step of 100 gives 100 / 400 = 0.25. With nothing to scroll
    // (0 to 0) the result is 1, a knob filling the slot.
    return whole > 0 ? m_representedScroller->pageStep() / whole : 0;
}

double VLScroller::minimumKnobHeight() const
{
    return lengthOf(m_style.knobStartCapImage()) + lengthOf(m_style.knobCenterFillImage())
        + lengthOf(m_style.knobEndCapImage());
}

double VLScroller::minimumSlotHeight() const
{
    return lengthOf(m_style.slotStartCapImage()) + 5 * lengthOf(m_style.slotCenterFillImage())
        + lengthOf(m_style.slotEndCapImage());
}

void VLScroller::setNeedsLayout()
{
    invalidateLayout();
    layoutSubviews();
}

void VLScroller::invalidateLayout()
{
}

void VLScroller::layoutSubviews()
{
    layoutSlot();
    layoutKnob();
}

void VLScroller::layoutSlot()
{
    const double thickness = defaultWidthForControlSize(VLControlSize::Regular);
    // The offset of 1 keeps the slot clear of the border line that paintEvent draws along the
    // edge.
    const QRectF frame = m_vertical ? QRectF(1, 0, thickness, std::max<double>(height(), minimumSlotHeight()))
                                    : QRectF(0, 1, std::max<double>(width(), minimumSlotHeight()), thickness);
    m_slot->setGeometry(frame.toAlignedRect());
}

void VLScroller::layoutKnob()
{
    const QRectF slot = m_slot->geometry();
    const double slotStart = m_vertical ? slot.y() : slot.x();
    const double slotLength = m_vertical ? slot.height() : slot.width();
    // With a slot of 200 starting at 0, a proportion of 0.25 and a value of 0.5, the length is 50
    // and the position 0.5 * (200 - 50) = 75, provided the images need no more than 50.
    double length = std::max(minimumKnobHeight(), std::floor(knobProportion() * slotLength));
    double position = std::floor(floatValue() * (slotLength - length)) + slotStart;
    const QImage fill = m_style.knobCenterFillImage();
    const double thickness = m_vertical ? fill.width() : fill.height();
    const auto frame = [&] {
        return m_vertical ? QRectF(-1, position, thickness, length) : QRectF(position, -1, length, thickness);
    };
    // Rounds to whole points, then keeps the start and length within the slot's limits. A minimum
    // length of 30 in a slot of 20 at value 1 would start at -10; it becomes start 0, length 20.
    // The lambda captures by reference, so its second call sees the corrected numbers.
    QRectF knob = QRectF(frame().toAlignedRect());
    position = std::max(m_vertical ? knob.y() : knob.x(), slotStart);
    length = std::min(m_vertical ? knob.height() : knob.width(), slotLength);
    m_knob->setGeometry(frame().toAlignedRect());
}

double VLScroller::floatValueForCursorOffset(QSizeF offset, const QWidget *view, QPointF locationInScroller) const
{
    double value = 0;
    if (view && view == m_knob) {
        const QRectF slot = m_slot->geometry();
        // Taking off the grip offset keeps the knob from jumping under the pointer. Slot 200 from
        // 0, knob 50, gripped 10 in, pointer at 85: origin 75 over a travel of 150 gives 0.5.
        const QPointF origin = locationInScroller - QPointF(offset.width(), offset.height());
        const double travel = m_vertical ? slot.height() - m_knob->height() : slot.width() - m_knob->width();
        if (travel > 0)
            value = (m_vertical ? origin.y() - slot.y() : origin.x() - slot.x()) / travel;
    } else {
        const double length = m_vertical ? height() : width();
        if (length > 0)
            value = along(locationInScroller) / length;
    }
    return std::clamp(value, 0.0, 1.0);
}

void VLScroller::sendScroll(const VLScrollerEvent &event)
{
    if (!m_scrollView)
        return;
    if (m_vertical)
        m_scrollView->verticalScroll(this, event);
    else
        m_scrollView->horizontalScroll(this, event);
}

void VLScroller::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPointF location = event->position();
    m_lastMouseDownPosition = location;
    // Comes before the value changes, so the anchor is the position from before this press.
    if (m_scrollView)
        m_scrollView->recordPosition();
    QWidget *hit = childAt(location.toPoint());
    if (!hit && rect().contains(location.toPoint()))
        hit = this;
    const QPointF inHit = hit ? location - QPointF(hit->mapTo(this, QPoint(0, 0))) : QPointF();
    m_dragInfo = {QSizeF(inHit.x(), inHit.y()), hit};
    // A press on the knob scrolls nothing by itself; the moves that follow drag it.
    if (hit && hit == m_knob)
        return;
    const bool alternate = alternateKeyHeld(event->modifiers());
    const int behaviour = VLScrollerEffectivePagingBehaviour(VLScrollerCurrentPagingBehaviour(this), alternate);
    // The value is set before sendScroll, so the scroll view finds the new one on the bar.
    if (behaviour == VLScrollerPagingBehaviourJump)
        setFloatValue(floatValueForCursorOffset(m_dragInfo.cursorOffset, hit, location));
    sendScroll({location, alternate, false});
    if (behaviour == VLScrollerPagingBehaviourPage)
        m_autoRepeat.start(kAutoRepeatDelayMs);
}

void VLScroller::mouseMoveEvent(QMouseEvent *event)
{
    // While the track pages, only the auto-repeat steps scroll.
    if (!(event->buttons() & Qt::LeftButton) || m_autoRepeat.isActive())
        return QWidget::mouseMoveEvent(event);
    const bool alternate = alternateKeyHeld(event->modifiers());
    const int behaviour = VLScrollerEffectivePagingBehaviour(VLScrollerCurrentPagingBehaviour(this), alternate);
    // The knob follows the pointer under either paging setting, a press in the track only when it
    // jumps.
    if (hitPart() == m_knob || behaviour == VLScrollerPagingBehaviourJump)
        setFloatValue(floatValueForCursorOffset(m_dragInfo.cursorOffset, hitPart(), event->position()));
    sendScroll({event->position(), alternate, false});
}

void VLScroller::mouseReleaseEvent(QMouseEvent *event)
{
    m_autoRepeat.stop();
    QWidget::mouseReleaseEvent(event);
}

void VLScroller::autoRepeatStep()
{
    // Changing the interval restarts a running timer, so the first step comes after 300 ms and
    // later ones 100 ms apart.
    m_autoRepeat.setInterval(kAutoRepeatIntervalMs);
    // Asks for the cursor because a pointer held still sends no move events.
    repeatPaging(mapFromGlobal(QCursor::pos()));
}

void VLScroller::repeatPaging(QPointF location)
{
    // Paging pauses once the knob reaches the pointer, but the timer runs on, so moving further
    // along the slot resumes it.
    if (m_slot->geometry().contains(location.toPoint()) && !m_knob->geometry().contains(location.toPoint()))
        sendScroll({location, alternateKeyHeld(QGuiApplication::keyboardModifiers()), true});
}

void VLScroller::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setNeedsLayout();
}

void VLScroller::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool active = isActiveWindow();
    painter.fillRect(rect(), active ? m_backgroundColor : m_backgroundColorAlternate);
    painter.setPen(QPen(active ? m_borderColor : m_borderColorAlternate, 1));
    const QRectF bounds = rect();
    if (m_vertical)
        painter.drawLine(QPointF(bounds.x() + 0.5, bounds.y()), QPointF(bounds.x() + 0.5, bounds.bottom()));
    else
        painter.drawLine(QPointF(bounds.x(), bounds.y() + 0.5), QPointF(bounds.right(), bounds.y() + 0.5));
}

VLScrollView *VLScroller::scrollView() const
{
    return m_scrollView;
}

void VLScroller::setScrollView(VLScrollView *scrollView)
{
    m_scrollView = scrollView;
}
