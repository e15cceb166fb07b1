#include "VLTextualSearchOperation.h"

#include <QStringView>

#include <algorithm>

namespace {

// A text with case and diacritics folded away, and for every folded unit the
// original character it came from, so that a match maps back to whole
// characters of the original.
struct FoldedText
{
    QString units;
    std::vector<VLUInteger> characterStart;
    std::vector<VLUInteger> characterEnd;

    bool beginsCharacter(qsizetype unit) const
    {
        if (unit == 0 || unit >= units.size())
            return true;
        return characterStart[std::size_t(unit)] != characterStart[std::size_t(unit - 1)];
    }
};

} // namespace

// Decomposes the character, drops its combining marks, folds its case.
static QString foldCharacter(QStringView character)
{
    if (character.size() == 1 && character.front().unicode() < 0x80)
        return QString(character.front().toLower());
    const QString decomposed = character.toString().normalized(QString::NormalizationForm_D);
    QString folded;
    for (QChar unit : decomposed) {
        if (unit.category() != QChar::Mark_NonSpacing)
            folded += unit;
    }
    return folded.toCaseFolded();
}

static FoldedText foldText(QStringView text, VLUInteger offset)
{
    FoldedText result;
    result.units.reserve(text.size());
    result.characterStart.reserve(std::size_t(text.size()));
    result.characterEnd.reserve(std::size_t(text.size()));
    for (qsizetype index = 0; index < text.size();) {
        const qsizetype length =
            text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate() ? 2 : 1;
        const QString folded = foldCharacter(text.mid(index, length));
        const VLUInteger start = offset + index;
        const VLUInteger end = start + length;
        if (folded.isEmpty() && !result.units.isEmpty()) {
            // A lone combining mark belongs to the character before it.
            const VLUInteger owner = result.characterStart.back();
            for (auto unit = result.characterStart.size(); unit-- > 0 && result.characterStart[unit] == owner;)
                result.characterEnd[unit] = end;
        }
        for (QChar unit : folded) {
            result.units += unit;
            result.characterStart.push_back(start);
            result.characterEnd.push_back(end);
        }
        index += length;
    }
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
    const QString argument = foldText(searchArgument().toString(), 0).units;
    const bool asValues = returnsRangesAsValues();
    std::vector<VLRange> found;

    // A range that runs past the text is cut at its end; an empty argument
    // would match everywhere without advancing, so it matches nowhere.
    const VLRange range = searchRange();
    const VLUInteger location = std::clamp<VLUInteger>(range.location, 0, source.size());
    const VLUInteger length = std::clamp<VLUInteger>(range.length, 0, source.size() - location);
    if (!argument.isEmpty() && length > 0) {
        const FoldedText text = foldText(QStringView(source).mid(location, length), location);
        qsizetype from = 0;
        while (!isCancelled()) {
            const qsizetype unit = text.units.indexOf(argument, from);
            if (unit < 0)
                break;
            const qsizetype after = unit + argument.size();
            if (!text.beginsCharacter(unit) || !text.beginsCharacter(after)) {
                from = unit + 1;
                continue;
            }
            const VLUInteger start = text.characterStart[std::size_t(unit)];
            found.push_back({start, text.characterEnd[std::size_t(after - 1)] - start});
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
