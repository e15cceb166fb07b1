#include "VLTokenDictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The numbering the dictionary must give, kept in a plain map of texts: a text
// met for the first time gets the next number (the blank marker as its entry
// when it is blank), a later occurrence counts at its entry's number (the
// first blank text's number for blank entries).
class ReferenceNumbering
{
public:
    VLTokenNumber number(const std::u16string &text, bool blank, bool sideA)
    {
        const auto found = m_entries.find(text);
        VLTokenNumber number;
        if (found != m_entries.end()) {
            number = found->second == VLTokenHashBlankMarker ? m_blankNumber : found->second;
            ++(sideA ? m_occurrences[number].countA : m_occurrences[number].countB);
        } else {
            number = m_occurrences.size();
            if (blank && !m_blankSeen) {
                m_blankNumber = number;
                m_blankSeen = true;
            }
            m_entries.emplace(text, blank ? VLTokenHashBlankMarker : number);
            m_occurrences.push_back(sideA ? VLTokenOccurrence{1, 0} : VLTokenOccurrence{0, 1});
        }
        return blank ? VLTokenHashBlankMarker : number;
    }

    const std::vector<VLTokenOccurrence> &occurrences() const { return m_occurrences; }
    VLTokenNumber blankNumber() const { return m_blankNumber; }

private:
    std::map<std::u16string, VLTokenNumber> m_entries;
    std::vector<VLTokenOccurrence> m_occurrences;
    VLTokenNumber m_blankNumber = 0;
    bool m_blankSeen = false;
};

// Texts of one to five units from a small alphabet, so that many repeat; and
// a blank flag that a text does not always keep.
struct Token
{
    std::u16string text;
    bool blank;
    bool sideA;
};

std::vector<Token> randomTokens(unsigned seed, std::size_t count, int alphabetSize)
{
    std::mt19937 random(seed);
    std::vector<Token> tokens;
    for (std::size_t index = 0; index < count; ++index) {
        std::u16string text(1 + random() % 5, u'a');
        for (char16_t &unit : text)
            unit = static_cast<char16_t>(u'a' + random() % alphabetSize);
        tokens.push_back({text, random() % 7 == 0, index < count / 2});
    }
    return tokens;
}

QStringView view(const std::u16string &text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

// Runs the tokens through a dictionary with the given hash function and
// checks every number and the final counts against the reference.
template <typename Hash>
void expectReferenceNumbering(const std::vector<Token> &tokens, std::size_t expectedDistinctCount, Hash &&hash)
{
    VLTokenDictionary dictionary(expectedDistinctCount);
    ReferenceNumbering reference;
    const auto textOf = [&tokens](std::size_t index) { return view(tokens[index].text); };
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        const Token &token = tokens[index];
        const VLTokenNumber expected = reference.number(token.text, token.blank, token.sideA);
        ASSERT_EQ(
            dictionary.number(view(token.text), hash(dictionary, token.text), index, token.blank, token.sideA, textOf),
            expected)
            << "token " << index;
    }
    VLTokenHashResult result;
    dictionary.moveCountsInto(result);
    EXPECT_EQ(result.occurrences, reference.occurrences());
    EXPECT_EQ(result.distinctCount, reference.occurrences().size());
    EXPECT_EQ(result.blankNumber, reference.blankNumber());
}

TEST(VLTokenDictionary, NumbersLikeAPlainMapWhileTheTableGrows)
{
    struct Case
    {
        unsigned seed;
        std::size_t count;
        int alphabetSize;
        std::size_t expectedDistinctCount;
    };
    // From a table that must grow many times to one sized beforehand; few
    // distinct texts and nearly all distinct.
    for (const Case &c : {Case{1, 20000, 3, 0}, Case{2, 20000, 26, 0}, Case{3, 5000, 26, 5000}, Case{4, 300, 2, 1}}) {
        SCOPED_TRACE(c.seed);
        expectReferenceNumbering(randomTokens(c.seed, c.count, c.alphabetSize), c.expectedDistinctCount,
                                 [](const VLTokenDictionary &dictionary, const std::u16string &text) {
                                     return dictionary.hashText(view(text));
                                 });
    }
}

TEST(VLTokenDictionary, CollidingHashesNeverMergeTexts)
{
    // Every text gets one of four hashes that share their upper half, so the
    // table sees nothing but collisions and only the units tell texts apart.
    expectReferenceNumbering(randomTokens(5, 3000, 4), 0, [](const VLTokenDictionary &, const std::u16string &text) {
        return 0xABCD000000000000u | text.size() % 4;
    });
}

TEST(VLTokenDictionary, EqualTextsHashEquallyWhateverTheirPlace)
{
    VLTokenDictionary dictionary;
    const std::u16string text = u"    return value; // a line of some length\n";
    const std::u16string copy = u"x" + text;
    EXPECT_EQ(dictionary.hashText(view(text)), dictionary.hashText(QStringView(copy).sliced(1)));
    for (std::size_t length = 0; length < text.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_NE(dictionary.hashText(QStringView(text).first(length)),
                  dictionary.hashText(QStringView(text).first(length + 1)));
    }
}

TEST(VLTokenDictionary, ANewTextNeedsAReferenceWithinTheLimit)
{
    VLTokenDictionary dictionary;
    const std::u16string text = u"x";
    const auto textOf = [&text](std::size_t) { return view(text); };
    const std::uint64_t hash = dictionary.hashText(view(text));
    EXPECT_THROW(dictionary.number(view(text), hash, VLTokenDictionary::kMaximumReference + 1, false, true, textOf),
                 std::length_error);
    EXPECT_EQ(dictionary.number(view(text), hash, VLTokenDictionary::kMaximumReference, false, true, textOf), 0u);
}

} // namespace
