#pragma once

#include "VLMemoryAdvice.h"
#include "VLRange.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

// The ranges of consecutive lines of a text, each beginning where the one
// before it ends: kept as the lines' boundaries, four bytes a line while the
// last end fits in 32 bits (eight beyond), instead of a location and a length
// of eight bytes each. A million-line pair of texts keeps two such tables for
// as long as it is shown. Reads like a constant array of VLRange.
class VLLineRangeTable
{
public:
    class Iterator
    {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = VLRange;
        using difference_type = std::ptrdiff_t;
        using reference = VLRange;

        Iterator() = default;
        Iterator(const VLLineRangeTable *table, std::size_t index)
            : m_table(table)
            , m_index(index)
        {
        }

        VLRange operator*() const { return (*m_table)[m_index]; }
        VLRange operator[](difference_type offset) const
        {
            return (*m_table)[std::size_t(difference_type(m_index) + offset)];
        }
        Iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_index;
            return before;
        }
        Iterator &operator--()
        {
            --m_index;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator before = *this;
            --m_index;
            return before;
        }
        Iterator &operator+=(difference_type offset)
        {
            m_index = std::size_t(difference_type(m_index) + offset);
            return *this;
        }
        Iterator &operator-=(difference_type offset) { return *this += -offset; }
        friend Iterator operator+(Iterator at, difference_type offset) { return at += offset; }
        friend Iterator operator+(difference_type offset, Iterator at) { return at += offset; }
        friend Iterator operator-(Iterator at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const Iterator &a, const Iterator &b)
        {
            return difference_type(a.m_index) - difference_type(b.m_index);
        }
        friend bool operator==(const Iterator &a, const Iterator &b) { return a.m_index == b.m_index; }
        friend std::strong_ordering operator<=>(const Iterator &a, const Iterator &b)
        {
            return a.m_index <=> b.m_index;
        }

    private:
        const VLLineRangeTable *m_table = nullptr;
        std::size_t m_index = 0;
    };

    using value_type = VLRange;
    using iterator = Iterator;
    using const_iterator = Iterator;

    VLLineRangeTable() = default;
    // Throws std::invalid_argument unless every range begins where the one
    // before it ends.
    VLLineRangeTable(const std::vector<VLRange> &consecutiveRanges);

    // A table of lineCount lines ending at end, whose first lineCount
    // boundaries (the lines' locations) fill(starts) writes, where starts is
    // an array of std::uint32_t or of VLInteger: the caller's writer serves
    // both widths, so that a large table is written in place once.
    template <typename Fill> static VLLineRangeTable withLineStarts(std::size_t lineCount, VLInteger end, Fill &&fill)
    {
        VLLineRangeTable table;
        if (lineCount == 0)
            return table;
        table.m_wide = end > VLInteger(std::numeric_limits<std::uint32_t>::max());
        if (table.m_wide)
            fillBoundaries(table.m_wideBoundaries, lineCount, end, fill);
        else
            fillBoundaries(table.m_narrowBoundaries, lineCount, end, fill);
        return table;
    }

    std::size_t size() const { return boundaryCount() == 0 ? 0 : boundaryCount() - 1; }
    bool empty() const { return size() == 0; }
    VLRange operator[](std::size_t line) const
    {
        const VLInteger begin = boundary(line);
        return {begin, boundary(line + 1) - begin};
    }
    // Throws std::out_of_range for a line beyond the table.
    VLRange at(std::size_t line) const;
    VLRange front() const { return (*this)[0]; }
    VLRange back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

    // Lines [first, last) become the consecutive lines, which begin where
    // line first did (none: the lines are gone), and the lines after them
    // move by change: an edit's lines counted again without the whole text.
    // False, changing nothing, for an empty table or no lines to replace,
    // when the new end would not fit the table's boundaries, or when the
    // lines do not join their neighbours.
    bool replaceLines(std::size_t first, std::size_t last, const std::vector<VLRange> &lines, std::int64_t change);

    friend bool operator==(const VLLineRangeTable &a, const VLLineRangeTable &b);
    friend bool operator==(const VLLineRangeTable &table, const std::vector<VLRange> &ranges);

private:
    template <typename Boundary, typename Fill>
    static void fillBoundaries(std::vector<Boundary> &boundaries, std::size_t lineCount, VLInteger end, Fill &fill)
    {
        reserveWithRoomForEdits(boundaries, lineCount + 1);
        boundaries.resize(lineCount + 1);
        fill(boundaries.data());
        boundaries.back() = Boundary(end);
    }

    // Room for count boundaries and for lines that edits put in later, so
    // that a line put in does not copy the whole table; huge pages advised.
    template <typename Boundary>
    static void reserveWithRoomForEdits(std::vector<Boundary> &boundaries, std::size_t count)
    {
        boundaries.reserve(count + count / 256 + 64);
        VLAdviseHugePages(boundaries.data(), boundaries.capacity() * sizeof(Boundary));
    }

    template <typename Boundary>
    static void spliceBoundaries(std::vector<Boundary> &boundaries, std::size_t first, std::size_t last,
                                 const std::vector<VLRange> &lines, std::int64_t change);

    std::size_t boundaryCount() const { return m_wide ? m_wideBoundaries.size() : m_narrowBoundaries.size(); }
    VLInteger boundary(std::size_t index) const
    {
        return m_wide ? m_wideBoundaries[index] : VLInteger(m_narrowBoundaries[index]);
    }

    // Line i is [boundary i, boundary i + 1); one more boundary than lines,
    // none for no lines. Only one of the two arrays is used.
    std::vector<std::uint32_t> m_narrowBoundaries;
    std::vector<VLInteger> m_wideBoundaries;
    bool m_wide = false;
};
