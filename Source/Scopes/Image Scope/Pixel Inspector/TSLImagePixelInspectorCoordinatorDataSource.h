#pragma once

#include "PLColor.h"
#include "TSLCIImage.h"
#include "TSLPixelInspectorTypes.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>

class TSFile;

// What the pixel inspector's coordinator asks of the image scope it serves:
// the two images with their native spaces, files and alpha, where their
// content lies in document coordinates, and how a document point maps into
// each image (top-left image coordinates, as the image's rows run). The
// single-image viewer answers for A only. Main thread.
class TSLImagePixelInspectorCoordinatorDataSource
{
public:
    virtual ~TSLImagePixelInspectorCoordinatorDataSource() = default;

    virtual TSLCIImage pixelInspectorImageA() const = 0;
    virtual TSLCIImage pixelInspectorImageB() const = 0;
    // Null when unknown.
    virtual PLColorSpace pixelInspectorNativeColorSpaceA() const = 0;
    virtual PLColorSpace pixelInspectorNativeColorSpaceB() const = 0;
    // Null or empty: no content.
    virtual QRectF pixelInspectorContentRectA() const = 0;
    virtual QRectF pixelInspectorContentRectB() const = 0;
    virtual std::shared_ptr<TSFile> pixelInspectorFileA() const = 0;
    virtual std::shared_ptr<TSFile> pixelInspectorFileB() const = 0;
    virtual bool pixelInspectorImageHasAlphaA() const = 0;
    virtual bool pixelInspectorImageHasAlphaB() const = 0;
    // Either sample may be missing (null).
    virtual QString pixelInspectorCoordinatesTextForDocumentPoint(QPointF documentPoint,
                                                                  const TSLImagePixelSample *sampleA,
                                                                  const TSLImagePixelSample *sampleB) const = 0;
    // False when the side has no image or its alignment cannot be inverted.
    virtual bool pixelInspectorMapDocumentPointToImagePointA(QPointF documentPoint, QPointF *imagePoint,
                                                             bool *isInside) const = 0;
    virtual bool pixelInspectorMapDocumentPointToImagePointB(QPointF documentPoint, QPointF *imagePoint,
                                                             bool *isInside) const = 0;
    // B's outline after alignment; an empty path when there is none, which
    // is also what a source without outlines answers.
    virtual QPainterPath pixelInspectorContentPathB() const { return {}; }
};
