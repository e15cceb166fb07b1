#pragma once

#include "VLLineFoldingAnimationType.h"
#include "VLRange.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

class VLLineFoldingAnimator;

// One strip of a fold animation: a band of the old or new picture of the
// animated view, standing for a character range, that moves from its source
// to its destination frame (container coordinates) and fades in or out. A
// strip without a picture shows its background colour only. Owned by the
// animation container; main thread only.
class VLLineFoldingAnimationOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit VLLineFoldingAnimationOverlay(int animationType, QWidget *parent = nullptr);

    int animationType() const { return m_animationType; }
    int counterpartAnimationType() const { return VLLineFoldingCounterpartAnimationType(m_animationType); }
    VLLineFoldingAnimationOverlay *counterpart() const { return m_counterpart; }
    void setCounterpart(VLLineFoldingAnimationOverlay *counterpart) { m_counterpart = counterpart; }
    VLLineFoldingAnimator *foldingAnimator() const { return m_foldingAnimator; }
    void setFoldingAnimator(VLLineFoldingAnimator *animator) { m_foldingAnimator = animator; }

    const QImage &screenshot() const { return m_screenshot; }
    // missingParts: VLLineFoldingMissingPart flags; they pin the picture to
    // the edge it has while the frame changes size.
    void setScreenshot(const QImage &screenshot, int missingParts);
    int missingParts() const { return m_missingParts; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    VLRange characterRange() const { return m_characterRange; }
    void setCharacterRange(VLRange range) { m_characterRange = range; }
    VLRange glyphRange() const { return m_glyphRange; }
    void setGlyphRange(VLRange range) { m_glyphRange = range; }
    QRectF sourceFrame() const { return m_sourceFrame; }
    void setSourceFrame(const QRectF &frame) { m_sourceFrame = frame; }
    QRectF destinationFrame() const { return m_destinationFrame; }
    void setDestinationFrame(const QRectF &frame) { m_destinationFrame = frame; }

    // The first overlay of the counterpart type for the same characters; null for none.
    VLLineFoldingAnimationOverlay *findCounterpartInViews(const QList<QWidget *> &views) const;
    QString description() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<VLLineFoldingAnimator> m_foldingAnimator;
    QPointer<VLLineFoldingAnimationOverlay> m_counterpart;
    int m_animationType;
    QImage m_screenshot;
    int m_missingParts = 0;
    QColor m_backgroundColor;
    VLRange m_characterRange = VLNotFoundRange;
    VLRange m_glyphRange = VLNotFoundRange;
    QRectF m_sourceFrame;
    QRectF m_destinationFrame;
};
