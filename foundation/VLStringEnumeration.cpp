#include "VLStringEnumeration.h"

#include "VLStringTokenizer.h"

#include <stdexcept>

// Printf form of the message for a range outside its string: the range text,
// the string's address and its length.
static constexpr const char *VLStringRangeOutOfBoundsFormat = "Range %s lies out of bounds of string %p with length %ld";

void VLStringCheckRange(QStringView string, VLRange range)
{
    if (range.location >= 0 && range.length >= 0 && range.location <= string.size() - range.length)
        return;
    const QString reason = QString::asprintf(VLStringRangeOutOfBoundsFormat, qPrintable(VLStringFromRange(range)),
                                             static_cast<const void *>(string.utf16()), static_cast<long>(string.size()));
    throw std::out_of_range(reason.toStdString());
}

void enumerateWordsInRange(QStringView string, VLRange range, VLStringEnumerationOptions options,
                           VLStringEnumerationFunction function)
{
    VLStringCheckRange(string, range);
    VLStringTokenizer tokenizer(string, (options & VLEnumerationWordBoundaries) ? VLStringTokenizer::Unit::WordBoundary
                                                                                 : VLStringTokenizer::Unit::Word);
    const VLLineBounds lines = VLStringGetLineBounds(string, range);
    const bool excludeTerminator = options & VLEnumerationExcludeLineTerminator;
    VLUInteger contentBegin = lines.begin;
    VLUInteger contentEnd = excludeTerminator ? lines.contentsEnd : lines.end;
    if (excludeTerminator && (options & VLEnumerationTrimWhitespace)) {
        while (contentBegin < contentEnd && VLCharacterIsWhitespace(string[contentBegin].unicode()))
            ++contentBegin;
        while (contentEnd > contentBegin && VLCharacterIsWhitespace(string[contentEnd - 1].unicode()))
            --contentEnd;
    }
    const VLStringEnumerationOptions tokenOptions = options & VLEnumerationSubstringNotRequired;
    if (contentEnd > contentBegin)
        VLStringTokenizerEnumerateTokensInRange(tokenizer, {contentBegin, contentEnd - contentBegin}, tokenOptions,
                                                function, false);
    if (excludeTerminator && lines.end > lines.contentsEnd)
        VLStringTokenizerEnumerateTokensInRange(tokenizer, {lines.contentsEnd, lines.end - lines.contentsEnd},
                                                tokenOptions, function, true);
}
