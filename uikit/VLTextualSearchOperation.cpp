#include "VLTextualSearchOperation.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// A folded character that does not map one unit to one character: it folds
// to several units or none, spans two units (a surrogate pair), or took up
// combining marks after it.
struct FoldedSpan
{
    qsizetype unitStart;
    qsizetype unitCount;
    VLUInteger characterStart;
    VLUInteger characterEnd;
};

// A text with case and diacritics folded away, and where each folded unit
// came from, so that a match maps back to whole characters of the original.
// Most characters fold to one unit; only the others are listed (in unit
// order), so a large plain text costs one folded copy and no table.
struct FoldedText
{
    // Left uninitialised up to unitCount: a large text's copy is written once, never cleared first.
    std::unique_ptr<char16_t[]> units;
    qsizetype unitCapacity = 0;
    qsizetype unitCount = 0;
    std::vector<FoldedSpan> spans;
    VLUInteger offset = 0;

    // The original character that holds the folded unit, and whether the unit is its first.
    VLRange characterOf(qsizetype unit, bool *begins) const
    {
        const auto after = std::upper_bound(spans.begin(), spans.end(), unit,
                                            [](qsizetype value, const FoldedSpan &span) { return value < span.unitStart; });
        if (after == spans.begin()) {
            *begins = true;
            return {offset + unit, 1};
        }
        const FoldedSpan &span = *(after - 1);
        if (unit < span.unitStart + span.unitCount) {
            *begins = unit == span.unitStart;
            return {span.characterStart, span.characterEnd - span.characterStart};
        }
        *begins = true;
        return {span.characterEnd + (unit - span.unitStart - span.unitCount), 1};
    }

    bool beginsCharacter(qsizetype unit) const
    {
        bool begins = true;
        if (unit > 0 && unit < unitCount)
            characterOf(unit, &begins);
        return begins;
    }
};

constexpr std::array<char16_t, 128> asciiFolding()
{
    std::array<char16_t, 128> table{};
    for (char16_t unit = 0; unit < 128; ++unit)
        table[unit] = unit >= 'A' && unit <= 'Z' ? char16_t(unit - 'A' + 'a') : unit;
    return table;
}

constexpr std::array<char16_t, 128> AsciiFolding = asciiFolding();

// How often folding looks whether the search was cancelled.
constexpr qsizetype CancellationStride = 1 << 16;

} // namespace

// Decomposes the character, drops its combining marks, folds its case.
static QString foldCharacter(QStringView character)
{
    const QString decomposed = character.toString().normalized(QString::NormalizationForm_D);
    QString folded;
    for (QChar unit : decomposed) {
        if (unit.category() != QChar::Mark_NonSpacing)
            folded += unit;
    }
    return folded.toCaseFolded();
}

// Folds the text; stops early (with a partial result) when told it was cancelled.
template<typename Cancelled>
static FoldedText foldText(QStringView text, VLUInteger offset, Cancelled cancelled)
{
    FoldedText result;
    result.offset = offset;
    result.unitCapacity = text.size() + 16;
    result.units.reset(new char16_t[std::size_t(result.unitCapacity)]);
    const char16_t *source = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype length = text.size();
    qsizetype written = 0;
    // The last character that gave units, which takes up the combining marks after it.
    qsizetype ownerUnitStart = -1;
    qsizetype ownerUnitCount = 0;
    VLUInteger ownerStart = 0;
    bool ownerHasSpan = false;
    qsizetype nextCancellationCheck = 0;
    for (qsizetype index = 0; index < length;) {
        if (index >= nextCancellationCheck) {
            if (cancelled())
                break;
            nextCancellationCheck = index + CancellationStride;
        }
        const char16_t first = source[index];
        if (first < 0x80) {
            result.units[written] = AsciiFolding[first];
            ownerUnitStart = written++;
            ownerUnitCount = 1;
            ownerStart = offset + index;
            ownerHasSpan = false;
            ++index;
            continue;
        }
        const qsizetype characterLength =
            QChar::isHighSurrogate(first) && index + 1 < length && QChar::isLowSurrogate(source[index + 1]) ? 2 : 1;
        const QString folded = foldCharacter(text.mid(index, characterLength));
        const VLUInteger start = offset + index;
        const VLUInteger end = start + characterLength;
        index += characterLength;
        if (folded.isEmpty()) {
            if (ownerUnitStart < 0) {
                // Marks before any character fold away and belong to nothing.
                result.spans.push_back({written, 0, start, end});
                continue;
            }
            if (!ownerHasSpan)
                result.spans.push_back({ownerUnitStart, ownerUnitCount, ownerStart, end});
            result.spans.back().characterEnd = end;
            ownerHasSpan = true;
            continue;
        }
        const auto count = folded.size();
        if (written + count > result.unitCapacity) {
            const qsizetype capacity = result.unitCapacity * 2 + count;
            std::unique_ptr<char16_t[]> grown(new char16_t[std::size_t(capacity)]);
            std::copy_n(result.units.get(), written, grown.get());
            result.units = std::move(grown);
            result.unitCapacity = capacity;
        }
        std::copy_n(reinterpret_cast<const char16_t *>(folded.utf16()), count, result.units.get() + written);
        ownerUnitStart = written;
        ownerUnitCount = count;
        ownerStart = start;
        ownerHasSpan = count != 1 || characterLength != 1;
        if (ownerHasSpan)
            result.spans.push_back({written, count, start, end});
        written += count;
    }
    result.unitCount = written;
    return result;
}

VLTextualSearchOperation::VLTextualSearchOperation(const QString &sourceString, VLRange searchRange,
                                                   const QString &searchArgument,
                                                   std::optional<VLSearchOptions> options)
    : VLSearchOperation(sourceString, searchRange, searchArgument, options)
{
}

void VLTextualSearchOperation::main()
{
    if (isCancelled())
        return;
    const QString source = sourceString();
    const FoldedText foldedArgument = foldText(searchArgument().toString(), 0, [] { return false; });
    const QStringView argument(foldedArgument.units.get(), foldedArgument.unitCount);
    const bool asValues = returnsRangesAsValues();
    std::vector<VLRange> found;

    // A range that runs past the text is cut at its end; an empty argument
    // would match everywhere without advancing, so it matches nowhere.
    const VLRange range = searchRange();
    const VLUInteger location = std::clamp<VLUInteger>(range.location, 0, source.size());
    const VLUInteger length = std::clamp<VLUInteger>(range.length, 0, source.size() - location);
    if (!argument.isEmpty() && length > 0) {
        const FoldedText text =
            foldText(QStringView(source).mid(location, length), location, [this] { return isCancelled(); });
        const QStringView units(text.units.get(), text.unitCount);
        qsizetype from = 0;
        while (!isCancelled()) {
            const qsizetype unit = units.indexOf(argument, from);
            if (unit < 0)
                break;
            const qsizetype after = unit + argument.size();
            if (!text.beginsCharacter(unit) || !text.beginsCharacter(after)) {
                from = unit + 1;
                continue;
            }
            bool begins = true;
            const VLUInteger start = text.characterOf(unit, &begins).location;
            found.push_back({start, text.characterOf(after - 1, &begins).end() - start});
            from = after;
        }
    }
    if (isCancelled())
        return;
    if (!asValues) {
        setSearchResults(QVariant::fromValue(found));
        return;
    }
    QVariantList values;
    values.reserve(qsizetype(found.size()));
    for (VLRange match : found)
        values.append(QVariant::fromValue(match));
    setSearchResults(values);
}
