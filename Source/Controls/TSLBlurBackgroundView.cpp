#include "TSLBlurBackgroundView.h"

#include "TSLBoxBlur.h"

#include <QPainter>

#include <cmath>
#include <utility>

// Three box passes make the Gaussian.
static constexpr int BlurPasses = 3;

TSLBlurBackgroundView::TSLBlurBackgroundView(QWidget *parent)
    : QWidget(parent)
{
}

void TSLBlurBackgroundView::setPassesThroughHitTesting(bool passes)
{
    m_passesThroughHitTesting = passes;
    setAttribute(Qt::WA_TransparentForMouseEvents, passes);
}

void TSLBlurBackgroundView::setBlurRadius(double radius)
{
    m_blurRadius = radius;
    update();
}

int TSLBlurBackgroundView::blurBoxRadius() const
{
    return TSLBoxBlurRadiusForGaussian(m_blurRadius * devicePixelRatioF());
}

static int reachOfBlur(int radius, double scale)
{
    return int(std::ceil(double(radius * BlurPasses) / scale));
}

// The siblings below this view that it covers are drawn into a picture a
// blur's reach larger on every side, so that its edges blur into what lies
// around them rather than into nothing; the middle is kept. A sibling that
// only lies beside the view does not bleed into it.
QImage TSLBlurBackgroundView::picturedBackground(int reach) const
{
    const double scale = devicePixelRatioF();
    const QRect area = geometry().adjusted(-reach, -reach, reach, reach);
    QImage picture((QSizeF(area.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    QWidget *parent = parentWidget();
    picture.fill(parent ? parent->palette().color(QPalette::Window) : palette().color(QPalette::Window));
    if (parent) {
        QPainter painter(&picture);
        for (QObject *child : parent->children()) {
            if (child == this)
                break;
            auto *sibling = qobject_cast<QWidget *>(child);
            if (!sibling || sibling->isWindow() || !sibling->isVisible() || !sibling->geometry().intersects(geometry()))
                continue;
            const QRect shown = area.intersected(sibling->geometry()).translated(-sibling->pos());
            sibling->render(&painter, sibling->pos() - area.topLeft() + shown.topLeft(), QRegion(shown),
                            QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    return picture;
}

QImage TSLBlurBackgroundView::blurred(QImage picture, int radius, int reach) const
{
    const double scale = devicePixelRatioF();
    TSLBoxBlurImage(picture, radius, BlurPasses);
    const QRect middle(QPoint(int(reach * scale), int(reach * scale)), (QSizeF(size()) * scale).toSize());
    QImage middlePart = picture.copy(middle);
    middlePart.setDevicePixelRatio(scale);
    return middlePart;
}

QImage TSLBlurBackgroundView::blurredBackground() const
{
    const int radius = blurBoxRadius();
    const int reach = reachOfBlur(radius, devicePixelRatioF());
    return blurred(picturedBackground(reach), radius, reach);
}

void TSLBlurBackgroundView::paintEvent(QPaintEvent *)
{
    const int radius = blurBoxRadius();
    const int reach = reachOfBlur(radius, devicePixelRatioF());
    QImage picture = picturedBackground(reach);
    // Comparing the pictures costs one pass over them; the blur costs six.
    if (radius != m_paintedRadius || picture != m_paintedPicture) {
        m_paintedBlur = blurred(picture, radius, reach);
        m_paintedPicture = std::move(picture);
        m_paintedRadius = radius;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_paintedBlur);
}
