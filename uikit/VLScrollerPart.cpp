/*
 * Paints one part of a scroller as three images laid end to end along the scroller's axis. A paint
 * event reaches the virtual drawRect(), which sets the brush and hands on to drawImagesInRect().
 * Window activity chooses the image set and the parent's orientation chooses the axis, and both
 * are looked up afresh at each paint. The image setters schedule a repaint themselves.
 */
#include "VLScrollerPart.h"

#include "VLScroller.h"

#include <QPainter>

// The parts' images show through what lies beneath them.
static constexpr double kImageOpacity = 0.75;

VLScrollerPart::VLScrollerPart(QWidget *parent)
    : QKView(parent)
{
    setViewLayoutManager(nullptr);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

bool VLScrollerPart::isVertical() const
{
    // The orientation is not stored here: a part whose parent is no VLScroller, or that has no
    // parent, counts as horizontal.
    const auto *scroller = qobject_cast<const VLScroller *>(parentWidget());
    return scroller && scroller->isVertical();
}

bool VLScrollerPart::isActive() const
{
    return isActiveWindow();
}

void VLScrollerPart::setStartCapImage(const QImage &image)
{
    m_startCapImage = image;
    update();
}

void VLScrollerPart::setEndCapImage(const QImage &image)
{
    m_endCapImage = image;
    update();
}

void VLScrollerPart::setCenterFillImage(const QImage &image)
{
    m_centerFillImage = image;
    update();
}

void VLScrollerPart::setStartCapImageAlternate(const QImage &image)
{
    m_startCapImageAlternate = image;
    update();
}

void VLScrollerPart::setEndCapImageAlternate(const QImage &image)
{
    m_endCapImageAlternate = image;
    update();
}

void VLScrollerPart::setCenterFillImageAlternate(const QImage &image)
{
    m_centerFillImageAlternate = image;
    update();
}

void VLScrollerPart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawRect(&painter, rect());
}

void VLScrollerPart::drawRect(QPainter *painter, const QRectF &rect)
{
    // The brush is set outside the save and restore in drawImagesInRect(), so a subclass that
    // draws after the base still finds it, while the opacity is back to its former value by then.
    // An invalid colour leaves the painter's brush alone.
    const QColor background = isActive() ? m_backgroundColor : m_backgroundColorAlternate;
    if (background.isValid())
        painter->setBrush(background);
    drawImagesInRect(painter, rect);
}

void VLScrollerPart::drawImagesInRect(QPainter *painter, const QRectF &)
{
    const bool active = isActive();
    const QImage &start = active ? m_startCapImage : m_startCapImageAlternate;
    const QImage &fill = active ? m_centerFillImage : m_centerFillImageAlternate;
    const QImage &end = active ? m_endCapImage : m_endCapImageAlternate;
    // The images are laid over the whole widget, whatever rectangle the caller passed.
    const QRectF bounds = this->rect();
    painter->save();
    painter->setOpacity(kImageOpacity);
    if (isVertical()) {
        // The caps keep their own length and the fill is stretched over the rest: in a part 100
        // high with caps of 8 and 8, the fill starts at 8 and is 84 long. A null cap has length 0,
        // so the fill takes its room.
        const double startLength = start.height();
        const double endLength = end.height();
        painter->drawImage(QRectF(0, 0, bounds.width(), startLength), start);
        painter->drawImage(QRectF(0, startLength, bounds.width(), bounds.height() - startLength - endLength), fill);
        painter->drawImage(QRectF(0, bounds.height() - endLength, bounds.width(), endLength), end);
    } else {
        const double startLength = start.width();
        const double endLength = end.width();
        painter->drawImage(QRectF(0, 0, startLength, bounds.height()), start);
        painter->drawImage(QRectF(startLength, 0, bounds.width() - startLength - endLength, bounds.height()), fill);
        painter->drawImage(QRectF(bounds.width() - endLength, 0, endLength, bounds.height()), end);
    }
    painter->restore();
}
