/*
 * Reports the words of the lines around a range to a caller's function, after checking that the
 * range fits the string. The lines form one content piece and, on request, a second piece for the
 * final terminator. Each piece goes to an ASCII segmenter or to the general tokenizer, and both
 * report text, range, flag and index in the same form.
 */
#include "VLStringEnumeration.h"

#include "VLAsciiWordSegmenter.h"
#include "VLStringTokenizer.h"

#include <optional>

#include <stdexcept>

// Printf form of the message for a range outside its string: the range text,
// the string's address and its length.
static constexpr const char *VLStringRangeOutOfBoundsFormat
    = "Range %s lies out of bounds of string %p with length %ld";

void VLStringCheckRange(QStringView string, VLRange range)
{
    // Subtracting avoids the overflow that location + length could cause. With 5 units, {5, 0}
    // passes as an empty range at the end, while {4, 2} fails because 4 > 3.
    if (range.location >= 0 && range.length >= 0 && range.location <= string.size() - range.length)
        return;
    const QString reason
        = QString::asprintf(VLStringRangeOutOfBoundsFormat, qPrintable(VLStringFromRange(range)),
                            static_cast<const void *>(string.utf16()), static_cast<long>(string.size()));
    throw std::out_of_range(reason.toStdString());
}

// Reports the word-boundary segments of the ASCII units of range, counting
// from 0, as the token enumeration reports ICU's.
static void enumerateAsciiWordSegments(const VLAsciiWordSegmenter &segmenter, QStringView string, VLRange range,
                                       bool substringsWanted, VLStringEnumerationFunction function, bool flag)
{
    const char16_t *units = string.utf16();
    const VLInteger end = range.end();
    VLInteger index = 0;
    bool stop = false;
    // Each segment starts where the last one ended, so the segments cover the range without gaps.
    // A stop takes effect after the segment being reported.
    for (VLInteger begin = range.location; begin < end && !stop;) {
        const VLInteger segmentEnd = segmenter.segmentEnd(units, begin, end);
        const QStringView text = substringsWanted ? QStringView(units + begin, segmentEnd - begin) : QStringView();
        function(text, {begin, segmentEnd - begin}, flag, index++, stop);
        begin = segmentEnd;
    }
}

void enumerateWordsInRange(QStringView string, VLRange range, VLStringEnumerationOptions options,
                           VLStringEnumerationFunction function)
{
    VLStringCheckRange(string, range);
    const bool boundaries = options & VLEnumerationWordBoundaries;
    const VLAsciiWordSegmenter *asciiSegmenter = boundaries ? VLAsciiWordSegmenter::forDefaultLocale() : nullptr;
    // Opened for the first piece that is not plain ASCII between certain
    // boundaries.
    std::optional<VLStringTokenizer> tokenizer;
    // Only the bit that drops the token texts is passed on; line and trimming options are settled
    // here.
    const VLStringEnumerationOptions tokenOptions = options & VLEnumerationSubstringNotRequired;
    const auto enumeratePiece = [&](VLRange piece, bool flag) {
        const char16_t *units = string.utf16();
        // The ASCII path needs both ends to be certain boundaries in the whole string, since a
        // neighbouring unit outside the piece could join a word across its edge.
        if (asciiSegmenter && VLAsciiWordSegmenter::isAscii(units, piece.location, piece.end())
            && asciiSegmenter->isCertainBoundary(units, string.size(), piece.location)
            && asciiSegmenter->isCertainBoundary(units, string.size(), piece.end())) {
            enumerateAsciiWordSegments(*asciiSegmenter, string, piece, !tokenOptions, function, flag);
            return;
        }
        // Opened at most once, over the whole string, and used again if the terminator piece needs
        // it too.
        if (!tokenizer)
            tokenizer.emplace(string,
                              boundaries ? VLStringTokenizer::Unit::WordBoundary : VLStringTokenizer::Unit::Word);
        VLStringTokenizerEnumerateTokensInRange(*tokenizer, piece, tokenOptions, function, flag);
    };
    // The range grows to whole lines: for "ab cd\nef" and {1, 1}, the content is {0, 5} and the
    // terminator {5, 1}. Terminators between several lines stay inside the content.
    const VLLineBounds lines = VLStringGetLineBounds(string, range);
    const bool excludeTerminator = options & VLEnumerationExcludeLineTerminator;
    VLInteger contentBegin = lines.begin;
    VLInteger contentEnd = excludeTerminator ? lines.contentsEnd : lines.end;
    if (excludeTerminator && (options & VLEnumerationTrimWhitespace)) {
        // Only the outer edges are trimmed, and that whitespace is reported in neither piece. A
        // line of whitespace alone leaves no content, so just its terminator is reported.
        while (contentBegin < contentEnd && VLCharacterIsWhitespace(string[contentBegin].unicode()))
            ++contentBegin;
        while (contentEnd > contentBegin && VLCharacterIsWhitespace(string[contentEnd - 1].unicode()))
            --contentEnd;
    }
    if (contentEnd > contentBegin)
        enumeratePiece({contentBegin, contentEnd - contentBegin}, false);
    if (excludeTerminator && lines.end > lines.contentsEnd)
        enumeratePiece({lines.contentsEnd, lines.end - lines.contentsEnd}, true);
}
