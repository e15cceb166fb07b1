#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QImage>
#include <QString>

// Names of the style's properties, equal to them.
inline const QString VLScrollerStyleSlotStartCapImageKey = QStringLiteral("slotStartCapImage");
inline const QString VLScrollerStyleSlotCenterFillImageKey = QStringLiteral("slotCenterFillImage");
inline const QString VLScrollerStyleSlotEndCapImageKey = QStringLiteral("slotEndCapImage");
inline const QString VLScrollerStyleKnobStartCapImageKey = QStringLiteral("knobStartCapImage");
inline const QString VLScrollerStyleKnobCenterFillImageKey = QStringLiteral("knobCenterFillImage");
inline const QString VLScrollerStyleKnobEndCapImageKey = QStringLiteral("knobEndCapImage");
inline const QString VLScrollerStyleBackgroundColorKey = QStringLiteral("backgroundColor");

// The look of a scroller: three images for its slot (track) and three for
// its knob (start cap, stretched centre fill, end cap), and a background
// colour. Plain value; any thread.
class VLScrollerStyle
{
public:
    // The style made of the kit's scroller images, named
    // "scrollbar_<tint>_<orientation>_<part><suffix>": tint "light" or "dark",
    // orientation "vert" or "hor", suffix "_alternate" for the look of an
    // inactive window or empty; parts the tint lacks are null images.
    static VLScrollerStyle styleWithImages(const QString &tint, const QString &orientation, const QString &suffix,
                                           const QColor &backgroundColor);

    QImage slotStartCapImage() const { return m_slotStartCapImage; }
    void setSlotStartCapImage(const QImage &image) { m_slotStartCapImage = image; }
    QImage slotCenterFillImage() const { return m_slotCenterFillImage; }
    void setSlotCenterFillImage(const QImage &image) { m_slotCenterFillImage = image; }
    QImage slotEndCapImage() const { return m_slotEndCapImage; }
    void setSlotEndCapImage(const QImage &image) { m_slotEndCapImage = image; }
    QImage knobStartCapImage() const { return m_knobStartCapImage; }
    void setKnobStartCapImage(const QImage &image) { m_knobStartCapImage = image; }
    QImage knobCenterFillImage() const { return m_knobCenterFillImage; }
    void setKnobCenterFillImage(const QImage &image) { m_knobCenterFillImage = image; }
    QImage knobEndCapImage() const { return m_knobEndCapImage; }
    void setKnobEndCapImage(const QImage &image) { m_knobEndCapImage = image; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }

    // Equal when each image and the colour are equal; a style that lacks one
    // of them equals no other.
    bool isEqualToScrollerStyle(const VLScrollerStyle &other) const;
    bool operator==(const VLScrollerStyle &other) const { return isEqualToScrollerStyle(other); }

private:
    QImage m_slotStartCapImage;
    QImage m_slotCenterFillImage;
    QImage m_slotEndCapImage;
    QImage m_knobStartCapImage;
    QImage m_knobCenterFillImage;
    QImage m_knobEndCapImage;
    QColor m_backgroundColor;
};

// Equal styles hash alike.
size_t qHash(const VLScrollerStyle &style, size_t seed = 0);
