/*
 * Finds image files by name for reading and draws images with a chosen source part, composition
 * mode and opacity. The shorter reader function passes an empty folder, which selects the
 * program's resources, and drawing at a point works out a rectangle and hands over to drawing in a
 * rectangle.
 */
#include "VLImageAdditions.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

// Tried in turn for a name given without its extension.
static const char *const kImageExtensions[] = {"png", "svg", "jpg", "pdf"};

std::unique_ptr<QImageReader> VLImageSourceCreateWithImageNameInBundle(const QString &name, const QString &bundle)
{
    if (name.isEmpty())
        return nullptr;
    const QDir folder(bundle.isEmpty() ? VLMainBundleResourcePath : bundle);
    QString path = folder.filePath(name);
    // The name is tried as given first. Failing that, the extensions are tried in table order, so
    // "arrow" picks arrow.png over arrow.svg when both exist.
    if (!QFileInfo(path).isFile()) {
        path.clear();
        for (const char *extension : kImageExtensions) {
            const QString candidate = folder.filePath(name + u'.' + QLatin1String(extension));
            if (QFileInfo(candidate).isFile()) {
                path = candidate;
                break;
            }
        }
    }
    if (path.isEmpty())
        return nullptr;
    // Finding the file is the only check made here; whether it can be decoded shows when the
    // caller reads from it.
    return std::make_unique<QImageReader>(path);
}

std::unique_ptr<QImageReader> VLImageSourceCreateWithImageName(const QString &name)
{
    return VLImageSourceCreateWithImageNameInBundle(name, QString());
}

void VLDrawImageInRect(QPainter *painter, const QImage &image, const QRectF &rect, const QRectF &fromRect,
                       QPainter::CompositionMode operation, double fraction)
{
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setCompositionMode(operation);
    // Multiplies rather than replaces, so nested fades add up: a painter at 0.5 and a fraction of
    // 0.5 draw at 0.25. The save and restore around it keep the change from the caller.
    painter->setOpacity(painter->opacity() * fraction);
    painter->drawImage(rect, image, fromRect.isEmpty() ? QRectF(image.rect()) : fromRect);
    painter->restore();
}

void VLDrawImageAtPoint(QPainter *painter, const QImage &image, QPointF point, const QRectF &fromRect,
                        QPainter::CompositionMode operation, double fraction)
{
    // A whole image is sized in device-independent units, so 64 by 64 pixels at a ratio of 2 cover
    // 32 by 32. A given source part lends its own size unchanged.
    const QSizeF size = fromRect.isEmpty() ? image.deviceIndependentSize() : fromRect.size();
    VLDrawImageInRect(painter, image, QRectF(point, size), fromRect, operation, fraction);
}
