#pragma once

#include "TSLImagePixelInspectorCoordinatorDataSource.h"
#include "VLSide.h"

#include <QPointer>

class TSImageScopeDataController;
class TSLImageComparisonAlignment;

// Answers the pixel inspector for an image comparison: A and B as the
// comparison's alignment places them; document points map into A through its
// placement and into B through the inverse of its alignment and manual
// transform. Image points come back top-left, as the images' rows run.
// Also writes the debug text of the alignment behind those answers.
// Owned by the image scope, which hands it the comparison view's alignment
// once the view exists; the data controller must outlive it. Main thread only.
class TSLImageComparisonInspectorSource : public TSLImagePixelInspectorCoordinatorDataSource
{
public:
    explicit TSLImageComparisonInspectorSource(const TSImageScopeDataController &dataController);

    void setAlignment(const TSLImageComparisonAlignment *alignment) { m_alignment = alignment; }

    TSLCIImage pixelInspectorImageA() const override;
    TSLCIImage pixelInspectorImageB() const override;
    PLColorSpace pixelInspectorNativeColorSpaceA() const override;
    PLColorSpace pixelInspectorNativeColorSpaceB() const override;
    QRectF pixelInspectorContentRectA() const override;
    QRectF pixelInspectorContentRectB() const override;
    std::shared_ptr<TSFile> pixelInspectorFileA() const override;
    std::shared_ptr<TSFile> pixelInspectorFileB() const override;
    bool pixelInspectorImageHasAlphaA() const override;
    bool pixelInspectorImageHasAlphaB() const override;
    QString pixelInspectorCoordinatesTextForDocumentPoint(QPointF documentPoint, const TSLImagePixelSample *sampleA,
                                                          const TSLImagePixelSample *sampleB) const override;
    bool pixelInspectorMapDocumentPointToImagePointA(QPointF documentPoint, QPointF *imagePoint,
                                                     bool *isInside) const override;
    bool pixelInspectorMapDocumentPointToImagePointB(QPointF documentPoint, QPointF *imagePoint,
                                                     bool *isInside) const override;
    QPainterPath pixelInspectorContentPathB() const override;

    // Modes 0, 2 and 3 count as anchor alignment while there is no observation.
    quint64 inspectorAlignmentMode() const;
    // The requested and effective alignment, the results with their scores
    // and the transforms, as HTML lines for the debug panel. Needs the alignment.
    QString contentRectVisualizationText() const;

private:
    bool mapDocumentPoint(VLSide side, QPointF documentPoint, QPointF *imagePoint, bool *isInside) const;
    bool mapPairedPointIntoA(QPointF documentPoint, const QRectF &contentA, QPointF *imagePoint, bool *isInside) const;
    bool mapPairedPointIntoB(QPointF documentPoint, const QRectF &contentB, QPointF *imagePoint, bool *isInside) const;

    const TSImageScopeDataController &m_dataController;
    QPointer<const TSLImageComparisonAlignment> m_alignment;
};
