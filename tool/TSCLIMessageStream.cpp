/*
 * Turns messages into length-prefixed bytes and cuts a byte stream back into messages. append adds
 * to the buffer, and takeMessage has to be called until it gives nothing, since one append may
 * complete several messages. Once bad, the stream stays bad and ignores further bytes.
 */
#include "TSCLIMessageStream.h"

#include <cstdint>

static constexpr std::size_t kLengthSize = 4;

std::string TSCLIMessageStream::frame(const TSCLICborValue &message)
{
    const std::string body = message.toCbor();
    // A body of 300 bytes (0x12C) gets the prefix 00 00 01 2C; the prefix does not count itself.
    const auto length = std::uint32_t(body.size());
    std::string framed{char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    return framed + body;
}

void TSCLIMessageStream::append(const char *bytes, std::size_t count)
{
    if (m_bad)
        return;
    // Taken messages leave their bytes at the front until the rest is worth moving.
    if (m_taken > 0 && m_taken >= m_buffer.size() / 2) {
        m_buffer.erase(0, m_taken);
        m_taken = 0;
    }
    m_buffer.append(bytes, count);
}

std::optional<TSCLICborValue> TSCLIMessageStream::takeMessage()
{
    const std::size_t available = m_buffer.size() - m_taken;
    if (m_bad || available < kLengthSize)
        return std::nullopt;
    const auto *start = reinterpret_cast<const unsigned char *>(m_buffer.data() + m_taken);
    const std::size_t length
        = std::size_t(start[0]) << 24 | std::size_t(start[1]) << 16 | std::size_t(start[2]) << 8 | start[3];
    // Tested before the body is complete, so an oversized length is refused at once instead of
    // filling the buffer.
    if (length > MaximumMessageLength) {
        m_bad = true;
        return std::nullopt;
    }
    if (available < kLengthSize + length)
        return std::nullopt;
    auto message = TSCLICborValue::fromCbor(std::string_view(m_buffer).substr(m_taken + kLengthSize, length));
    m_taken += kLengthSize + length;
    if (!message || !message->isMap()) {
        m_bad = true;
        return std::nullopt;
    }
    return message;
}
