/*
 * Paints the visible part of the image view's image. Each paint reads the magnification and
 * visible rectangle afresh from the scroll view, widens that rectangle by the border, clips it to
 * the image and draws the matching piece of a display copy. Nothing about the scroll position is
 * cached here, so a scroll or zoom shows only after a new update.
 */
#include "TSLMTKView.h"

#include "TSLCIImage.h"
#include "TSLImageDisplayPyramid.h"
#include "TSLImageScopeScrollClipView.h"
#include "TSLImageScopeScrollView.h"
#include "TSLImageView.h"

#include <QPainter>

#include <cmath>

TSLMTKView::TSLMTKView(TSLImageView *imageView)
    : QWidget(imageView)
    , m_imageView(imageView)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TSLMTKView::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    update();
}

QRectF TSLMTKView::viewPort() const
{
    if (!m_imageView || !m_imageView->scrollView())
        return QRectF(geometry());
    return m_imageView->scrollView()->clipView()->bounds();
}

// The whole image pixels of the extent that a document rectangle touches.
static QRectF wholePixels(const QRectF &rect)
{
    // Document y points up, so QRectF's top(), the smaller y, is the lower edge. Rounding goes
    // outward: 10.3 to 20.2 becomes 10 to 21.
    const double left = std::floor(rect.left());
    const double bottom = std::floor(rect.top());
    return QRectF(left, bottom, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - bottom);
}

void TSLMTKView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backgroundColor.alpha() > 0)
        painter.fillRect(rect(), m_backgroundColor);
    if (!m_imageView || m_imageView->image().isNull())
        return;
    const TSLCIImage &image = m_imageView->image();
    const TSLImageScopeScrollView *scrollView = m_imageView->scrollView();
    const TSLImageScopeScrollClipView *clip = scrollView->clipView();
    const double m = scrollView->magnification();
    // Written as a negation so that NaN is turned away along with zero and negative values, before
    // the division by m below.
    if (!(m > 0))
        return;

    // The visible area plus the border, in document coordinates, and the
    // image pixels inside it.
    const double border = m_borderWidth / m;
    const QRectF region = viewPort().adjusted(-border, -border, border, border);
    // The second intersection is needed because rounding outward can pass the edge of an extent
    // that is not on whole pixels.
    const QRectF visible = wholePixels(region.intersected(image.extent())).intersected(image.extent());
    if (visible.isEmpty())
        return;

    // Device pixels per image pixel: magnification 0.25 on a display with ratio 2 gives 0.5, which
    // picks the copy and the smoothing.
    const double s = m * devicePixelRatioF();
    const TSLImageDisplayPyramid &copies = image.displayCopies();
    const QImage &copy = copies.level(TSLImageDisplayPyramid::levelForScale(s));
    // Taken from the copy's real width, so the source rectangle fits whichever level was picked:
    // with a 500 pixel copy of a 1000 pixel image, x 200 becomes 100.
    const double copyScale = double(copy.width()) / image.pixels().width();
    const QRectF pixelRect = image.pixelRectForExtentRect(visible);
    const QRectF source(pixelRect.topLeft() * copyScale, pixelRect.size() * copyScale);

    // bottom() is the larger y and so the upper edge on screen. The point goes from the clip view
    // to the image view, and subtracting pos() brings it into this widget's coordinates.
    const QPointF topLeft
        = clip->mapTo(m_imageView, clip->convertPointFromDocument(QPointF(visible.left(), visible.bottom()))) - pos();
    const QRectF target(topLeft, visible.size() * m);
    // Transparent pixels show the transparency rendition, under the image
    // only; its squares line up with the image view's corner.
    const QBrush transparency = m_imageView->transparencyColor();
    if (transparency.style() != Qt::NoBrush) {
        painter.setBrushOrigin(-pos());
        painter.fillRect(target, transparency);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, s < 1);
    painter.drawImage(target, copy, source);
}
