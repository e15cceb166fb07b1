#pragma once

#include <QImage>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class QMimeData;

// What a request hands over to compare, read from the clipboard, a drag or
// the items of a service call (each item a map from MIME type to value): the
// local files, the images and the texts, each in their order. A value; the
// clipboard only on the main thread.
//
// A pasteboard is read the same way for the tests of what it holds and for
// staging: files only from its URI list and only local ones; an image when
// QImage can read one of its formats; the plain text, of which an empty one
// still counts as text (a comparison can take it) though it gives no content.
struct TSLPasteboardContent
{
    static inline const QString URIListType = QStringLiteral("text/uri-list");
    static inline const QString PlainTextType = QStringLiteral("text/plain;charset=utf-8");

    QList<QUrl> fileURLs;
    QList<QImage> images;
    // The non-empty texts.
    QStringList texts;
    // Whether the pasteboard held plain text at all, an empty one included.
    bool hasString = false;

    bool isEmpty() const { return fileURLs.isEmpty() && images.isEmpty() && texts.isEmpty(); }
    // The text that stands for the pasteboard's string: its first.
    QString string() const { return texts.value(0); }

    static TSLPasteboardContent fromMimeData(const QMimeData *data);
    static TSLPasteboardContent fromClipboard();
    // A URI list is a string of URLs, one a line ("#" lines are comments);
    // only file URLs are taken. A picture (under any image/ type, read by its
    // content whatever the type says) is its bytes, or the string of its file
    // URL. Values of other types and pictures that do not decode are left out.
    static TSLPasteboardContent fromServiceItems(const QList<QVariantMap> &items);

    // The parts of a pasteboard, read as above; each reads only what it names.
    static QList<QUrl> fileURLsOfPasteboard(const QMimeData *data);
    static QImage imageOfPasteboard(const QMimeData *data);
    static bool hasPlainString(const QMimeData *data);
};
