/*
 * Gathers what a user or another program hands over into one value of local file URLs, images and
 * texts. One reader takes the clipboard, the other a list of maps from MIME type to value, and
 * both append to the same three lists. What cannot be used is dropped without an error, so a
 * caller learns of a useless input by finding the value empty.
 */
#include "TSLPasteboardContent.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

TSLPasteboardContent TSLPasteboardContent::fromClipboard()
{
    TSLPasteboardContent content;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return content;
    // Links to other places than local files are passed over here; if the clipboard offers them as
    // text too, they still arrive through the text step below.
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            content.fileURLs.append(url);
    }
    if (data->hasImage())
        content.images.append(qvariant_cast<QImage>(data->imageData()));
    if (data->hasText() && !data->text().isEmpty())
        content.texts.append(data->text());
    return content;
}

static void appendServiceFileURLs(const QString &uriList, QList<QUrl> &fileURLs)
{
    for (const QString &line : uriList.split(u'\n')) {
        // Trimming also takes off the carriage return left when lines end in CRLF, which would
        // otherwise become part of the URL.
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const QUrl url(trimmed, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            fileURLs.append(url);
    }
}

static QImage serviceItemImage(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QImage::fromData(value.toByteArray(), "PNG");
    // A null image stands for a value of the wrong type as well as for a failed decode, so the
    // caller needs a single isNull() test.
    if (value.typeId() != QMetaType::QString)
        return QImage();
    const QUrl url(value.toString(), QUrl::StrictMode);
    return url.isLocalFile() ? QImage(url.toLocalFile(), "PNG") : QImage();
}

TSLPasteboardContent TSLPasteboardContent::fromServiceItems(const QList<QVariantMap> &items)
{
    TSLPasteboardContent content;
    for (const QVariantMap &item : items) {
        const QVariant uriList = item.value(URIListType);
        if (uriList.typeId() == QMetaType::QString)
            appendServiceFileURLs(uriList.toString(), content.fileURLs);
        // An empty string is kept here, while fromClipboard() drops an empty text.
        const QVariant text = item.value(PlainTextType);
        if (text.typeId() == QMetaType::QString)
            content.texts.append(text.toString());
        if (item.contains(PNGType)) {
            const QImage image = serviceItemImage(item.value(PNGType));
            if (!image.isNull())
                content.images.append(image);
        }
    }
    return content;
}
