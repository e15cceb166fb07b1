/*
 * Turns a clipboard, drag or service call into one value holding local file URLs, decoded images
 * and non-empty texts. fromClipboard goes through fromMimeData, which gathers the parts with
 * helpers that callers can also use on their own to test a pasteboard. fromServiceItems fills the
 * same structure from maps keyed by MIME type and shares the URI list parser, but accepts several
 * images where a pasteboard yields at most one. Content that is absent or does not decode is left
 * out without an error.
 */
#include "TSLPasteboardContent.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

#include <algorithm>

static void appendFileURLsOfURIList(const QString &uriList, QList<QUrl> &fileURLs)
{
    for (const QString &line : uriList.split(u'\n')) {
        // Trimming also strips the carriage return of a CRLF line ending, which would otherwise
        // stay on the end of the URL.
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // Strict parsing makes a malformed line an invalid URL, which is skipped; the tolerant
        // mode would try to repair it.
        const QUrl url(trimmed, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            fileURLs.append(url);
    }
}

QList<QUrl> TSLPasteboardContent::fileURLsOfPasteboard(const QMimeData *data)
{
    QList<QUrl> fileURLs;
    if (data && data->hasFormat(URIListType))
        appendFileURLsOfURIList(QString::fromUtf8(data->data(URIListType)), fileURLs);
    return fileURLs;
}

QImage TSLPasteboardContent::imageOfPasteboard(const QMimeData *data)
{
    if (!data)
        return QImage();
    // The clipboard hands over its pictures already decoded.
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull())
            return image;
    }
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    // Formats are tried in the order the source lists them and the first that decodes wins; a
    // failed one passes on to the next.
    for (const QString &format : data->formats()) {
        if (!format.startsWith(QLatin1String("image/")) || !readable.contains(format.toLatin1()))
            continue;
        const QImage image = QImage::fromData(data->data(format));
        if (!image.isNull())
            return image;
    }
    return QImage();
}

// Not QMimeData::hasText(), which also answers yes for a list of URLs.
bool TSLPasteboardContent::hasPlainString(const QMimeData *data)
{
    if (!data)
        return false;
    const QStringList formats = data->formats();
    return std::any_of(formats.begin(), formats.end(), [](const QString &format) {
        // The semicolon lets parameters follow, as in text/plain;charset=utf-8, without matching a
        // longer subtype such as text/plainer.
        return format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;"));
    });
}

TSLPasteboardContent TSLPasteboardContent::fromMimeData(const QMimeData *data)
{
    TSLPasteboardContent content;
    content.fileURLs = fileURLsOfPasteboard(data);
    const QImage image = imageOfPasteboard(data);
    if (!image.isNull())
        content.images.append(image);
    content.hasString = hasPlainString(data);
    // hasString is false for null data, so testing it first also guards the dereference.
    if (content.hasString && !data->text().isEmpty())
        content.texts.append(data->text());
    return content;
}

TSLPasteboardContent TSLPasteboardContent::fromClipboard()
{
    return fromMimeData(QGuiApplication::clipboard()->mimeData());
}

// The format is found from the content: callers label any picture as
// image/png, whatever it holds.
static QImage serviceItemImage(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QImage::fromData(value.toByteArray());
    if (value.typeId() != QMetaType::QString)
        return QImage();
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isLocalFile())
        return QImage();
    QImageReader reader(url.toLocalFile());
    // A PNG saved with a .jpg suffix still loads, because the suffix is ignored.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

TSLPasteboardContent TSLPasteboardContent::fromServiceItems(const QList<QVariantMap> &items)
{
    TSLPasteboardContent content;
    for (const QVariantMap &item : items) {
        const QVariant uriList = item.value(URIListType);
        if (uriList.typeId() == QMetaType::QString)
            appendFileURLsOfURIList(uriList.toString(), content.fileURLs);
        const QVariant text = item.value(PlainTextType);
        if (text.typeId() == QMetaType::QString) {
            content.hasString = true;
            if (!text.toString().isEmpty())
                content.texts.append(text.toString());
        }
        // A QVariantMap iterates in key order, so image/jpeg comes before image/png, and each one
        // that decodes adds its own image.
        for (auto value = item.cbegin(); value != item.cend(); ++value) {
            if (!value.key().startsWith(QLatin1String("image/")))
                continue;
            const QImage image = serviceItemImage(*value);
            if (!image.isNull())
                content.images.append(image);
        }
    }
    return content;
}
