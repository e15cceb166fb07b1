#pragma once

#include <QImage>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

// What a request hands over to compare, read from the clipboard or from the
// items of a service call (each item a map from MIME type to value): the
// local files, the images and the texts, each in their order. A value;
// the clipboard only on the main thread.
struct TSLPasteboardContent
{
    static inline const QString URIListType = QStringLiteral("text/uri-list");
    static inline const QString PlainTextType = QStringLiteral("text/plain;charset=utf-8");
    static inline const QString PNGType = QStringLiteral("image/png");

    QList<QUrl> fileURLs;
    QList<QImage> images;
    QStringList texts;

    bool isEmpty() const { return fileURLs.isEmpty() && images.isEmpty() && texts.isEmpty(); }

    static TSLPasteboardContent fromClipboard();
    // A URI list is a string of URLs, one a line ("#" lines are comments);
    // only file URLs are taken. A PNG is its bytes, or the string of its file
    // URL. Values of other types and pictures that do not decode are left out.
    static TSLPasteboardContent fromServiceItems(const QList<QVariantMap> &items);
};
