#pragma once

#include "VLTokenHashResult.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The numbering of token texts for one tokenizer run over both sides of a
// comparison: texts are numbered densely from 0 in the order they are first
// met (all of A before all of B), and the occurrences of every number are
// counted per side. A blank token carries the blank marker in the token
// array; every blank text gets a number of its own when it is first met,
// and every later blank occurrence counts at the first blank text's number.
//
// An open-addressing table keyed by a 64-bit hash of the text's UTF-16 units;
// equal hashes are confirmed by comparing the units, so a collision never
// merges two texts. The texts are views into the compared strings, which must
// outlive the dictionary. hashText() is const and may run on several threads;
// number() is for one thread.
class VLTokenDictionary
{
public:
    // expectedDistinctCount sizes the table; it grows when more come.
    explicit VLTokenDictionary(std::size_t expectedDistinctCount = 0);

    // Makes room for expectedDistinctCount texts in all without growing.
    void reserve(std::size_t expectedDistinctCount);

    // The hash that number() takes for a text. Bit 0 plays no part in the
    // lookup, so a caller may carry a flag of its own there.
    std::uint64_t hashText(const char16_t *units, std::size_t length) const;

    // Counts one occurrence of the text on side A or B and returns what its
    // token array holds: its number, or the blank marker for a blank token.
    std::uint64_t number(const char16_t *text, std::size_t length, std::uint64_t hash, bool blank, bool sideA);

    // Asks the processor to fetch the table slot of a hash that number() will
    // look up soon: the slots of a large table are almost never cached.
    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_slots[hash >> m_shift]); }

    // Hands the occurrence counts, the distinct count and the blank number to
    // the result; the dictionary is empty afterwards.
    void moveCountsInto(VLTokenHashResult &result);

private:
    struct Entry
    {
        const char16_t *text;
        std::uint64_t length : 63;
        std::uint64_t blank : 1;
    };

    std::uint64_t insert(std::size_t position, const char16_t *text, std::size_t length, std::uint64_t hash,
                         bool blank, bool sideA);
    void grow();

    std::uint64_t m_seed;
    // Each slot holds the upper half of the hash and the entry index plus
    // one; 0 marks an empty slot. The position of a hash is its top bits, so
    // growing the table needs no hash but the half kept in the slot.
    std::vector<std::uint64_t> m_slots;
    int m_shift = 64;
    std::vector<Entry> m_entries;
    std::vector<VLTokenOccurrence> m_occurrences;
    std::uint64_t m_blankNumber = 0;
    bool m_blankSeen = false;
};
