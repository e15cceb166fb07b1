#pragma once

#include "VLRange.h"
#include "VLStringEnumeration.h"
#include "VLStringEnumerationFunction.h"

#include <QStringView>

#include <memory>
#include <vector>

struct UBreakIterator;

// Word segmentation of one string by Unicode word boundaries (ICU) in the
// current locale, walked token by token. With Unit::WordBoundary every segment
// between two boundaries is a token (words, spaces, punctuation, line
// terminators); with Unit::Word only words (letters, numbers, kana,
// ideographs) are, and what lies between them is not covered by any token.
// The string must outlive the tokenizer. One thread at a time; the ICU
// iterator comes from a spare that the thread keeps, and goes back to it.
class VLStringTokenizer
{
public:
    enum class Unit { Word, WordBoundary };

    VLStringTokenizer(QStringView string, Unit unit);
    ~VLStringTokenizer();
    VLStringTokenizer(VLStringTokenizer &&) noexcept;
    VLStringTokenizer &operator=(VLStringTokenizer &&) noexcept;

    QStringView string() const { return m_string; }
    Unit unit() const { return m_unit; }

    // Makes the token that holds index the current one and returns its range;
    // VLNotFoundRange, and no current token, when no token holds it.
    VLRange goToTokenAtIndex(VLInteger index);
    // Moves to the token after the current one; VLNotFoundRange at the end.
    VLRange advanceToNextToken();
    VLRange currentTokenRange() const { return m_current; }

private:
    struct IteratorClose
    {
        void operator()(UBreakIterator *iterator) const;
    };

    QStringView m_string;
    Unit m_unit;
    std::unique_ptr<UBreakIterator, IteratorClose> m_iterator;
    VLRange m_current = VLNotFoundRange;
};

VLStringTokenizer VLStringCreateWordBoundaryTokenizer(QStringView string);
VLStringTokenizer VLStringCreateWordTokenizer(QStringView string);

// Reports the tokens of the tokenizer's string in the range, and the gaps
// between them, with the flag given, to function. A first token that begins
// before the range is cut at its location; a last one is not cut at its end.
// With Unit::Word, a range whose location lies in no word is one gap. A gap
// without a newline is reported like a token; a gap with newlines is reported
// line by line (options VLEnumerationExcludeLineTerminator) with the line
// enumeration's flag. Texts are null with VLEnumerationSubstringNotRequired.
// Throws std::out_of_range for a range beyond the string.
void VLStringTokenizerEnumerateTokensInRange(VLStringTokenizer &tokenizer, VLRange range,
                                             VLStringEnumerationOptions options, VLStringEnumerationFunction function,
                                             bool flag);
// The same over the whole string, options 0, flag false.
void VLStringTokenizerEnumerateTokens(VLStringTokenizer &tokenizer, VLStringEnumerationFunction function);

// The ranges of every token and gap that the token enumeration reports for the range.
std::vector<VLRange> VLStringWordRangesForCharacterRange(VLStringTokenizer &tokenizer, VLRange range);

// The ranges of the tokens from the one holding the range's location on,
// while a token begins before the range's end; gaps are left out.
std::vector<VLRange> VLTokenizerTokenRangesForRange(VLStringTokenizer &tokenizer, VLRange range);
