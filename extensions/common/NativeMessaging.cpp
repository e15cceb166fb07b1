#include "NativeMessaging.h"

#include <QIODevice>
#include <QJsonDocument>

#include <cstring>

namespace NativeMessaging {

namespace {

    // Reads exactly count bytes, waiting for each; fewer only at the end of
    // input. A file's or a pipe's read waits by itself; a socket is waited for.
    QByteArray readExactlyFrom(QIODevice &input, qint64 count)
    {
        QByteArray bytes;
        bytes.reserve(count);
        while (bytes.size() < count) {
            if (input.bytesAvailable() <= 0)
                input.waitForReadyRead(-1);
            const QByteArray more = input.read(count - bytes.size());
            if (more.isEmpty())
                break;
            bytes.append(more);
        }
        return bytes;
    }

} // namespace

Frame readFrame(QIODevice &input)
{
    const QByteArray header = readExactlyFrom(input, sizeof(quint32));
    if (header.isEmpty())
        return {ReadStatus::EndOfInput, {}};
    if (header.size() < qsizetype(sizeof(quint32)))
        return {ReadStatus::Truncated, {}};
    quint32 length = 0;
    std::memcpy(&length, header.constData(), sizeof length);
    if (length > MaximumMessageLength)
        return {ReadStatus::TooLong, {}};
    QByteArray payload = readExactlyFrom(input, length);
    if (payload.size() < qsizetype(length))
        return {ReadStatus::Truncated, {}};
    return {ReadStatus::Message, payload};
}

QByteArray frame(const QJsonObject &message)
{
    const QByteArray payload = QJsonDocument(message).toJson(QJsonDocument::Compact);
    const quint32 length = quint32(payload.size());
    QByteArray bytes(sizeof length, Qt::Uninitialized);
    std::memcpy(bytes.data(), &length, sizeof length);
    return bytes + payload;
}

} // namespace NativeMessaging
