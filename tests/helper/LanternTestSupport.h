/*
 * Builds clipboard contents in memory for the Lantern tests, records what a drop handler asks for,
 * and waits for conditions while Qt events run. The text and file builders go through lanternItem,
 * which keys raw bytes by type name.
 */
#pragma once

#include "DropHandler.h"
#include "PasteboardItem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QUrl>

#include <functional>

// A picture of one colour in the file format.
inline QByteArray lanternPicture(QSize size, Qt::GlobalColor colour, const char *format = "PNG")
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A pasteboard item of the given types and data.
inline PasteboardItem lanternItem(std::initializer_list<std::pair<QString, QByteArray>> data)
{
    PasteboardItem item;
    for (const auto &[type, bytes] : data)
        item.dataByType.insert(type, bytes);
    return item;
}

inline PasteboardItem lanternTextItem(const QString &text)
{
    return lanternItem({{PasteboardItem::UTF8PlainTextType, text.toUtf8()}});
}

inline PasteboardItem lanternFilesItem(const QStringList &paths)
{
    QByteArray list;
    for (const QString &path : paths)
        list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    return lanternItem({{PasteboardItem::URIListType, list}});
}

// Records the requests the drop handler makes and answers each at once.
struct RecordingLanternSender
{
    QList<DropHandler::ServiceRequest> requests;
    std::function<bool(const DropHandler::ServiceRequest &)> answer
        = [](const DropHandler::ServiceRequest &) { return true; };
    bool released = false;

    // The callbacks keep a pointer to this object, so it must outlive their use by the handler.
    void install(DropHandler &handler)
    {
        handler.setSender(
            [this](const DropHandler::ServiceRequest &request, DropHandler::Reply reply) {
                // Recorded first, so whatever the reply sets off already finds the request in the
                // list.
                requests.append(request);
                reply(answer(request), QString());
            },
            [this] { released = true; });
    }
};

// Checks once more after the deadline, so a condition met by the last round of events still
// counts.
inline bool waitForLantern(const std::function<bool()> &condition, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}
