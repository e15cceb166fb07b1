#pragma once

#include <QByteArray>
#include <QJsonObject>

class QIODevice;

// The browsers' native-messaging frames: each message is UTF-8 JSON after
// its length in four bytes of the machine's byte order. Any thread.
namespace NativeMessaging {

// Larger messages are refused: no page text we compare comes near it.
constexpr quint32 MaximumMessageLength = 32u * 1024u * 1024u;

enum class ReadStatus {
    Message,
    // The input ended between messages.
    EndOfInput,
    // The length is above the maximum; what follows cannot be read in step any more.
    TooLong,
    // The input ended inside a message.
    Truncated,
};

struct Frame
{
    ReadStatus status;
    QByteArray payload;
};

// Reads one frame, waiting for its bytes.
Frame readFrame(QIODevice &input);
QByteArray frame(const QJsonObject &message);

} // namespace NativeMessaging
