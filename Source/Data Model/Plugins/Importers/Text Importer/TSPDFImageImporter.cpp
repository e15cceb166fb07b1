#include "TSPDFImageImporter.h"

#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSImageSizeLimit.h"
#include "TSProcessingRequest.h"

#include <QPdfDocument>

#include <cmath>
#include <optional>

namespace {

// Page 1, rendered; a null image when the page has no area (or would exceed
// the image size limit); nothing when the file is no readable PDF.
std::optional<QImage> firstPageImage(const QString &path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return std::nullopt;
    // QtPdf reports the crop box turned by the page's rotation, and renders
    // the page turned the same way.
    const QSize size = TSPDFImageImporter::pixelSizeForPageSize(document.pagePointSize(0));
    if (size.isEmpty() || size.width() > TSMaximumImagePixelsPerSide || size.height() > TSMaximumImagePixelsPerSide)
        return QImage();
    QImage image = document.render(0, size);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QSize TSPDFImageImporter::pixelSizeForPageSize(const QSizeF &pageSize)
{
    const auto twiceFloor = [](qreal points) { return 2 * int(std::floor(float(points))); };
    return {twiceFloor(pageSize.width()), twiceFloor(pageSize.height())};
}

void TSPDFImageImporter::importURL(const QUrl &url, const QVariant &)
{
    const std::shared_ptr<TSProcessingRequest> request = reportImportStarted(1.0);
    if (!request)
        return;
    std::optional<QImage> image;
    if (request->dataType() == TSDataTypeCoreImage && url.isLocalFile())
        image = firstPageImage(url.toLocalFile());
    reportImportEnded(request, image ? std::make_shared<TSCoreImageRep>(*image) : nullptr);
}
