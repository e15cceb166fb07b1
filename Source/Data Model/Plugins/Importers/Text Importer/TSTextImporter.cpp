#include "TSTextImporter.h"

#include "TSDataType.h"
#include "TSJSONNormalizer.h"
#include "TSLAnalytics.h"
#include "TSNormalizedPlainTextRep.h"
#include "TSPlainTextRep.h"
#include "TSProcessingRequest.h"
#include "TSTextFileReader.h"
#include "VLSharedSubstring.h"

#include <QtGlobal>

namespace {

TSTextFilterPtr textFilterOfDocument(const QObject *document)
{
    if (!document)
        return nullptr;
    return document->property(TSTextImporter::TextFilterPropertyName).value<TSTextFilterPtr>();
}

QVariant dataRepValue(const std::shared_ptr<TSDataRep> &rep)
{
    return QVariant::fromValue(rep);
}

bool looksLikeJSON(const QString &text)
{
    return text.startsWith(u'{') || text.startsWith(u'[');
}

// The pretty-printed form of JSON text; null when the text is not JSON. Made
// in the text views' form when no filter changes it, with its lines counted
// here rather than on the main thread, as the plain text's are.
std::shared_ptr<TSNormalizedPlainTextRep> normalizedRep(const QString &text, const TSTextFilterPtr &filter)
{
    const std::optional<QString> mutated = TSJSONNormalizer::normalizedJSONBetweenLineFeeds(text);
    if (!mutated)
        return nullptr;
    const TSStringEncoding utf8 = TSStringEncoding::fromIANACharSetName("UTF-8");
    if (filter)
        return TSNormalizedPlainTextRep::plainTextRepWithString(VLSharedSubstring(*mutated, 1, mutated->size() - 2),
                                                                filter, utf8);
    auto rep = TSNormalizedPlainTextRep::plainTextRepWithMutatedString(*mutated, utf8);
    rep->countLinesOfMutatedText();
    return rep;
}

} // namespace

bool TSTextImporter::cancelCheck()
{
    if (!isCancelled())
        return false;
    if (const std::shared_ptr<TSProcessingRequest> request = processingRequest()) {
        reportOnMainThread([&] {
            request->setProgress(1.0);
            request->setError(PLError::userCancelled());
            request->setStatus(TSStatus_Failed);
        });
    }
    return true;
}

void TSTextImporter::importURL(const QUrl &url, const QVariant &)
{
    const std::shared_ptr<TSProcessingRequest> request = processingRequest();
    if (!request)
        return;
    const TSTextFilterPtr filter = textFilterOfDocument(request->document());
    if (url.isLocalFile() && url.toLocalFile() == NullDevicePath) {
        const auto empty = TSPlainTextRep::plainTextRepWithString(QString(), nullptr,
                                                                  TSStringEncoding::fromIANACharSetName("ISO-8859-1"));
        reportOnMainThread([&] {
            request->setProgress(1.0);
            request->setResult(dataRepValue(empty));
            request->setStatus(TSStatus_Finished);
        });
        return;
    }
    // Not waited for: at launch the main thread is still making the window,
    // and the file is read and its lines counted meanwhile.
    reportOnMainThreadWithoutWaiting([request] {
        request->setStatus(TSStatus_Processing);
        request->setProgress(0);
    });
    if (cancelCheck())
        return;
    if (!TSEqualDataTypes(request->dataType(), TSDataTypeTextPlain)
        && !TSEqualDataTypes(request->dataType(), TSDataTypeTextNormalized))
        return;

    // Only local files are read: resources are files, and a URL handed in
    // from elsewhere must not make the importer fetch from the network.
    // A comparison closed while its file is read stops the read.
    const TSTextFileReading reading = url.isLocalFile()
        ? TSTextFileReader::readFileAtPath(url.toLocalFile(), [this] { return isCancelled(); })
        : TSTextFileReading();
    if (cancelCheck())
        return;
    PLError error = reading.error;
    std::shared_ptr<TSPlainTextRep> plain;
    if (!filter && !reading.mutatedString.isNull()) {
        plain = TSPlainTextRep::plainTextRepWithMutatedString(reading.mutatedString, reading.encoding);
        // Here rather than on the main thread, where the pane takes the text,
        // unless a reading made ahead counted them already.
        if (reading.mutatedLineRanges)
            plain->adoptLineRangesOfMutatedText(std::move(*reading.mutatedLineRanges));
        else
            plain->countLinesOfMutatedText();
    } else if (reading.hasString())
        plain = TSPlainTextRep::plainTextRepWithString(reading.string, filter, reading.encoding, &error);
    if (!plain) {
        if (!error.isNull()) {
            qCritical("%p %s %s", static_cast<void *>(this), "importURL", qPrintable(error.localizedDescription()));
            TSLAnalytics::sharedAnalytics().captureError(error);
        }
        reportOnMainThread([&] {
            if (!error.isNull())
                request->setError(error);
            request->setProgress(1.0);
            request->setStatus(TSStatus_Failed);
        });
        return;
    }
    if (cancelCheck())
        return;
    const bool utf8 = reading.encoding == TSStringEncoding::fromIANACharSetName("UTF-8");
    plain->setHasUTF8BOM(utf8 && reading.error.isNull() && reading.hasUTF8ByteOrderMark);

    QVariantMap result{{TSDataTypeTextPlain, dataRepValue(plain)}};
    if (looksLikeJSON(reading.string)) {
        if (const auto rep = normalizedRep(reading.string, filter))
            result.insert(TSDataTypeTextNormalized, dataRepValue(rep));
    }
    reportOnMainThread([&] {
        request->setProgress(1.0);
        request->setResult(result);
        request->setStatus(TSStatus_Finished);
    });
}
