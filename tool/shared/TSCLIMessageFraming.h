#pragma once

#include <QByteArray>
#include <QCborMap>

#include <functional>
#include <optional>

class QCborStreamWriter;

// The framing of the tool's connection: each message is a four-byte
// big-endian length and then that many bytes of one CBOR map. A reader feeds
// the bytes as they come and takes whole messages out; a length beyond the
// limit or bytes that are no CBOR map poison the reader, and its peer is then
// dropped. One reader per connection; the thread that owns the socket.
class TSCLIMessageFraming
{
public:
    // Far above the largest changeset record and the whole history of a file
    // with a hundred thousand versions (about 30 MB), which the Git service
    // sends as one reply; stops a peer from making the other side buffer
    // without end.
    static constexpr qsizetype MaximumMessageLength = 256 * 1024 * 1024;

    static QByteArray frame(const QCborMap &message);
    // The frame of the one CBOR map the function writes: a long message goes to the wire
    // without being built as a value first.
    static QByteArray frame(const std::function<void(QCborStreamWriter &writer)> &writeMessage);

    void append(const QByteArray &bytes);
    // The next whole message; nullopt when none is complete yet or the stream is bad.
    std::optional<QCborMap> takeMessage();
    // The next whole message's bytes, for a reader that streams them: not checked to be a CBOR
    // map (the reader calls markBad when they are not); nullopt as for takeMessage.
    std::optional<QByteArray> takeFrame();
    void markBad() { m_bad = true; }
    bool isBad() const { return m_bad; }

private:
    QByteArray m_buffer;
    // Bytes at the front of the buffer that belong to messages already taken.
    qsizetype m_taken = 0;
    bool m_bad = false;
};
