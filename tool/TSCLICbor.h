#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The CBOR that tsdiff's messages use, on the standard library alone: maps
// with text keys, arrays, text and byte strings, integers, booleans, null and
// undefined. The encoding is the shortest form of each head, maps keep the
// order their keys were inserted in, so a record encodes to the same bytes as
// the application's encoder gives it. Texts are held as UTF-8 bytes. A plain
// value; any thread.
class TSCLICborValue
{
public:
    enum class Type { Undefined, Null, Bool, Integer, ByteString, Text, Array, Map };
    using Array = std::vector<TSCLICborValue>;
    using Map = std::vector<std::pair<std::string, TSCLICborValue>>;

    TSCLICborValue() = default;
    static TSCLICborValue null();
    static TSCLICborValue boolean(bool value);
    static TSCLICborValue integer(std::int64_t value);
    static TSCLICborValue text(std::string utf8);
    static TSCLICborValue bytes(std::string bytes);
    static TSCLICborValue array(Array elements = {});
    static TSCLICborValue map(Map entries = {});

    Type type() const { return m_type; }
    bool isUndefined() const { return m_type == Type::Undefined; }
    bool isText() const { return m_type == Type::Text; }
    bool isInteger() const { return m_type == Type::Integer; }
    bool isMap() const { return m_type == Type::Map; }
    bool toBool() const { return m_integer != 0; }
    std::int64_t toInteger() const { return m_integer; }
    // The text's UTF-8 or the byte string's bytes; empty for any other type.
    const std::string &toString() const { return m_string; }
    const Array &elements() const { return m_array; }
    const Map &entries() const { return m_map; }

    // The value under the key of a map; undefined when there is none.
    const TSCLICborValue &value(std::string_view key) const;
    // Appends to a map (a key given twice is the caller's fault) or an array.
    void insert(std::string key, TSCLICborValue value);
    void append(TSCLICborValue value);

    std::string toCbor() const;
    // One whole value that fills the bytes exactly; nullopt for anything
    // else, including the types the messages never carry (tags, floats,
    // indefinite lengths).
    static std::optional<TSCLICborValue> fromCbor(std::string_view bytes);

    bool operator==(const TSCLICborValue &) const = default;

private:
    void encodeInto(std::string &out) const;

    Type m_type = Type::Undefined;
    std::int64_t m_integer = 0;
    std::string m_string;
    Array m_array;
    Map m_map;
};
