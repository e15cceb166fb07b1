#pragma once

#include <QString>

#include <optional>

// Turns JSON text into its normal form: pretty-printed with two spaces of
// indentation, members sorted by key (UTF-16 order; of repeated keys the
// last counts), "key": value, slashes and non-ASCII characters written as
// they are. It reads JSON5 as well (comments, trailing commas, single-quoted
// strings, unquoted keys, hexadecimal numbers, leading or trailing decimal
// points, explicit plus signs) and top-level fragments ("text", 12).
// Numbers keep their written form where JSON allows it. Reentrant.
class TSJSONNormalizer
{
public:
    TSJSONNormalizer() = delete;

    // Nothing when the text is not JSON or JSON5, nests deeper than
    // MaximumDepth, or holds a value JSON cannot write (Infinity, NaN).
    static std::optional<QString> normalizedJSON(const QString &text);
    // The same between a leading and a trailing line feed: the form the text
    // views show, made as one string so that a large document is not copied
    // again for them.
    static std::optional<QString> normalizedJSONBetweenLineFeeds(const QString &text);

    // Deep enough for any real document, shallow enough for the reader's stack.
    static constexpr int MaximumDepth = 512;
};
