#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <memory>

class QImageReader;
class QPainter;

// Image helpers of the kit: readers of images among the program's
// resources, and image drawing that respects the painter's flipped
// coordinates. Reentrant, except drawing (the painter's thread).

// The program's resources (":/"), where the kit's and the application's images live.
inline const QString VLMainBundleResourcePath = QStringLiteral(":/");

// A reader of the image resource of that name (with or without its
// extension) under the folder (the program's resources when empty); null
// when the name is empty or no such image exists. The caller owns it.
std::unique_ptr<QImageReader> VLImageSourceCreateWithImageNameInBundle(const QString &name, const QString &bundle);
std::unique_ptr<QImageReader> VLImageSourceCreateWithImageName(const QString &name);

// Draws the source part of the image into the rectangle, composited with
// the operation at the opacity, without smoothing hints.
void VLDrawImageInRect(QPainter *painter, const QImage &image, const QRectF &rect, const QRectF &fromRect,
                       QPainter::CompositionMode operation, double fraction);
// The same at the point, at the source part's own size (the whole image's for an empty source).
void VLDrawImageAtPoint(QPainter *painter, const QImage &image, QPointF point, const QRectF &fromRect,
                        QPainter::CompositionMode operation, double fraction);
