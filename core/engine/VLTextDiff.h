#pragma once

#include "VLRange.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

// The kind of one stretch of a comparison.
using VLTextDiffType = qint32;
inline constexpr VLTextDiffType VLTextDiffTypeEqual = 0;
inline constexpr VLTextDiffType VLTextDiffTypeInsert = 1;
inline constexpr VLTextDiffType VLTextDiffTypeDelete = 2;

// "==Equal", "+Insert", "-Delete", or "VLTextDiffTypeUnknown".
QString VLStringFromTextDiffType(VLTextDiffType type);

// "{location,length}" with the length right-aligned in three places, padded on
// the left to ten; "{NSNotFound,length}" when not found. Used by descriptions.
QString VLTextDiffRangeDescription(VLRange range);

inline const QString VLTextDiffTypeKey = QStringLiteral("type");
inline const QString VLTextDiffRangeKey = QStringLiteral("range");
inline const QString VLTextDiffSecondaryRangeKey = QStringLiteral("secondaryRange");
inline const QString VLTextDiffStringKey = QStringLiteral("string");
inline const QString VLTextDiffChangeKey = QStringLiteral("change");
inline const QString VLTextDiffRangeRootKey = QStringLiteral("range");

// One equal, inserted or deleted stretch of two compared texts: the record
// every algorithm of the engine speaks in. Ranges count UTF-16 units, or token
// indexes while a generator works on token arrays. A plain value, built on
// one thread and handed on whole.
//
// A large comparison holds hundreds of thousands of these, and the first
// touch of their fresh pages costs more than filling them, so the record
// keeps its ranges in 32 bits a number (64 bytes in all): every location
// below 2^32 - 1 and VLNotFound, every length below 2^32. The engine refuses
// longer texts (its tokenizer does); storing a range beyond those bounds
// throws std::length_error.
class VLTextDiff
{
public:
    VLTextDiff() = default;
    VLTextDiff(VLRange range, VLRange secondaryRange, QString string, VLTextDiffType type);

    static VLTextDiff diffWithRange(VLRange range, VLRange secondaryRange, const QString &string, VLTextDiffType type);
    static VLTextDiff diffWithRange(VLRange range, const QString &string, VLTextDiffType type);
    static VLTextDiff diffWithRange(VLRange range, VLTextDiffType type);
    static VLTextDiff diffWithString(const QString &string, VLTextDiffType type);
    // For an Insert, range is the B range and secondaryRange the A range; otherwise the reverse.
    static VLTextDiff diffWithRangeA(VLRange rangeA, VLRange rangeB, VLTextDiffType type);

    bool isChange() const { return m_change; }
    void setChange(bool change) { m_change = change; }
    bool isEndOfFile() const { return m_endOfFile; }
    void setEndOfFile(bool endOfFile) { m_endOfFile = endOfFile; }
    bool hasNoNewlineAtEndOfFile() const { return m_noNewlineAtEndOfFile; }
    void setNoNewlineAtEndOfFile(bool flag) { m_noNewlineAtEndOfFile = flag; }

    VLTextDiffType type() const { return m_type; }
    void setType(VLTextDiffType type) { m_type = type; }
    const QString &string() const { return m_string; }
    void setString(const QString &string) { m_string = string; }

    // Primary range: in A for Equal and Delete, in B for Insert.
    VLRange range() const { return load(m_range); }
    void setRange(VLRange range) { m_range = store(range); }
    VLRange secondaryRange() const { return load(m_secondaryRange); }
    void setSecondaryRange(VLRange range) { m_secondaryRange = store(range); }

    VLRange rangeA() const { return load(m_type == VLTextDiffTypeInsert ? m_secondaryRange : m_range); }
    VLRange rangeB() const { return load(m_type == VLTextDiffTypeInsert ? m_range : m_secondaryRange); }
    void setRangeA(VLRange range) { (m_type == VLTextDiffTypeInsert ? m_secondaryRange : m_range) = store(range); }
    void setRangeB(VLRange range) { (m_type == VLTextDiffTypeInsert ? m_range : m_secondaryRange) = store(range); }

