/*
 * Copies a QMimeData into a map of bytes by type, and answers every later question from that map
 * alone. The item therefore stays usable after the QMimeData is gone. The readers share two rules:
 * a URI list counts by its file URLs, and an image without PNG data is looked up by its type's
 * prefix.
 */
#include "PasteboardItem.h"

#include <QBuffer>
#include <QMimeData>

PasteboardItem PasteboardItem::fromMimeData(const QMimeData &data)
{
    PasteboardItem item;
    for (const QString &format : data.formats())
        item.dataByType.insert(format, data.data(format));
    return item;
}

static QString firstImageType(const QMap<QString, QByteArray> &dataByType)
{
    // QMap iterates in key order, so with "image/jpeg" and "image/bmp" present the answer is
    // "image/bmp".
    for (auto entry = dataByType.cbegin(); entry != dataByType.cend(); ++entry) {
        if (entry.key().startsWith(QLatin1String("image/")))
            return entry.key();
    }
    return {};
}

QString PasteboardItem::availableTypeFromArray(const QList<QString> &types) const
{
    // The caller's order is the preference, not the item's.
    for (const QString &type : types) {
        if (type == AnyImageType) {
            const QString image = firstImageType(dataByType);
            if (!image.isEmpty())
                return image;
        } else if (type == URIListType) {
            // A list of web links alone does not match, and the search goes on with the next type.
            if (!fileURLs().isEmpty())
                return type;
        } else if (dataByType.contains(type)) {
            return type;
        }
    }
    return {};
}

QList<QUrl> PasteboardItem::fileURLs() const
{
    QList<QUrl> urls;
    for (const QByteArray &line : dataByType.value(URIListType).split('\n')) {
        // Trimming also removes the carriage return of lines that end in CR LF.
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(trimmed, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            urls.append(url);
    }
    return urls;
}

std::optional<QString> PasteboardItem::string() const
{
    for (const QString &type : {UTF8PlainTextType, PlainTextType}) {
        // Presence decides, not content: an empty text gives an empty string, not none.
        if (dataByType.contains(type))
            return QString::fromUtf8(dataByType.value(type));
    }
    return std::nullopt;
}

std::optional<QByteArray> PasteboardItem::pngData() const
{
    if (dataByType.contains(PNGType))
        return dataByType.value(PNGType);
    const QString type = firstImageType(dataByType);
    if (type.isEmpty())
        return std::nullopt;
    const QImage image = QImage::fromData(dataByType.value(type));
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
