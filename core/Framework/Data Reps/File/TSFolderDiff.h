#pragma once

#include "VLRange.h"

#include <QString>

// The kind of a folder difference (not the text engine's numbering).
using TSFolderDiffType = quint64;
inline constexpr TSFolderDiffType TSFolderDiffTypeEqual = 1;
inline constexpr TSFolderDiffType TSFolderDiffTypeInsert = 2;
inline constexpr TSFolderDiffType TSFolderDiffTypeDelete = 3;

// "Equal", "Insert", "Delete", "Unknown" for the not-found value, and
// "Uninitialized" for anything else (0 included).
QString NSStringFromTSFolderDiffType(TSFolderDiffType type);

// One run of a folder level's listing difference: entries equal on both sides
// (range in listing A, secondaryRange in listing B), only on side B (insert,
// range in listing B) or only on side A (delete, range in listing A). Plain
// value.
class TSFolderDiff
{
public:
    TSFolderDiff(VLRange range, TSFolderDiffType type)
        : m_type(type)
        , m_range(range)
    {
    }

    TSFolderDiffType type() const { return m_type; }
    VLRange range() const { return m_range; }
    // (0, 0) unless set; only an equal difference sets it.
    VLRange secondaryRange() const { return m_secondaryRange; }
    void setSecondaryRange(VLRange range) { m_secondaryRange = range; }

    QString description() const;

    bool operator==(const TSFolderDiff &) const = default;

private:
    TSFolderDiffType m_type;
    VLRange m_range;
    VLRange m_secondaryRange = VLZeroRange;
};
