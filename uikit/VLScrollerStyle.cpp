#include "VLScrollerStyle.h"

#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>

// Each image is decoded once: every pane's scrollers ask for the same few,
// and decoding them again cost a new comparison more than its panes' text.
// Read as PNG only: with format detection on, an image is first offered to
// every image format plug-in, which loads them all (and their libraries)
// while the first pane is made.
static QImage scrollerImage(const QString &path)
{
    static QMutex mutex;
    static QHash<QString, QImage> decoded;
    const QMutexLocker lock(&mutex);
    const auto found = decoded.constFind(path);
    if (found != decoded.constEnd())
        return *found;
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return *decoded.insert(path, reader.read());
}

VLScrollerStyle VLScrollerStyle::styleWithImages(const QString &tint, const QString &orientation, const QString &suffix,
                                                 const QColor &backgroundColor)
{
    const auto image = [&](const QString &part) {
        return scrollerImage(
            QStringLiteral(":/scrollers/scrollbar_%1_%2_%3%4.png").arg(tint, orientation, part, suffix));
    };
    VLScrollerStyle style;
    style.setSlotStartCapImage(image(QStringLiteral("slot_start_cap")));
    style.setSlotEndCapImage(image(QStringLiteral("slot_end_cap")));
    style.setSlotCenterFillImage(image(QStringLiteral("slot_center_fill")));
    style.setKnobStartCapImage(image(QStringLiteral("knob_start_cap")));
    style.setKnobEndCapImage(image(QStringLiteral("knob_end_cap")));
    style.setKnobCenterFillImage(image(QStringLiteral("knob_center_fill")));
    style.setBackgroundColor(backgroundColor);
    return style;
}

bool VLScrollerStyle::isEqualToScrollerStyle(const VLScrollerStyle &other) const
{
    const QImage own[] = {m_slotStartCapImage, m_slotCenterFillImage, m_slotEndCapImage,
                          m_knobStartCapImage, m_knobCenterFillImage, m_knobEndCapImage};
    const QImage others[] = {other.m_slotStartCapImage, other.m_slotCenterFillImage, other.m_slotEndCapImage,
                             other.m_knobStartCapImage, other.m_knobCenterFillImage, other.m_knobEndCapImage};
    for (int image = 0; image < 6; ++image) {
        if (own[image].isNull() || own[image] != others[image])
            return false;
    }
    return m_backgroundColor.isValid() && m_backgroundColor == other.m_backgroundColor;
}

size_t qHash(const VLScrollerStyle &style, size_t seed)
{
    // Sizes and the colour suffice: equal images have equal sizes.
    QtPrivate::QHashCombine combine;
    for (const QImage &image : {style.slotStartCapImage(), style.slotCenterFillImage(), style.slotEndCapImage(),
                                style.knobStartCapImage(), style.knobCenterFillImage(), style.knobEndCapImage()})
        seed = combine(seed, qHash(image.width()) ^ (qHash(image.height()) << 1));
    return combine(seed, style.backgroundColor().rgba());
}