    VLRange lineNumberRangeA() const { return load(m_lineNumberRangeA); }
    void setLineNumberRangeA(VLRange range) { m_lineNumberRangeA = store(range); }
    VLRange lineNumberRangeB() const { return load(m_lineNumberRangeB); }
    void setLineNumberRangeB(VLRange range) { m_lineNumberRangeB = store(range); }

    // Compares change, type, both ranges and the text; line numbers and
    // end-of-file flags take no part.
    bool isEqualToTextDifference(const VLTextDiff &other) const;
    bool operator==(const VLTextDiff &other) const { return isEqualToTextDifference(other); }
    size_t hash() const;

    // By A location as unsigned (not found sorts last); an Insert sorts before
    // a Delete at the same location. Returns -1, 0 or 1.
    int compare(const VLTextDiff &other) const;
    static bool lessThan(const VLTextDiff &a, const VLTextDiff &b) { return a.compare(b) < 0; }

    QString description() const;

    using DiffList = QList<VLTextDiff>;
    using GroupMap = std::function<DiffList(const DiffList &)>;

    static DiffList mapContiguousDiffs(const DiffList &diffs, const GroupMap &map);
    static DiffList mapContiguousDiffs(const DiffList &diffs, bool ofIdenticalType, const GroupMap &map);
    // Groups of two or more Inserts and Deletes, contiguous on both sides, are
    // replaced by the map's result; everything else passes through.
    static DiffList mapContiguousChangeDiffs(const DiffList &diffs, const GroupMap &map);
    // Fills the missing texts from B for Inserts and from A otherwise, as
    // QString::mid() cuts them. New texts share blocks of memory.
    static void ensureStringForDiffs(DiffList &diffs, const QString &stringA, const QString &stringB);
    // "1 Insert, 3 Deletions", or "No Changes".
    static QString statSummaryForDiffs(const DiffList &diffs);

private:
    // A range in 32 bits a number; the location's largest value stands for
    // VLNotFound.
    struct StoredRange
    {
        std::uint32_t location;
        std::uint32_t length;
    };
    static constexpr std::uint32_t kStoredNotFound = 0xFFFFFFFFu;
    static constexpr StoredRange kStoredNotFoundRange{kStoredNotFound, 0};

    static StoredRange store(VLRange range)
    {
        const bool notFound = range.location == VLNotFound;
        if ((!notFound && static_cast<std::uint64_t>(range.location) >= kStoredNotFound)
            || static_cast<std::uint64_t>(range.length) > kStoredNotFound)
            refuseRange(range);
        return {notFound ? kStoredNotFound : static_cast<std::uint32_t>(range.location),
                static_cast<std::uint32_t>(range.length)};
    }
    static VLRange load(StoredRange range)
    {
        return {range.location == kStoredNotFound ? VLNotFound : VLInteger{range.location}, range.length};
    }
    [[noreturn]] static void refuseRange(VLRange range);

    bool m_change = false;
    bool m_endOfFile = false;
    bool m_noNewlineAtEndOfFile = false;
    VLTextDiffType m_type = VLTextDiffTypeEqual;
    QString m_string;
    StoredRange m_range = kStoredNotFoundRange;
    StoredRange m_secondaryRange = kStoredNotFoundRange;
    StoredRange m_lineNumberRangeA = kStoredNotFoundRange;
    StoredRange m_lineNumberRangeB = kStoredNotFoundRange;
};

// Its members move as bytes (QString is relocatable, the rest plain values),
// so a growing list moves its elements with one block copy.
Q_DECLARE_TYPEINFO(VLTextDiff, Q_RELOCATABLE_TYPE);

using VLTextDiffList = QList<VLTextDiff>;
