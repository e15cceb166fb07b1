/*
 * Builds the data a file carries while it is dragged off the shelf, and reads the shelf's GUID
 * back from a drag. mimeDataForFile puts in the GUID first, then the URL of a private copy made by
 * exportedCopyURL under the name from exportedFileName, and then text or an image for a dynamic
 * resource. A part that cannot be made is left out and the others still travel.
 */
#include "TSLFileShelfPasteboard.h"

#include "PLPrivateTemporaryDirectory.h"
#include "PLTemporaryCopy.h"
#include "TSFile.h"
#include "TSResource.h"
#include "UTType.h"

#include <QFile>
#include <QImage>
#include <QMimeData>

namespace TSLFileShelfPasteboard {

QString exportedFileName(const TSResource &resource, const QString &typeIdentifier)
{
    QString name = resource.displayName();
    // A name is one path component here; a slash would make folders.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // "src/a.txt" has become "src_a.txt" by now. An empty name, "." and ".." cannot name a file in
    // a folder, so they get the fallback name.
    if (!name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral(".."))
        return name;
    const QString extension = UTType::typeWithIdentifier(typeIdentifier).preferredFilenameExtension();
    return extension.isEmpty() ? FallbackFileName : FallbackFileName + QLatin1Char('.') + extension;
}

QUrl exportedCopyURL(TSResource &resource, PLError *error)
{
    const QString source = resource.dataURL().toLocalFile();
    if (source.isEmpty())
        return {};
    // The unique folder keeps copies of files with the same name apart without changing the name
    // the target sees.
    const QString name = PLPrivateTemporaryDirectory::globallyUniqueString() + QLatin1Char('/')
        + exportedFileName(resource, resource.UTI());
    const QString copy = PLTemporaryCopy::linkOrCopy(source, name, error);
    return copy.isEmpty() ? QUrl() : QUrl::fromLocalFile(copy);
}

QMimeData *mimeDataForFile(const std::shared_ptr<TSFile> &file)
{
    const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
    const QString typeIdentifier = resource ? resource->UTI() : QString();
    // Tested before the data is allocated, so the null return leaves nothing to free. Otherwise
    // the caller owns the result.
    if (typeIdentifier.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(ShelfItemType, file->GUID().toUtf8());
    PLError error;
    const QUrl copy = exportedCopyURL(*resource, &error);
    if (copy.isValid())
        data->setUrls({copy});
    else
        qWarning("The shelf file could not be copied for the drag: %s", qPrintable(error.localizedDescription()));
    if (resource->isDynamicResource()) {
        const UTType type = UTType::typeWithIdentifier(typeIdentifier);
        const QString path = resource->dataURL().toLocalFile();
        if (type.conformsToType(UTType::text())) {
            QFile content(path);
            if (content.open(QIODevice::ReadOnly))
                data->setText(QString::fromUtf8(content.readAll()));
        } else if (type.conformsToType(UTType::image())) {
            const QImage image(path);
            // A picture that cannot be decoded is left out.
            if (!image.isNull())
                data->setImageData(image);
        }
    }
    return data;
}

QString shelfItemGUID(const QMimeData *data)
{
    return data && data->hasFormat(ShelfItemType) ? QString::fromUtf8(data->data(ShelfItemType)) : QString();
}

} // namespace TSLFileShelfPasteboard
