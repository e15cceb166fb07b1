#include "VLScrollerStyle.h"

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
