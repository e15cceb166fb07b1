#pragma once

#include "TSLineFoldingTextSnippetIgnoreInformation.h"
#include "VLCharacterIndexSet.h"
#include "VLRange.h"

#include <map>
#include <memory>
#include <optional>

// What one text pane hides while unchanged lines are folded: the folded
// lines, the characters they occupy (with and without the line ending that
// closes each folded run), the first character of every run (which stands
// for the run as its placeholder), and the regions the user unfolded, keyed
// by their line-number range on the pane's side. A value: a copy has its own
// sets and table, while the ignore informations in the table are shared.
// Main thread only.
class TSLineFolding
{
public:
    struct RangeOrder
    {
        bool operator()(VLRange a, VLRange b) const
        {
            return a.location != b.location ? a.location < b.location : a.length < b.length;
        }
    };
    using IgnoreInformationMap
        = std::map<VLRange, std::shared_ptr<TSLineFoldingTextSnippetIgnoreInformation>, RangeOrder>;

    // Every index set starts absent (nothing folded), the table empty.
    TSLineFolding() = default;

    const std::optional<VLCharacterIndexSet> &linesIndexSet() const { return m_linesIndexSet; }
    void setLinesIndexSet(std::optional<VLCharacterIndexSet> set) { m_linesIndexSet = std::move(set); }
    const std::optional<VLCharacterIndexSet> &charactersWithoutLastLineEndingIndexSet() const
    {
        return m_charactersWithoutLastLineEndingIndexSet;
    }
    void setCharactersWithoutLastLineEndingIndexSet(std::optional<VLCharacterIndexSet> set)
    {
        m_charactersWithoutLastLineEndingIndexSet = std::move(set);
    }
    const std::optional<VLCharacterIndexSet> &charactersIndexSet() const { return m_charactersIndexSet; }
    void setCharactersIndexSet(std::optional<VLCharacterIndexSet> set) { m_charactersIndexSet = std::move(set); }
    const std::optional<VLCharacterIndexSet> &controlCharactersIndexSet() const { return m_controlCharactersIndexSet; }
    void setControlCharactersIndexSet(std::optional<VLCharacterIndexSet> set)
    {
        m_controlCharactersIndexSet = std::move(set);
    }

    IgnoreInformationMap &ignoreInformationMapTable() { return m_ignoreInformationMapTable; }
    const IgnoreInformationMap &ignoreInformationMapTable() const { return m_ignoreInformationMapTable; }

private:
    std::optional<VLCharacterIndexSet> m_linesIndexSet;
    std::optional<VLCharacterIndexSet> m_charactersWithoutLastLineEndingIndexSet;
    std::optional<VLCharacterIndexSet> m_charactersIndexSet;
    std::optional<VLCharacterIndexSet> m_controlCharactersIndexSet;
    IgnoreInformationMap m_ignoreInformationMapTable;
};
