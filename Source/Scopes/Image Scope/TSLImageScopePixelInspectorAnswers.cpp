/*
 * Answers the pixel inspector's questions about a point, a colour space, alpha and the difference
 * of two colours. The functions keep no state and can be called in any order; missing input leads
 * to a defined fallback, such as an empty colour space or a dash.
 */
#include "TSLImageScopePixelInspectorAnswers.h"

#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSFile.h"
#include "TSResource.h"
#include "UTType.h"

#include <cmath>

bool TSLInspectorInsideGrown(const QRectF &content, QPointF point)
{
    // A point accepted here can lie up to one unit outside the content, so its image point may
    // fall just off the rows.
    return content.adjusted(-1, -1, 1, 1).contains(point);
}

QPointF TSLInspectorTopLeftImagePoint(const TSLCIImage &image, QPointF point)
{
    const QRectF extent = image.extent();
    // Flips y within the extent: for an extent at (10, 20) sized 100 by 50, the point (10, 70)
    // becomes (0, 0).
    return QPointF(point.x() - extent.x(), extent.y() + extent.height() - point.y());
}

bool TSLInspectorMapLoneImage(const TSLCIImage &image, const QRectF &content, QPointF point, QPointF *imagePoint,
                              bool *isInside)
{
    *isInside = TSLInspectorInsideGrown(content.isNull() ? image.extent() : content, point);
    *imagePoint = TSLInspectorTopLeftImagePoint(image, point + image.extent().topLeft());
    return true;
}

PLColorSpace TSLInspectorNativeSpace(const TSLCIImage &image)
{
    return image.isNull() ? PLColorSpace() : PLColorSpace::fromQColorSpace(image.colorSpace());
}

bool TSLInspectorHasAlpha(const std::shared_ptr<TSFile> &file)
{
    if (!file)
        return true;
    const auto rep = std::dynamic_pointer_cast<TSCoreImageRep>(
        file->dataForDataTypeIfPresent(TSDataTypeCoreImage).value<std::shared_ptr<TSDataRep>>());
    // Only a known answer from the image counts; otherwise the file type decides below.
    if (rep && rep->sourceHasAlphaKnown())
        return rep->sourceHasAlpha();
    const auto resource = file->resource();
    if (!resource)
        return true;
    const QString identifier = resource->UTI();
    // The file extension is consulted only if the resource gives no type identifier.
    const UTType type = identifier.isEmpty() ? UTType::typeWithFilenameExtension(resource->fileExtension())
                                             : UTType::typeWithIdentifier(identifier);
    return !type.conformsToIdentifier(QStringLiteral("public.jpeg"));
}

QString TSLInspectorDeltaText(const std::optional<PLColor> &colorA, const std::optional<PLColor> &colorB,
                              bool includeAlpha)
{
    if (!colorA || !colorB || colorA->isNull() || colorB->isNull())
        return QStringLiteral("Delta: —");
    // A colour that cannot be converted is compared as it is.
    const PLColor a = colorA->convertedTo(PLColorSpace::sRGB()).value_or(*colorA);
    const PLColor b = colorB->convertedTo(PLColorSpace::sRGB()).value_or(*colorB);
    const double dR = std::abs(a.red() - b.red());
    const double dG = std::abs(a.green() - b.green());
    const double dB = std::abs(a.blue() - b.blue());
    const double dA = std::abs(a.alpha() - b.alpha());
    // Differences of 0.3 in red and 0.4 in green give a distance of 0.5. Alpha enters the sum only
    // when it is also printed.
    double sum = dR * dR + dG * dG + dB * dB;
    if (includeAlpha)
        sum += dA * dA;
    const double distance = std::sqrt(sum);
    if (includeAlpha)
        return QString::asprintf("Delta abs (sRGB): R %.3f  G %.3f  B %.3f  A %.3f | Delta euclidean: %.3f", dR, dG, dB,
                                 dA, distance);
    return QString::asprintf("Delta abs (sRGB): R %.3f  G %.3f  B %.3f | Delta euclidean: %.3f", dR, dG, dB, distance);
}
