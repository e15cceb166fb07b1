/*
 * Maps a double range onto the integer positions of a QSlider and keeps user changes apart from
 * programmatic ones. Setters clamp the value and draw it silently through showValue(), while
 * dragging and the wheel store the new value, emit userChangedValue() and then send the action.
 */
#include "TSToolbarSlider.h"

#include "TSLResponderChain.h"

#include <QApplication>
#include <QWheelEvent>

#include <algorithm>

TSToolbarSlider::TSToolbarSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(0, Positions);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractSlider::valueChanged, this, [this](int position) {
        if (m_showingValue)
            return;
        m_value = m_minValue + (m_maxValue - m_minValue) * position / Positions;
        emit userChangedValue(m_value);
        sendAction(m_action, m_target, this);
    });
}

void TSToolbarSlider::setMinValue(double minValue)
{
    m_minValue = minValue;
    setDoubleValue(m_value);
}

void TSToolbarSlider::setMaxValue(double maxValue)
{
    m_maxValue = maxValue;
    setDoubleValue(m_value);
}

void TSToolbarSlider::setDoubleValue(double value)
{
    // The upper bound never falls below the minimum, as std::clamp requires, even while the limits
    // are being set one after the other.
    m_value = std::clamp(value, m_minValue, std::max(m_minValue, m_maxValue));
    showValue();
}

void TSToolbarSlider::showValue()
{
    const double span = m_maxValue - m_minValue;
    // setValue() emits valueChanged() synchronously; without the flag, 0.33333 in 0 to 1 would
    // come back from position 3333 as 0.3333 and be sent as a user change.
    m_showingValue = true;
    setValue(span > 0 ? int(std::lround((m_value - m_minValue) / span * Positions)) : 0);
    m_showingValue = false;
}

void TSToolbarSlider::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (!isEnabled() || !m_target || m_action.isEmpty())
        return;
    // One notch of a wheel scrolls the desktop's number of lines.
    double lines
        = event->angleDelta().y() / double(QWheelEvent::DefaultDeltasPerStep) * QApplication::wheelScrollLines();
    if (lines == 0)
        return;
    if (event->inverted())
        lines = -lines;
    setDoubleValue(m_value + ScrollStep * lines);
    emit userChangedValue(m_value);
    sendAction(m_action, m_target, this);
}
