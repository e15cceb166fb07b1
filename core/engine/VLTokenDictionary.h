#pragma once

#include "VLTokenHashResult.h"

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstring>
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
// merges two texts. The dictionary keeps no text: for each number it keeps the
// caller's reference to the token that brought it, and asks the caller for that
// token's text when a hash matches. hashText() is const and may run on several
// threads; number() is for one thread.
class VLTokenDictionary
{
public:
    // The largest token reference: one bit of an entry marks blank texts.
    static constexpr std::size_t kMaximumReference = 0x7FFFFFFF;

    // expectedDistinctCount sizes the table; it grows when more come.
    explicit VLTokenDictionary(std::size_t expectedDistinctCount = 0);

    // Makes room for expectedDistinctCount texts in all without growing.
    void reserve(std::size_t expectedDistinctCount);
    // Makes room for the entries and counts of up to maximumDistinctCount
    // texts, so that they never copy themselves; the table still starts at
    // its expected size. Pages of that room are touched only as texts come.
    void reserveEntries(std::size_t maximumDistinctCount);

    // The hash that number() takes for a text.
    std::uint64_t hashText(QStringView text) const;

    // The table reads only the upper half of a hash (the slot keeps it, and
    // a position is its top bits), so a token array can hold that half of
    // a token's hash in the place its number will take.
    static VLTokenNumber upperHalf(std::uint64_t hash) { return static_cast<VLTokenNumber>(hash >> 32); }
    static std::uint64_t hashWithUpperHalf(VLTokenNumber half) { return std::uint64_t{half} << 32; }

    // Counts one occurrence of a token on side A or B and returns what its
    // token array holds: the number of its text, or the blank marker for a
    // blank token. reference names the token; textOf(reference) must give
    // the text of every token named before, for as long as the dictionary is
    // used. Throws std::length_error when a new text comes with a reference
    // beyond kMaximumReference.
    template <typename TextOf>
    VLTokenNumber number(QStringView text, std::uint64_t hash, std::size_t reference, bool blank, bool sideA,
                         TextOf &&textOf)
    {
        if (2 * (m_entries.size() + 1) > m_slots.size())
            grow();
        const std::size_t mask = m_slots.size() - 1;
        const std::uint64_t tag = hash & kTagMask;
        for (std::size_t position = hash >> m_shift;; position = (position + 1) & mask) {
            const std::uint64_t slot = m_slots[position];
            if (slot == 0)
                return insert(position, hash, reference, blank, sideA);
            if ((slot & kTagMask) != tag)
                continue;
            const std::size_t index = (slot & kEntryMask) - 1;
            const std::uint32_t entry = m_entries[index];
            if (sameUnits(textOf(entry >> 1), text))
                return countAgain(index, (entry & 1) != 0, blank, sideA);
        }
    }

    // Asks the processor to fetch the table slot of a hash that number() will
    // look up soon: the slots of a large table are almost never cached.
    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_slots[hash >> m_shift]); }

    // How many distinct texts have been numbered so far.
    std::size_t distinctCount() const { return m_entries.size(); }

    // Hands the occurrence counts, the distinct count and the blank number to
    // the result; the dictionary is empty afterwards.
    void moveCountsInto(VLTokenHashResult &result);

private:
    static constexpr std::uint64_t kTagMask = 0xFFFFFFFF00000000u;
    static constexpr std::uint64_t kEntryMask = 0x00000000FFFFFFFFu;

    // Most words are a few units long (a source map's are one to four), for
    // which a call to memcmp costs more than comparing the units here.
    static constexpr qsizetype kUnitsComparedInline = 8;

    static bool sameUnits(QStringView a, QStringView b)
    {
        if (a.size() != b.size())
            return false;
        if (a.size() > kUnitsComparedInline)
            return std::memcmp(a.utf16(), b.utf16(), a.size() * sizeof(char16_t)) == 0;
        const char16_t *left = a.utf16();
        const char16_t *right = b.utf16();
        for (qsizetype index = 0; index < a.size(); ++index) {
            if (left[index] != right[index])
                return false;
        }
        return true;
    }

    VLTokenNumber insert(std::size_t position, std::uint64_t hash, std::size_t reference, bool blank, bool sideA);
    VLTokenNumber countAgain(std::size_t index, bool blankEntry, bool blank, bool sideA);
    void grow();

    std::uint64_t m_seed;
    // Each slot holds the upper half of the hash and the entry index plus
    // one; 0 marks an empty slot. The position of a hash is its top bits, so
    // growing the table needs no hash but the half kept in the slot.
    std::vector<std::uint64_t> m_slots;
    int m_shift = 64;
    // Per number: the reference of the token that brought it, shifted left
    // by one, with bit 0 set for a blank text.
    std::vector<std::uint32_t> m_entries;
    std::vector<VLTokenOccurrence> m_occurrences;
    VLTokenNumber m_blankNumber = 0;
    bool m_blankSeen = false;
};
