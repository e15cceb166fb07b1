#pragma once

#include "VLLineRangeTable.h"
#include "VLRange.h"

#include <QStringView>

#include <cstdint>
#include <vector>

// How stored lines become the lines a layout shows. A line whose terminator
// is folded joins the next one into one display line; without folded text
// every stored line is a display line of its own and no table is kept. Built
// by the layout manager from the storage's line table and its folded ranges;
// main thread only.
class VLDisplayLineMap
{
public:
    // folded: the folded character ranges, sorted and not touching.
    void rebuild(QStringView string, const VLLineRangeTable &lines, std::vector<VLRange> folded);

    std::int64_t count() const;
    bool hasFolds() const { return !m_folded.empty(); }
    const std::vector<VLRange> &foldedRanges() const { return m_folded; }

    // The stored lines first ... last that display line shows.
    std::int64_t firstStoredLine(std::int64_t displayLine) const;
    std::int64_t lastStoredLine(std::int64_t displayLine) const;
    std::int64_t displayLineForStoredLine(std::int64_t storedLine) const;

    // The folded ranges that meet range, as indexes [first, last) into foldedRanges().
    std::pair<std::size_t, std::size_t> foldedRangesIn(VLRange range) const;
    bool isFolded(VLInteger index) const;

private:
    std::int64_t m_storedLineCount = 0;
    std::vector<VLRange> m_folded;
    std::vector<std::int64_t> m_firstStoredLines; // empty without folds
};
