#include "VLTextDiff.h"

#include "VLArrayAdditions.h"
#include "VLMemoryAdvice.h"
#include "VLSharedSubstring.h"
#include "VLStringAdditions.h"

#include <QHash>

#include <algorithm>
#include <stdexcept>

QString VLStringFromTextDiffType(VLTextDiffType type)
{
    switch (static_cast<quint32>(type)) {
    case VLTextDiffTypeEqual:
        return QStringLiteral("==Equal");
    case VLTextDiffTypeInsert:
        return QStringLiteral("+Insert");
    case VLTextDiffTypeDelete:
        return QStringLiteral("-Delete");
    default:
        return QStringLiteral("VLTextDiffTypeUnknown");
    }
}

VLTextDiff::VLTextDiff(VLRange range, VLRange secondaryRange, QString string, VLTextDiffType type)
    : m_type(type)
    , m_string(std::move(string))
    , m_range(store(range))
    , m_secondaryRange(store(secondaryRange))
{
}

void VLTextDiff::refuseRange(VLRange range)
{
    throw std::length_error(QStringLiteral("VLTextDiff: the range %1 does not fit in 32 bits a number")
                                .arg(VLStringFromRange(range))
                                .toStdString());
}

VLTextDiff VLTextDiff::diffWithRange(VLRange range, VLRange secondaryRange, const QString &string, VLTextDiffType type)
{
    return VLTextDiff(range, secondaryRange, string, type);
}

VLTextDiff VLTextDiff::diffWithRange(VLRange range, const QString &string, VLTextDiffType type)
{
    return VLTextDiff(range, VLNotFoundRange, string, type);
}

VLTextDiff VLTextDiff::diffWithRange(VLRange range, VLTextDiffType type)
{
    return VLTextDiff(range, VLNotFoundRange, QString(), type);
}

VLTextDiff VLTextDiff::diffWithString(const QString &string, VLTextDiffType type)
{
    return VLTextDiff(VLNotFoundRange, VLNotFoundRange, string, type);
}

VLTextDiff VLTextDiff::diffWithRangeA(VLRange rangeA, VLRange rangeB, VLTextDiffType type)
{
    if (type == VLTextDiffTypeInsert)
        return VLTextDiff(rangeB, rangeA, QString(), type);
    return VLTextDiff(rangeA, rangeB, QString(), type);
}

bool VLTextDiff::isEqualToTextDifference(const VLTextDiff &other) const
{
    return m_change == other.m_change && m_type == other.m_type && range() == other.range()
        && secondaryRange() == other.secondaryRange() && m_string.isNull() == other.m_string.isNull()
        && m_string == other.m_string;
}

size_t VLTextDiff::hash() const
{
    return qHash(m_string) ^ static_cast<size_t>(m_type) ^ qHashMulti(0, range().location, range().length);
}

int VLTextDiff::compare(const VLTextDiff &other) const
{
    const int byLocation = VLCompareRangeLocation(rangeA(), other.rangeA());
    if (byLocation != 0)
        return byLocation;
    if (m_type == VLTextDiffTypeInsert && other.m_type == VLTextDiffTypeDelete)
        return -1;
    if (m_type == VLTextDiffTypeDelete && other.m_type == VLTextDiffTypeInsert)
        return 1;
    return 0;
}

QString VLTextDiffRangeDescription(VLRange range)
{
    if (range.isNotFound())
        return QStringLiteral("{NSNotFound,%1}").arg(range.length);
    return QStringLiteral("{%1,%2}").arg(range.location).arg(range.length, 3).rightJustified(10);
}

QString VLTextDiff::description() const
{
    return QStringLiteral("<VLTextDiff: 0x%1 %2 change:%3 A:%4 B:%5 \"%6\" slen:%7 >")
        .arg(reinterpret_cast<quintptr>(this), 0, 16)
        .arg(VLStringFromTextDiffType(m_type), VLStringFromBOOL(m_change), VLTextDiffRangeDescription(rangeA()),
             VLTextDiffRangeDescription(rangeB()),
             stringByAddingBackslashes(stringByTruncatingToMaxLength(m_string, 99)))
        .arg(m_string.size());
}

static bool isContiguous(const VLTextDiff &previous, const VLTextDiff &current)
{
    return previous.rangeA().end() == current.rangeA().location && previous.rangeB().end() == current.rangeB().location;
}

VLTextDiffList VLTextDiff::mapContiguousDiffs(const DiffList &diffs, const GroupMap &map)
{
    return mapContiguousDiffs(diffs, false, map);
}

VLTextDiffList VLTextDiff::mapContiguousDiffs(const DiffList &diffs, bool ofIdenticalType, const GroupMap &map)
{
    return vl_mapGroupsByBlock(
        diffs,
        [ofIdenticalType](const VLTextDiff &previous, const VLTextDiff &current) {
            return isContiguous(previous, current) && (!ofIdenticalType || previous.type() == current.type());
        },
        map);
}

static bool isInsertOrDelete(const VLTextDiff &diff)
{
    return diff.type() == VLTextDiffTypeInsert || diff.type() == VLTextDiffTypeDelete;
}

