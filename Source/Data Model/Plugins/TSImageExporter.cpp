/*
 * Encodes an image rep into the bytes of an image file. main() settles the output format from the
 * destination type in the options, takes the pixels from input object 0, writes them into memory
 * and reports the bytes as the result. A missing format, missing pixels or a failed write ends the
 * request as failed.
 */
#include "TSImageExporter.h"

#include "TSCoreImageRep.h"
#include "TSPluginProcessingRequest.h"
#include "TSPluginProcessingRequestOptions.h"
#include "UTType.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

// The option may hold a UTType itself or its identifier as text.
UTType destinationType(const QVariant &option)
{
    if (option.metaType() == QMetaType::fromType<UTType>())
        return option.value<UTType>();
    return UTType::typeWithIdentifier(option.toString());
}

} // namespace

// Matches by file name extension, in the type's own order, and the first writable one wins. Qt
// lists its formats in lower case, so an extension "PNG" is compared as "png".
QByteArray TSImageExporter::imageFormatForType(const UTType &type)
{
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    for (const QString &extension : type.filenameExtensions()) {
        const QByteArray format = extension.toLower().toLatin1();
        if (writable.contains(format))
            return format;
    }
    return {};
}

void TSImageExporter::main()
{
    const auto request = std::dynamic_pointer_cast<TSPluginProcessingRequest>(processingRequest());
    if (!request)
        return;
    // The common ending for exports that stop before anything is written.
    const auto fail = [&] {
        reportOnMainThread([&] {
            request->setProgress(100.0);
            request->setStatus(TSStatus_Failed);
        });
    };
    reportOnMainThread([&] {
        request->setProgress(1.0);
        request->setStatus(TSStatus_Processing);
    });
    // value(0) gives an invalid variant for an empty list, so a request without inputs ends up
    // with a null image instead of reading out of range.
    const auto image = std::dynamic_pointer_cast<TSCoreImageRep>(
        request->inputObjects().value(0).value<std::shared_ptr<TSDataRep>>());
    const QByteArray format = imageFormatForType(
        destinationType(request->options().value(TSPluginProcessingRequestOptionsKeyDestinationUTType)));
    if (format.isEmpty()) {
        fail();
        return;
    }
    // A missing rep becomes a null QImage, so one check covers it and a rep without pixels.
    const QImage pixels = image ? image->ciImage() : QImage();
    if (pixels.isNull()) {
        fail();
        return;
    }
    QByteArray data;
    // The buffer writes straight into data, which must outlive it and the writer.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    const bool written = writer.write(pixels);
    reportOnMainThread([&] {
        request->setProgress(100.0);
        if (written) {
            // The result is set before the status, because handlers such as TSExportWrapper read
            // it as soon as they see Finished.
            request->setResult(data);
            request->setStatus(TSStatus_Finished);
        } else {
            request->setStatus(TSStatus_Failed);
        }
    });
}
