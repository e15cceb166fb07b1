#pragma once

#include "TSCLICbor.h"

#include <cstddef>
#include <optional>
#include <string>

// tsdiff's end of the connection's framing: each message is a four-byte
// big-endian length and then that many bytes of one CBOR map. Bytes are fed
// as they come and whole messages taken out; a length beyond the limit or
// bytes that are no CBOR map make the stream bad, and the connection is then
// dropped. One per connection; the thread that owns the socket.
class TSCLIMessageStream
{
public:
    // The application's own bound, far above any message it sends the tool.
    static constexpr std::size_t MaximumMessageLength = 256 * 1024 * 1024;

    static std::string frame(const TSCLICborValue &message);

    void append(const char *bytes, std::size_t count);
    // The next whole message; nullopt when none is complete yet or the stream is bad.
    std::optional<TSCLICborValue> takeMessage();
    bool isBad() const { return m_bad; }

private:
    std::string m_buffer;
    // Bytes at the front of the buffer that belong to messages already taken.
    std::size_t m_taken = 0;
    bool m_bad = false;
};
