/*
 * Draws a row of equal segments over a rounded track and turns clicks into a selection. The choice
 * is kept as a value, not a position, and the index, block, label colours and separators are
 * worked out from it on each use. Clicks and calling code both go through setSelection, which
 * starts the slide and emits the signal; paintEvent takes the block's x from the animation while
 * it runs and from the selection otherwise.
 */
#include "TSLSegmentedPicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

static constexpr int kMinimumHeight = 22;
static constexpr qreal kCornerRadius = 6;
static constexpr int kSeparatorHeight = 14;
static constexpr int kVerticalPadding = 3;
static constexpr int kHorizontalPadding = 10;

static QColor grey(double opacity)
{
    QColor color(Qt::gray);
    color.setAlphaF(float(opacity));
    return color;
}

TSLSegmentedPicker::TSLSegmentedPicker(QVariantList items, std::function<QString(const QVariant &)> content,
                                       QWidget *parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_content(std::move(content))
{
    setMinimumHeight(kMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A spring of about a quarter second that barely overshoots.
    m_blockAnimation.setDuration(250);
    QEasingCurve spring(QEasingCurve::OutBack);
    spring.setOvershoot(0.6);
    m_blockAnimation.setEasingCurve(spring);
    connect(&m_blockAnimation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

int TSLSegmentedPicker::selectedIndex() const
{
    return int(m_items.indexOf(m_selection));
}

// Setting the present value again does nothing, so a listener that writes the same value back does
// not start a loop. Any other value is announced, whether it came from a click or from code.
void TSLSegmentedPicker::setSelection(const QVariant &selection)
{
    if (selection == m_selection)
        return;
    // Must be measured before m_selection changes, since the rectangle is derived from it.
    const QRect from = selectionBlockRect();
    m_selection = selection;
    const QRect to = selectionBlockRect();
    m_blockAnimation.stop();
    // A slide needs a block at both ends; when a choice appears or vanishes, the block is simply
    // redrawn without one.
    if (!from.isEmpty() && !to.isEmpty()) {
        m_blockAnimation.setStartValue(from.x());
        m_blockAnimation.setEndValue(to.x());
        m_blockAnimation.start();
    }
    update();
    emit selectionChanged(m_selection);
}

QRect TSLSegmentedPicker::selectionBlockRect() const
{
    const int index = selectedIndex();
    if (index < 0 || m_items.isEmpty())
        return {};
    // The separators are not taken off: the block is a plain share of the width.
    const int blockWidth = int(std::floor(double(width()) / double(m_items.size())));
    return QRect(index * blockWidth, 0, blockWidth, height());
}

// Shares out what the separators, each 1 wide, leave over: a width of 300 with four items gives
// (300 - 3) / 4 = 74.25 each, starting at 0, 75.25, 150.5 and 225.75. It divides by the item
// count, so the list must not be empty.
QRectF TSLSegmentedPicker::segmentRect(int index) const
{
    const qsizetype count = m_items.size();
    const double segmentWidth = (double(width()) - double(count - 1)) / double(count);
    return QRectF(index * (segmentWidth + 1.0), 0, segmentWidth, height());
}

QColor TSLSegmentedPicker::separatorColor(int index) const
{
    const int selected = selectedIndex();
    if (selected >= 0 && (selected == index || selected == index + 1))
        return Qt::transparent;
    return grey(0.3);
}

QColor TSLSegmentedPicker::labelColor(int index) const
{
    return index == selectedIndex() ? QColor(Qt::white) : palette().color(QPalette::WindowText);
}

// A point on a separator can belong to no segment: with four items in a width of 300, x = 75 lies
// between 74.25 and 75.25 and gives -1.
int TSLSegmentedPicker::segmentAt(const QPoint &point) const
{
    for (int index = 0; index < m_items.size(); ++index) {
        if (segmentRect(index).contains(point))
            return index;
    }
    return -1;
}

QSize TSLSegmentedPicker::sizeHint() const
{
    int widest = 0;
    for (const QVariant &item : m_items)
        widest = std::max(widest, fontMetrics().horizontalAdvance(m_content(item)));
    const int segment = widest + 2 * kHorizontalPadding;
    const int count = int(m_items.size());
    // Three items with a widest label of 40 ask for 3 × 60 + 2 = 182; the inner max keeps an empty
    // list from asking for -1.
    return QSize(count * segment + std::max(0, count - 1),
                 std::max(kMinimumHeight, fontMetrics().height() + 2 * kVerticalPadding));
}

QSize TSLSegmentedPicker::minimumSizeHint() const
{
    return QSize(0, kMinimumHeight);
}

void TSLSegmentedPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(rect(), kCornerRadius, kCornerRadius);
    // The clip also keeps the sliding block inside the rounded ends when the spring carries it
    // past its target.
    painter.setClipPath(track);
    painter.fillPath(track, grey(0.15));

    QRect block = selectionBlockRect();
    if (!block.isEmpty()) {
        if (m_blockAnimation.state() == QAbstractAnimation::Running)
            block.moveLeft(m_blockAnimation.currentValue().toInt());
        QPainterPath path;
        path.addRoundedRect(block, kCornerRadius, kCornerRadius);
        painter.fillPath(path, palette().color(QPalette::Highlight));
    }

    for (int index = 0; index < m_items.size(); ++index) {
        const QRectF segment = segmentRect(index);
        if (index == m_pressedIndex) {
            QPainterPath pressed;
            pressed.addRoundedRect(segment, kCornerRadius, kCornerRadius);
            QColor overlay = index == selectedIndex() ? QColor(0, 0, 0) : QColor(Qt::gray);
            overlay.setAlphaF(index == selectedIndex() ? 0.12f : 0.25f);
            painter.fillPath(pressed, overlay);
        }
        painter.setPen(labelColor(index));
        painter.drawText(segment.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding),
                         Qt::AlignCenter, m_content(m_items.at(index)));
        if (index + 1 < m_items.size()) {
            const QRectF separator(segment.right(), (height() - kSeparatorHeight) / 2.0, 1.0, kSeparatorHeight);
            painter.fillRect(separator, separatorColor(index));
        }
    }
}

void TSLSegmentedPicker::mousePressEvent(QMouseEvent *event)
{
    m_pressedIndex = segmentAt(event->position().toPoint());
    update();
}

void TSLSegmentedPicker::mouseReleaseEvent(QMouseEvent *event)
{
    const int released = segmentAt(event->position().toPoint());
    const int pressed = m_pressedIndex;
    m_pressedIndex = -1;
    update();
    // Pressing one segment and letting go over another, or outside them all, chooses nothing.
    if (released >= 0 && released == pressed)
        setSelection(m_items.at(released));
}

void TSLSegmentedPicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The start and end x were measured at the old width; once stopped, paintEvent uses the block
    // worked out from the new one.
    m_blockAnimation.stop();
}