VLTextDiffList VLTextDiff::mapContiguousChangeDiffs(const DiffList &diffs, const GroupMap &map)
{
    return vl_mapGroupsByBlock(
        diffs,
        [](const VLTextDiff &previous, const VLTextDiff &current) {
            return isInsertOrDelete(previous) && isInsertOrDelete(current) && isContiguous(previous, current);
        },
        [&map](const DiffList &group) { return group.size() < 2 ? group : map(group); });
}

// The part of source that QString::mid() gives for the range.
static QStringView clippedPiece(const QString &source, VLRange range)
{
    const VLInteger size = source.size();
    const VLInteger from = std::min(range.location, size);
    return QStringView(source).sliced(from, std::min(range.length, size - from));
}

// The texts of a list are copied into shared blocks, each text followed by
// a terminating null, and every record's string shares its block: a large
// comparison gives hundreds of thousands of short texts, whose separate
// allocations cost more than the copying. A block stays below the
// allocator's mapping threshold, so that it takes memory used and freed
// before rather than fresh pages; a longer text has a block of its own. A
// string that is changed later detaches as any shared string does.
static constexpr qsizetype kSharedTextBlockUnits = 32 * 1024;
// Texts of at least this many units in all (the line differences of two
// unrelated files are copies of both) share one block backed by huge pages
// instead: fresh memory either way, and its page faults cost several times
// the copying when taken 4 KiB at a time.
static constexpr qsizetype kOneTextBlockUnits = qsizetype(1) << 20;
// A text at least this long shares its source's memory instead (the changed
// lines of a source map, megabytes each): the source lives as long as the
// comparison anyway, and a copy would cost its fresh pages.
static constexpr qsizetype kSharedSourceUnits = qsizetype(64) * 1024;

void VLTextDiff::ensureStringForDiffs(DiffList &diffs, const QString &stringA, const QString &stringB)
{
    const auto sourceOf = [&](const VLTextDiff &diff) -> const QString & {
        return diff.m_type == VLTextDiffTypeInsert ? stringB : stringA;
    };
    const auto wanted
        = [](const VLTextDiff &diff) { return diff.m_range.location != kStoredNotFound && diff.m_string.isNull(); };
    // An empty text shares no block, and a text that is all of its source
    // shares the source itself.
    const auto unitsInBlock = [&](const VLTextDiff &diff) -> qsizetype {
        if (!wanted(diff))
            return 0;
        const QString &source = sourceOf(diff);
        const QStringView piece = clippedPiece(source, diff.range());
        return piece.isEmpty() || piece.size() >= kSharedSourceUnits || piece.size() == source.size()
            ? 0
            : piece.size() + 1;
    };
    const qsizetype count = diffs.size();
    qsizetype allUnits = 0;
    for (const VLTextDiff &diff : std::as_const(diffs))
        allUnits += unitsInBlock(diff);
    const bool oneBlock = allUnits >= kOneTextBlockUnits;
    const qsizetype blockLimit = oneBlock ? allUnits : kSharedTextBlockUnits;
    for (qsizetype first = 0; first < count;) {
        qsizetype end = first;
        qsizetype blockUnits = 0;
        for (; end < count; ++end) {
            const qsizetype units = unitsInBlock(diffs[end]);
            if (blockUnits > 0 && blockUnits + units > blockLimit)
                break;
            blockUnits += units;
        }
        QString block(blockUnits, Qt::Uninitialized);
        if (oneBlock)
            VLAdviseHugePages(block.data(), static_cast<std::size_t>(blockUnits) * sizeof(char16_t));
        char16_t *cursor = reinterpret_cast<char16_t *>(block.data());
        for (qsizetype index = first; index < end; ++index) {
            VLTextDiff &diff = diffs[index];
            if (!wanted(diff))
                continue;
            const QString &source = sourceOf(diff);
            const QStringView piece = clippedPiece(source, diff.range());
            if (piece.isEmpty()) {
                diff.m_string = QStringLiteral("");
                continue;
            }
            if (piece.size() == source.size()) {
                diff.m_string = source;
                continue;
            }
            if (piece.size() >= kSharedSourceUnits) {
                diff.m_string = VLSharedSubstring(source, piece.data() - source.constData(), piece.size());
                continue;
            }
            std::copy(piece.utf16(), piece.utf16() + piece.size(), cursor);
            cursor[piece.size()] = u'\0';
            QString::DataPointer shared = block.data_ptr();
            shared.setBegin(cursor);
            shared.size = piece.size();
            diff.m_string = QString(std::move(shared));
            cursor += piece.size() + 1;
        }
        first = end;
    }
}

QString VLTextDiff::statSummaryForDiffs(const DiffList &diffs)
{
    struct Word
    {
        VLTextDiffType type;
        const char *singular;
        const char *plural;
    };
    static constexpr Word words[] = {
        {VLTextDiffTypeInsert, "Insert", "Inserts"},
        {VLTextDiffTypeDelete, "Deletion", "Deletions"},
        {VLTextDiffTypeEqual, "Equality", "Equalities"},
        {-1, "Unknown", "Unknowns"},
    };
    QStringList parts;
    for (const Word &word : words) {
        const auto count = std::count_if(diffs.begin(), diffs.end(),
                                         [&word](const VLTextDiff &diff) { return diff.type() == word.type; });
        if (count == 0)
            continue;
        parts.append(QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count < 2 ? word.singular : word.plural)));
    }
    return parts.isEmpty() ? QStringLiteral("No Changes") : parts.join(QStringLiteral(", "));
}
