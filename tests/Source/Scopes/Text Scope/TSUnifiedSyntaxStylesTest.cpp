#include "TSUnifiedSyntaxStyles.h"
#include "TSHighlightingTextStorage.h"
#include "TSLSyntaxHighlightingInformation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One letter per character of the storage: "a" for side A's keyword, "b"
// for side B's string, "-" for nothing.
class LetterStorage : public TSHighlightingTextStorage
{
public:
    // Starts with a dash for each character, so whatever the copy leaves alone stays visible as
    // unstyled.
    explicit LetterStorage(VLInteger length)
        : m_letters(std::size_t(length), u'-')
    {
    }

    VLInteger length() const override { return VLInteger(m_letters.size()); }
    // Letters are written at once and nothing is laid out, so there is no work to group between
    // the two calls.
    void beginEditing() override { }
    void endEditing() override { }
    void addAttribute(const QString &, const QVariant &value, VLRange range) override
    {
        const QStringList classes = value.toStringList();
        // Only the keyword class gives "a"; any other value, even one unrelated to side B, gives
        // "b". The attribute's name is not looked at, and the range must lie inside the storage.
        const QChar letter = classes.contains(QStringLiteral("hljs-keyword")) ? u'a' : u'b';
        for (VLInteger i = range.location; i < range.end(); ++i)
            m_letters[std::size_t(i)] = letter;
    }
    void removeAttribute(const QString &, VLRange range) override
    {
        for (VLInteger i = range.location; i < range.end(); ++i)
            m_letters[std::size_t(i)] = u'-';
    }

    // Never read back by these tests.
    void enumerateAttribute(const QString &, VLRange,
                            const std::function<void(const QVariant &, VLRange)> &) const override
    {
    }

    QString letters() const { return QString(m_letters.data(), qsizetype(m_letters.size())); }

private:
    std::vector<QChar> m_letters;
};

// Builds a side's highlighting with a single styled run. Its range counts from 0 in the text given
// here, which has no padding line in front.
TSLSyntaxHighlightingInformation highlighting(const QString &text, VLRange styled, const QString &styleClass)
{
    return TSLSyntaxHighlightingInformation(TSHighlightedText{text, {{styled, {QStringLiteral("hljs"), styleClass}}}},
                                            QStringLiteral("c"), QStringLiteral("public.c-source"));
}

// Side A "AAAA\n" (a keyword on its word), side B "bbb\n" (a string on its
// word), one change between them. The unified text is "\n", A's part, B's
// part, the trailing "\n": A's part at 1, B's part at 6.
TSTextLayoutMarkerPairList oneChange(TSTextLayoutMarkerPairMergeChoice choice, VLInteger locationA = 1)
{
    // The marker ranges start at 1 because they count the padding line, while the highlighted
    // texts start at 0; a marker at 1 thus reads its styles from 0.
    auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({locationA, 5}, {1, 4}, TSTextLayoutMarkerTypeChange);
    pair->markerA()->setLineNumberRange({1, 1});
    pair->markerB()->setLineNumberRange({1, 1});
    // A's five characters fill 1 to 5 and B's four fill 6 to 9. With the line breaks at 0 and 10
    // the unified text has 11 characters, the usual storage length below. The merged ranges stay
    // the same whatever the choice.
    pair->markerA()->setUnifiedRange({1, 5});
    pair->markerA()->setMergedUnifiedRange({1, 5});
    pair->markerB()->setUnifiedRange({6, 4});
    pair->markerB()->setMergedUnifiedRange({6, 4});
    pair->setMergeChoice(choice);
    return {pair};
}

TEST(TSUnifiedSyntaxStylesTest, eachSideLandsWhereTheChoicePutItsText)
{
    struct Row
    {
        const char *name;
        TSTextLayoutMarkerPairMergeChoice choice;
        VLInteger storageLength;
        const char *letters;
    };
    const Row rows[] = {
        {"none: both where they were written", TSTextLayoutMarkerPairMergeChoiceNone, 11, "-aaaa-bbb--"},
        {"A", TSTextLayoutMarkerPairMergeChoiceA, 11, "-aaaa------"},
        {"B", TSTextLayoutMarkerPairMergeChoiceB, 11, "------bbb--"},
        {"A then B", TSTextLayoutMarkerPairMergeChoiceAThenB, 11, "-aaaa-bbb--"},
        // B's styles at the marker's place, A's lenB characters further on.
        {"B then A", TSTextLayoutMarkerPairMergeChoiceBThenA, 11, "-bbb-aaaa--"},
        {"custom", TSTextLayoutMarkerPairMergeChoiceCustom, 11, "-aaaa-bbb--"},
        // B's run would end at 9, past a storage of 8: that copy stops.
        {"a run past the end", TSTextLayoutMarkerPairMergeChoiceNone, 8, "-aaaa---"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto sideA = highlighting(QStringLiteral("AAAA\n"), {0, 4}, QStringLiteral("hljs-keyword"));
        auto sideB = highlighting(QStringLiteral("bbb\n"), {0, 3}, QStringLiteral("hljs-string"));
        // A new storage for each row, so no letters are carried over from the choice before.
        LetterStorage storage(row.storageLength);
        TSUnifiedSyntaxStyles::copyIntoUnifiedText(oneChange(row.choice), sideA, sideB, storage);
        EXPECT_EQ(storage.letters(), QString::fromLatin1(row.letters));
    }
}

TEST(TSUnifiedSyntaxStylesTest, aMarkerAtLocationZeroCopiesFromZero)
{
    // Location 0 less the padding line would be -1, so the copy has to begin at 0 instead. The
    // single styled character then lands at 1, where A's unified range starts.
    auto sideA = highlighting(QStringLiteral("AAAA\n"), {0, 1}, QStringLiteral("hljs-keyword"));
    auto sideB = highlighting(QStringLiteral("bbb\n"), {0, 0}, QStringLiteral("hljs-string"));
    LetterStorage storage(11);
    TSUnifiedSyntaxStyles::copyIntoUnifiedText(oneChange(TSTextLayoutMarkerPairMergeChoiceA, 0), sideA, sideB, storage);
    EXPECT_EQ(storage.letters(), QStringLiteral("-a---------"));
}

TEST(TSUnifiedSyntaxStylesTest, oldStylesGoAndPairsWithoutLinesAreSkipped)
{
    auto sideA = highlighting(QStringLiteral("AAAA\n"), {0, 4}, QStringLiteral("hljs-keyword"));
    auto sideB = highlighting(QStringLiteral("bbb\n"), {0, 3}, QStringLiteral("hljs-string"));
    LetterStorage storage(11);
    // Fills the whole storage with "b", so that any old style left behind would show in the
    // result.
    storage.addAttribute(TSHighlighterStylesAttributeName, QStringList{QStringLiteral("old")}, {0, 11});
    TSTextLayoutMarkerPairList pairs = oneChange(TSTextLayoutMarkerPairMergeChoiceNone);
    // Only A's marker loses its lines, yet B's word must stay unstyled too: the pair is skipped as
    // a whole. The dashes at 0 and 10, outside both parts, show that old styles are removed from
    // the entire text.
    pairs.first()->markerA()->setLineNumberRange(VLNotFoundRange);
    TSUnifiedSyntaxStyles::copyIntoUnifiedText(pairs, sideA, sideB, storage);
    EXPECT_EQ(storage.letters(), QStringLiteral("-----------"));
}

} // namespace
