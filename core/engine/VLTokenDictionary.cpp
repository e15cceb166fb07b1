#include "VLTokenDictionary.h"

#include "VLMemoryAdvice.h"

#include <QRandomGenerator>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace {

// The position is taken from the upper half of the hash, which the slot
// keeps, so the table stops growing at 2^32 slots.
constexpr int kMaximumSlotBits = 32;
// 16 slots: a word block of a few tokens needs no more.
constexpr int kMinimumSlotBits = 4;

// The 128-bit product folded to 64 bits: the mixing step of the wyhash family
// of hashes, one multiplication for 16 bytes of text.
inline std::uint64_t foldedProduct(std::uint64_t a, std::uint64_t b)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

inline std::uint64_t load64(const unsigned char *bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

inline std::uint64_t load32(const unsigned char *bytes)
{
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

inline std::uint64_t load16(const unsigned char *bytes)
{
    std::uint16_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Odd constants with about half of their bits set, from the wyhash family.
constexpr std::uint64_t kPrime0 = 0xa0761d6478bd642fu;
constexpr std::uint64_t kPrime1 = 0xe7037ed1a0b428dbu;
constexpr std::uint64_t kPrime2 = 0x8ebc6af09c88c6e3u;

// Sizes the table so that the expected texts fill at most half of it.
int slotBitsFor(std::size_t expectedDistinctCount)
{
    const std::size_t wanted = std::max<std::size_t>(2 * expectedDistinctCount, std::size_t{1} << kMinimumSlotBits);
    return std::min(kMaximumSlotBits, static_cast<int>(std::bit_width(wanted - 1)));
}

// A seed of the process, as QHash has one: numbers never depend on it, but a
// text made to collide under one fixed hash cannot slow every run down.
std::uint64_t processSeed()
{
    static const std::uint64_t seed = QRandomGenerator::system()->generate64();
    return seed;
}

// An empty table of 2^bits slots.
std::vector<std::uint64_t> emptyTable(int bits)
{
    const std::size_t size = std::size_t{1} << bits;
    std::vector<std::uint64_t> table;
    table.reserve(size);
    VLAdviseHugePages(table.data(), size * sizeof(std::uint64_t));
    table.resize(size, 0);
    return table;
}

} // namespace

VLTokenDictionary::VLTokenDictionary(std::size_t expectedDistinctCount)
    : m_seed(processSeed())
{
    const int bits = slotBitsFor(expectedDistinctCount);
    m_slots = emptyTable(bits);
    m_shift = 64 - bits;
}

void VLTokenDictionary::reserve(std::size_t expectedDistinctCount)
{
    const int bits = slotBitsFor(expectedDistinctCount);
    if (m_entries.empty() && bits > 64 - m_shift) {
        m_slots = emptyTable(bits);
        m_shift = 64 - bits;
    }
    while (64 - m_shift < bits)
        grow();
    reserveEntries(expectedDistinctCount);
}

void VLTokenDictionary::reserveEntries(std::size_t maximumDistinctCount)
{
    if (maximumDistinctCount <= m_entries.capacity())
        return;
    m_entries.reserve(maximumDistinctCount);
    m_occurrences.reserve(maximumDistinctCount);
    VLAdviseHugePages(m_entries.data(), maximumDistinctCount * sizeof(std::uint32_t));
    VLAdviseHugePages(m_occurrences.data(), maximumDistinctCount * sizeof(VLTokenOccurrence));
}

std::uint64_t VLTokenDictionary::hashText(QStringView text) const
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.utf16());
    std::size_t count = static_cast<std::size_t>(text.size()) * sizeof(char16_t);
    std::uint64_t state = m_seed ^ foldedProduct(count ^ kPrime0, kPrime1);
    for (; count > 16; count -= 16, bytes += 16)
        state = foldedProduct(load64(bytes) ^ kPrime1, load64(bytes + 8) ^ state);
    // The last 1 to 16 bytes (a whole number of units), read as two words
    // that may overlap: no read goes past the text.
    std::uint64_t low = 0, high = 0;
    if (count > 8) {
        low = load64(bytes);
        high = load64(bytes + count - 8);
    } else if (count >= 4) {
        low = load32(bytes);
        high = load32(bytes + count - 4);
    } else if (count > 0) {
        low = load16(bytes);
    }
    return foldedProduct(foldedProduct(low ^ kPrime1, high ^ state) ^ kPrime2, text.size() ^ kPrime0);
}

VLTokenNumber VLTokenDictionary::insert(std::size_t position, std::uint64_t hash, std::size_t reference, bool blank,
                                        bool sideA)
{
    if (reference > kMaximumReference)
        throw std::length_error("VLTokenDictionary: more than 2^31 tokens");
    const auto number = static_cast<VLTokenNumber>(m_entries.size());
    if (blank && !m_blankSeen) {
        m_blankNumber = number;
        m_blankSeen = true;
    }
    m_entries.push_back(static_cast<std::uint32_t>(reference << 1) | (blank ? 1u : 0u));
    m_occurrences.push_back(sideA ? VLTokenOccurrence{1, 0} : VLTokenOccurrence{0, 1});
    m_slots[position] = (hash & kTagMask) | (number + 1);
    return blank ? VLTokenHashBlankMarker : number;
}

VLTokenNumber VLTokenDictionary::countAgain(std::size_t index, bool blankEntry, bool blank, bool sideA)
{
    const VLTokenNumber number = blankEntry ? m_blankNumber : static_cast<VLTokenNumber>(index);
    VLTokenOccurrence &occurrence = m_occurrences[number];
    ++(sideA ? occurrence.countA : occurrence.countB);
    return blank ? VLTokenHashBlankMarker : number;
}

void VLTokenDictionary::grow()
{
    const int bits = 64 - m_shift + 1;
    if (bits > kMaximumSlotBits)
        throw std::length_error("VLTokenDictionary: more than 2^31 distinct texts");
    std::vector<std::uint64_t> table = emptyTable(bits);
    const std::size_t mask = table.size() - 1;
    const int shift = 64 - bits;
    for (const std::uint64_t slot : m_slots) {
        if (slot == 0)
            continue;
        std::size_t position = slot >> shift;
        while (table[position] != 0)
            position = (position + 1) & mask;
        table[position] = slot;
    }
    m_slots = std::move(table);
    m_shift = shift;
}

void VLTokenDictionary::moveCountsInto(VLTokenHashResult &result)
{
    result.distinctCount = static_cast<VLTokenNumber>(m_entries.size());
    result.blankNumber = m_blankNumber;
    result.occurrences = std::move(m_occurrences);
    m_occurrences.clear();
    m_entries.clear();
    m_slots = emptyTable(kMinimumSlotBits);
    m_shift = 64 - kMinimumSlotBits;
    m_blankSeen = false;
    m_blankNumber = 0;
}
