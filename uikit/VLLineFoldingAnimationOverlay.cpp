/*
 * Paints one strip as a background fill with a picture on top, placed so that the picture keeps
 * its known edge while the frame changes size. Setting a picture schedules a repaint; movement and
 * fading come from outside, through the geometry and a graphics effect. A strip finds its partner
 * by type and by an exactly equal character range.
 */
#include "VLLineFoldingAnimationOverlay.h"

#include "VLLineFoldingAnimator.h"
#include "VLLineFoldingScreenshot.h"

#include <QDebug>
#include <QPainter>

VLLineFoldingAnimationOverlay::VLLineFoldingAnimationOverlay(int animationType, QWidget *parent)
    : QWidget(parent)
    , m_animationType(animationType)
{
}

void VLLineFoldingAnimationOverlay::setScreenshot(const QImage &screenshot, int missingParts)
{
    m_screenshot = screenshot;
    m_missingParts = missingParts;
    update();
}

VLLineFoldingAnimationOverlay *
VLLineFoldingAnimationOverlay::findCounterpartInViews(const QList<QWidget *> &views) const
{
    const int wanted = counterpartAnimationType();
    // A shield has no partner type, so the search ends before any view is looked at.
    if (wanted == 0)
        return nullptr;
    for (QWidget *view : views) {
        auto *overlay = qobject_cast<VLLineFoldingAnimationOverlay *>(view);
        if (overlay && overlay->animationType() == wanted && overlay->characterRange() == m_characterRange)
            return overlay;
    }
    return nullptr;
}

static QString rectText(const QRectF &rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString VLLineFoldingAnimationOverlay::description() const
{
    return QStringLiteral("<%1: %2 %3 %4, f=%5 s=%6 d=%7>")
        .arg(QString::fromLatin1(metaObject()->className()))
        .arg(quintptr(this), 0, 16)
        .arg(VLStringFromRange(m_characterRange), VLStringFromLineFoldingAnimationType(m_animationType),
             rectText(geometry()), rectText(m_sourceFrame), rectText(m_destinationFrame));
}

void VLLineFoldingAnimationOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
    if (m_screenshot.isNull())
        return;
    // A strip that lacks its top holds the lower part of its text, so it
    // hangs from the bottom; one that lacks both edges stays centred.
    const double imageHeight = m_screenshot.height() / m_screenshot.devicePixelRatio();
    // Example: a picture 80 pixels high at a pixel ratio of 2 is 40 high here. In a frame 10 high,
    // y is -30 when the top is missing, -15 when both edges are, and 0 otherwise.
    double y = 0;
    if (m_missingParts == VLLineFoldingMissingTop)
        y = height() - imageHeight;
    else if (m_missingParts == (VLLineFoldingMissingTop | VLLineFoldingMissingBottom))
        y = (height() - imageHeight) / 2;
    painter.drawImage(QPointF(0, y), m_screenshot);
}
