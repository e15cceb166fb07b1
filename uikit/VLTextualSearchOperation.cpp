#include "VLTextualSearchOperation.h"

#include <QStringView>

#include <algorithm>
#include <array>

namespace {

// A folded character that does not map one unit to one character: it folds
// to several units or none, spans two units (a surrogate pair), or took up
// combining marks after it.
struct FoldedSpan
{
    qsizetype unitStart;
    qsizetype unitCount;
    VLInteger characterStart;
    VLInteger characterEnd;
};

// A stretch of the text with case and diacritics folded away, and where each
// folded unit came from, so that a match maps back to whole characters of
// the original. Most characters fold to one unit; only the others are
// listed (in unit order). Reused from stretch to stretch, so a large text is
// never copied whole.
struct FoldedStretch
{
    std::vector<char16_t> units;
    qsizetype unitCount = 0;
    std::vector<FoldedSpan> spans;
    // Where the stretch starts in the text.
    VLInteger offset = 0;
    // The last character that gave units, which takes up the combining marks after it.
    qsizetype ownerUnitStart = -1;
    qsizetype ownerUnitCount = 0;
    VLInteger ownerStart = 0;
    bool ownerHasSpan = false;

    void restart(VLInteger at)
    {
        unitCount = 0;
        spans.clear();
        offset = at;
        ownerUnitStart = -1;
    }

    void reserve(qsizetype more)
    {
        if (std::size_t(unitCount + more) > units.size())
            units.resize(std::size_t(unitCount + more) * 2);
    }

    QStringView view() const { return QStringView(units.data(), unitCount); }

    // The original character that holds the folded unit, and whether the unit is its first.
    VLRange characterOf(qsizetype unit, bool *begins) const
    {
        const auto after
            = std::upper_bound(spans.begin(), spans.end(), unit,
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

// Characters folded at a time; the stretch stays in the processor's cache,
// and cancellation is looked at after each.
constexpr qsizetype StretchLength = 1 << 15;

} // namespace

static qsizetype characterLength(QStringView text, qsizetype index)
{
    return text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate() ? 2 : 1;
}

// Whether a character starts at the index that no combining mark ties to
// the character before it (the end of the text counts as one).
static bool startsFreeCharacter(QStringView text, qsizetype index)
{
    if (index >= text.size() || text[index].unicode() < 0x80)
        return true;
    if (text[index].isLowSurrogate())
        return false;
    const char32_t character = characterLength(text, index) == 2 ? QChar::surrogateToUcs4(text[index], text[index + 1])
                                                                 : char32_t(text[index].unicode());
    return QChar::category(character) != QChar::Mark_NonSpacing;
}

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

// Folds the character at the index into the stretch; answers the index after it.
static qsizetype foldNextCharacter(FoldedStretch &stretch, QStringView text, qsizetype index)
{
    const char16_t first = text[index].unicode();
    if (first < 0x80) {
        stretch.reserve(1);
        stretch.units[std::size_t(stretch.unitCount)] = AsciiFolding[first];
        stretch.ownerUnitStart = stretch.unitCount++;
        stretch.ownerUnitCount = 1;
        stretch.ownerStart = index;
        stretch.ownerHasSpan = false;
        return index + 1;
    }
    const qsizetype length = characterLength(text, index);
    const QString folded = foldCharacter(text.mid(index, length));
    const VLInteger end = index + length;
    if (folded.isEmpty()) {
        if (stretch.ownerUnitStart < 0) {
            // Marks before any character fold away and belong to nothing.
            stretch.spans.push_back({stretch.unitCount, 0, index, end});
            return end;
        }
        if (!stretch.ownerHasSpan)
            stretch.spans.push_back({stretch.ownerUnitStart, stretch.ownerUnitCount, stretch.ownerStart, end});
        stretch.spans.back().characterEnd = end;
        stretch.ownerHasSpan = true;
        return end;
    }
    const qsizetype count = folded.size();
    stretch.reserve(count);
    std::copy_n(reinterpret_cast<const char16_t *>(folded.utf16()), count, stretch.units.data() + stretch.unitCount);
    stretch.ownerUnitStart = stretch.unitCount;
    stretch.ownerUnitCount = count;
    stretch.ownerStart = index;
    stretch.ownerHasSpan = count != 1 || length != 1;
    if (stretch.ownerHasSpan)
        stretch.spans.push_back({stretch.unitCount, count, index, end});
    stretch.unitCount += count;
    return end;
}

static QString foldedArgument(const QString &argument)
{
    FoldedStretch stretch;
    stretch.reserve(argument.size() + 1);
    for (qsizetype index = 0; index < argument.size();)
        index = foldNextCharacter(stretch, argument, index);
    return stretch.view().toString();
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
    const QString argument = foldedArgument(searchArgument().toString());
    // Matches go straight into the form asked for: a large text can hold millions.
    const bool asValues = returnsRangesAsValues();
    std::vector<VLRange> found;
    QVariantList values;
    const auto record = [&](VLRange match) {
        if (asValues)
            values.append(QVariant::fromValue(match));
        else
            found.push_back(match);
    };

    // A range that runs past the text is cut at its end; an empty argument
    // would match everywhere without advancing, so it matches nowhere.
    const VLRange range = searchRange();
    const VLInteger location = std::clamp<VLInteger>(range.location, 0, source.size());
    const VLInteger length = std::clamp<VLInteger>(range.length, 0, source.size() - location);
    // Characters past the range neither match nor take part in folding.
    const QStringView text = QStringView(source).left(location + length);
    FoldedStretch stretch;
    for (qsizetype start = location; !argument.isEmpty() && start < text.size() && !isCancelled();) {
        // A stretch ends before a character that no mark ties to the one
        // before, and reads on until every match that starts inside it can end.
        qsizetype end = std::min<qsizetype>(start + StretchLength, text.size());
        while (!startsFreeCharacter(text, end))
            ++end;
        stretch.restart(start);
        stretch.reserve(end - start);
        for (qsizetype index = start; index < end;)
            index = foldNextCharacter(stretch, text, index);
        const qsizetype ownUnits = stretch.unitCount;
        qsizetype readEnd = end;
        while (readEnd < text.size()
               && (stretch.unitCount < ownUnits + argument.size() || !startsFreeCharacter(text, readEnd))) {
            readEnd = foldNextCharacter(stretch, text, readEnd);
        }

        const QStringView units = stretch.view();
        qsizetype next = end;
        for (qsizetype from = 0; !isCancelled();) {
            const qsizetype unit = units.indexOf(argument, from);
            if (unit < 0 || unit >= ownUnits)
                break;
            const qsizetype after = unit + argument.size();
            if (!stretch.beginsCharacter(unit) || !stretch.beginsCharacter(after)) {
                from = unit + 1;
                continue;
            }
            bool begins = true;
            const VLInteger matchStart = stretch.characterOf(unit, &begins).location;
            const VLInteger matchEnd = stretch.characterOf(after - 1, &begins).end();
            record({matchStart, matchEnd - matchStart});
            // Matches never overlap: the next stretch starts after one that reaches into it.
            next = std::max<qsizetype>(next, matchEnd);
            from = after;
        }
        start = next;
    }
    if (isCancelled())
        return;
    setSearchResults(asValues ? QVariant(values) : QVariant::fromValue(found));
}
