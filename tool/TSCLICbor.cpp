/*
 * Turns a value tree into CBOR bytes and reads such bytes back. Encoding walks the tree
 * recursively and appends to one string, each item as a head followed by its content. Decoding
 * moves one cursor through a view of the input; a failure at any depth returns nullopt through all
 * the levels above it, so no partly read value gets out.
 */
#include "TSCLICbor.h"

namespace {

// The kind of an item, held in the top three bits of its first byte. Inside TSCLICborValue the
// plain names Array and Map mean its container types, so encodeInto has to write MajorType::Array
// and MajorType::Map.
enum MajorType : unsigned {
    UnsignedInteger = 0,
    NegativeInteger = 1,
    ByteString = 2,
    TextString = 3,
    Array = 4,
    Map = 5,
    Simple = 7
};
// Whole first bytes: major type 7 gives 0xe0, and the simple values 20 to 23 in the low five bits
// make 0xf4 to 0xf7.
constexpr unsigned char FalseByte = 0xf4, TrueByte = 0xf5, NullByte = 0xf6, UndefinedByte = 0xf7;
// Far deeper than any record nests (a changeset's file is six levels down);
// stops a hostile peer from exhausting the stack.
constexpr int MaximumDepth = 32;

// Writes the major type and the argument in the fewest bytes. An unsigned 500 is above 0xff but
// fits in two bytes, so it takes additional 25 and becomes 0x19 0x01 0xf4.
void appendHead(std::string &out, unsigned major, std::uint64_t argument)
{
    const auto initial = char(major << 5);
    if (argument < 24) {
        out += char(initial | char(argument));
        return;
    }
    int length = 8;
    char additional = 27;
    if (argument <= 0xff)
        length = 1, additional = 24;
    else if (argument <= 0xffff)
        length = 2, additional = 25;
    else if (argument <= 0xffffffffULL)
        length = 4, additional = 26;
    out += char(initial | additional);
    // Highest byte first, as CBOR requires: for a length of 2 the shifts are 8 and 0.
    for (int shift = (length - 1) * 8; shift >= 0; shift -= 8)
        out += char((argument >> shift) & 0xff);
}

// Reads from a view without copying it, so the input has to outlive the decoder. The position
// never passes the end, because each read is checked first; the subtractions from m_bytes.size()
// rely on that.
class Decoder
{
public:
    explicit Decoder(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    bool atEnd() const { return m_position == m_bytes.size(); }

    std::optional<TSCLICborValue> decode(int depth)
    {
        // The outermost value has depth 0, so values at depth 32 are still read and those at 33
        // are refused.
        if (depth > MaximumDepth || atEnd())
            return std::nullopt;
        // The cast keeps a byte of 0x80 or more from becoming negative, which would spoil the
        // shift below.
        const auto initial = static_cast<unsigned char>(m_bytes[m_position++]);
        const unsigned major = initial >> 5;
        // Handled before readArgument, because the low five bits are not a length or count here.
        // Floats share this major type and end in the default case.
        if (major == Simple) {
            switch (initial) {
            case FalseByte:
                return TSCLICborValue::boolean(false);
            case TrueByte:
                return TSCLICborValue::boolean(true);
            case NullByte:
                return TSCLICborValue::null();
            case UndefinedByte:
                return TSCLICborValue();
            default:
                return std::nullopt;
            }
        }
        std::uint64_t argument = 0;
        if (!readArgument(initial & 0x1f, argument))
            return std::nullopt;
        switch (major) {
        case UnsignedInteger:
            if (argument > std::uint64_t(INT64_MAX))
                return std::nullopt;
            return TSCLICborValue::integer(std::int64_t(argument));
        case NegativeInteger:
            // CBOR stores a negative number n as -1 - n, so 499 stands for -500. The largest
            // argument allowed, INT64_MAX, gives exactly INT64_MIN without overflow.
            if (argument > std::uint64_t(INT64_MAX))
                return std::nullopt;
            return TSCLICborValue::integer(-1 - std::int64_t(argument));
        case ByteString:
        case TextString: {
            // Compared with the bytes left rather than added to the position, since a huge
            // argument could wrap the sum around. Passing this test also makes the narrowing to
            // size_t lossless.
            if (argument > m_bytes.size() - m_position)
                return std::nullopt;
            std::string content(m_bytes.substr(m_position, size_t(argument)));
            m_position += size_t(argument);
            return major == ByteString ? TSCLICborValue::bytes(std::move(content))
                                       : TSCLICborValue::text(std::move(content));
        }
        case Array: {
            // Every element takes a byte at least: a count beyond the bytes left is a lie.
            if (argument > m_bytes.size() - m_position)
                return std::nullopt;
            TSCLICborValue array = TSCLICborValue::array();
            for (std::uint64_t index = 0; index < argument; ++index) {
                auto element = decode(depth + 1);
                if (!element)
                    return std::nullopt;
                array.append(std::move(*element));
            }
            return array;
        }
        case Map: {
            // An entry takes at least two bytes, one for the key and one for the value: 5 bytes
            // left allow 2 entries at most. Dividing avoids the overflow that doubling the
            // argument could cause.
            if (argument > (m_bytes.size() - m_position) / 2)
                return std::nullopt;
            TSCLICborValue map = TSCLICborValue::map();
            for (std::uint64_t index = 0; index < argument; ++index) {
                auto key = decode(depth + 1);
                if (!key || !key->isText())
                    return std::nullopt;
                auto value = decode(depth + 1);
                if (!value)
                    return std::nullopt;
                // A repeated key is not refused: both entries are kept, and value() answers with
                // the first.
                map.insert(key->toString(), std::move(*value));
            }
            return map;
        }
        default:
            // Tags and anything else no message of ours holds.
            return std::nullopt;
        }
    }

private:
    // Additional values 24 to 27 announce 1, 2, 4 or 8 bytes; 28 to 31, the indefinite length
    // among them, are refused. Longer forms than needed are accepted: 0x18 0x05 reads as 5, though
    // encoding it again gives the single byte 0x05.
    bool readArgument(unsigned additional, std::uint64_t &argument)
    {
        if (additional < 24) {
            argument = additional;
            return true;
        }
        if (additional > 27)
            return false;
        const size_t length = size_t(1) << (additional - 24);
        if (length > m_bytes.size() - m_position)
            return false;
        argument = 0;
        for (size_t index = 0; index < length; ++index)
            argument = (argument << 8) | static_cast<unsigned char>(m_bytes[m_position++]);
        return true;
    }

    std::string_view m_bytes;
    size_t m_position = 0;
};

} // namespace

TSCLICborValue TSCLICborValue::null()
{
    TSCLICborValue value;
    value.m_type = Type::Null;
    return value;
}

TSCLICborValue TSCLICborValue::boolean(bool flag)
{
    TSCLICborValue value;
    value.m_type = Type::Bool;
    value.m_integer = flag ? 1 : 0;
    return value;
}

TSCLICborValue TSCLICborValue::integer(std::int64_t number)
{
    TSCLICborValue value;
    value.m_type = Type::Integer;
    value.m_integer = number;
    return value;
}

TSCLICborValue TSCLICborValue::text(std::string utf8)
{
    TSCLICborValue value;
    value.m_type = Type::Text;
    value.m_string = std::move(utf8);
    return value;
}

TSCLICborValue TSCLICborValue::bytes(std::string bytes)
{
    TSCLICborValue value;
    value.m_type = Type::ByteString;
    value.m_string = std::move(bytes);
    return value;
}

TSCLICborValue TSCLICborValue::array(Array elements)
{
    TSCLICborValue value;
    value.m_type = Type::Array;
    value.m_array = std::move(elements);
    return value;
}

TSCLICborValue TSCLICborValue::map(Map entries)
{
    TSCLICborValue value;
    value.m_type = Type::Map;
    value.m_map = std::move(entries);
    return value;
}

const TSCLICborValue &TSCLICborValue::value(std::string_view key) const
{
    // Static, so the reference returned for a missing key stays valid after the call.
    static const TSCLICborValue undefined;
    // A value that is not a map normally has no entries here and so answers undefined. The
    // reference returned points into m_map, so a later insert may invalidate it.
    for (const auto &[entryKey, entryValue] : m_map) {
        if (entryKey == key)
            return entryValue;
    }
    return undefined;
}

void TSCLICborValue::insert(std::string key, TSCLICborValue value)
{
    m_map.emplace_back(std::move(key), std::move(value));
}

void TSCLICborValue::append(TSCLICborValue value)
{
    m_array.push_back(std::move(value));
}

void TSCLICborValue::encodeInto(std::string &out) const
{
    switch (m_type) {
    case Type::Undefined:
        out += char(UndefinedByte);
        break;
    case Type::Null:
        out += char(NullByte);
        break;
    case Type::Bool:
        out += char(m_integer ? TrueByte : FalseByte);
        break;
    case Type::Integer:
        // The argument for a negative number is -1 - n, so -500 is written as 499. Plain negation
        // would overflow for INT64_MIN.
        if (m_integer >= 0)
            appendHead(out, UnsignedInteger, std::uint64_t(m_integer));
        else
            appendHead(out, NegativeInteger, std::uint64_t(-1 - m_integer));
        break;
    case Type::ByteString:
    case Type::Text:
        // The head counts bytes, not characters, so a text beyond ASCII announces more than its
        // visible length.
        appendHead(out, m_type == Type::Text ? TextString : ByteString, m_string.size());
        out += m_string;
        break;
    case Type::Array:
        appendHead(out, MajorType::Array, m_array.size());
        for (const TSCLICborValue &element : m_array)
            element.encodeInto(out);
        break;
    case Type::Map:
        appendHead(out, MajorType::Map, m_map.size());
        for (const auto &[key, value] : m_map) {
            appendHead(out, TextString, key.size());
            out += key;
            value.encodeInto(out);
        }
        break;
    }
}

std::string TSCLICborValue::toCbor() const
{
    std::string out;
    encodeInto(out);
    return out;
}

std::optional<TSCLICborValue> TSCLICborValue::fromCbor(std::string_view bytes)
{
    Decoder decoder(bytes);
    auto value = decoder.decode(0);
    // Bytes left over after a complete value make the whole input invalid.
    if (!value || !decoder.atEnd())
        return std::nullopt;
    return value;
}
