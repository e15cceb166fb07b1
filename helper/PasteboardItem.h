#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

class QMimeData;

// One item of a clipboard or a drag: its data by MIME type. Qt hands over a
// drag or the clipboard as one item (QMimeData); its URI list may name
// several files. Reading an item as an object follows the helper's types:
// a URL only from a URI list with file URLs, a string from plain text, an
// image from any image type. A value; any thread.
struct PasteboardItem
{
    static inline const QString URIListType = QStringLiteral("text/uri-list");
    static inline const QString UTF8PlainTextType = QStringLiteral("text/plain;charset=utf-8");
    static inline const QString PlainTextType = QStringLiteral("text/plain");
    static inline const QString PNGType = QStringLiteral("image/png");
    // Any image type, in type lists.
    static inline const QString AnyImageType = QStringLiteral("image/*");
    // An item dragged out of the application's file shelf.
    static inline const QString FileShelfItemType = QStringLiteral("app.tessellarium.FileShelfItem.GUID");

    QMap<QString, QByteArray> dataByType;

    static PasteboardItem fromMimeData(const QMimeData &data);

    // The first of the types that the item holds ("image/*" stands for any
    // image type and answers the item's own; the URI list counts only with a
    // file URL in it); empty when none.
    QString availableTypeFromArray(const QList<QString> &types) const;
    bool hasType(const QString &type) const { return !availableTypeFromArray({type}).isEmpty(); }

    // The file URLs of the URI list, in order ("#" lines are comments).
    QList<QUrl> fileURLs() const;
    // The plain text, UTF-8 preferred; none when the item holds no text.
    std::optional<QString> string() const;
    // The image in PNG form (re-encoded from another image type); none when
    // the item holds no image that decodes.
    std::optional<QByteArray> pngData() const;
};
