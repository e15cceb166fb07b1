// A bounded word pass leaves a large block whose sides barely share a word as
// one line-level change, and refines every other block as before.
#include "VLBlockWordOverlap.h"
#include "VLDiffTokenizer.h"
#include "VLTextDiffGeneratorAdjusted.h"

#include "TextDiffTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace text_diff_test;

namespace {

// `count` lines of code, each with identifiers of its own made from `prefix`.
QString codeLines(const QString &prefix, int count)
{
    QString text;
    for (int line = 0; line < count; ++line)
        text += QStringLiteral("    %1Value%2 = %1Compute(%1Input%2, %3);\n").arg(prefix).arg(line).arg(line * 7);
    return text;
}

// The same lines with every line's number changed: an edit of each line.
QString editedCodeLines(const QString &prefix, int count)
{
    QString text;
    for (int line = 0; line < count; ++line)
        text += QStringLiteral("    %1Value%2 = %1Compute(%1Input%2, %3);\n").arg(prefix).arg(line).arg(line * 7 + 1);
    return text;
}

// `count` lines of two words: `sharedWord` followed by the line number, the
// same on both sides, then the side's own `ownWord`.
QString twoWordLines(const QString &sharedWord, const QString &ownWord, int count)
{
    QString text;
    for (int line = 0; line < count; ++line)
        text += QStringLiteral("%1%2 %3\n").arg(sharedWord).arg(line, 3, 10, QLatin1Char('0')).arg(ownWord);
    return text;
}

bool barelyShared(const QString &a, const QString &b, VLInteger whitespace)
{
    VLDiffTokenizer tokenizer;
    tokenizer.setWhitespaceHandling(whitespace);
    const VLTokenHashResult hash = tokenizer.createWordHashForStringA(a, {0, a.size()}, b, {0, b.size()});
    return VLBlockWordsBarelyShared(hash, a, b);
}

VLTextDiffResult compareBounded(const QString &a, const QString &b, bool bounded)
{
    std::unique_ptr<VLTextDiffGenerator> generator = VLTextDiffGeneratorAdjusted::differenceGeneratorWithTask(nullptr);
    generator->setBoundedSearch(bounded);
    std::optional<VLTextDiffResult> result = generator->differencesBetweenString(a, b);
    EXPECT_TRUE(result);
    return result ? *result : VLTextDiffResult();
}

} // namespace

TEST(VLBlockWordsBarelyShared, HoldsOnlyForLargeBlocksWhoseSidesBothBarelyShareTheirWords)
{
    const struct
    {
        const char *name;
        QString a;
        QString b;
        bool expected;
    } cases[] = {
        {"unrelated lines sharing keywords and punctuation", codeLines("alpha", 30), codeLines("omega", 24), true},
        {"the same lines, each edited", codeLines("alpha", 30), editedCodeLines("alpha", 30), false},
        {"unrelated but too few words to cost a search", codeLines("alpha", 3), codeLines("omega", 3), false},
        {"one side's words all found on the other", codeLines("alpha", 30) + codeLines("omega", 30),
         editedCodeLines("omega", 2), false},
        {"exactly half of each side's characters shared", twoWordLines("kk", "aaaaa", 70),
         twoWordLines("kk", "bbbbb", 70), false},
        {"just under half shared", twoWordLines("kk", "aaaaaa", 70), twoWordLines("kk", "bbbbbb", 70), true},
        {"only whitespace on one side", codeLines("alpha", 30), QString(300, QLatin1Char(' ')) + '\n', false},
    };
    for (const auto &testCase : cases) {
        for (const VLInteger whitespace : {0, 2}) {
            SCOPED_TRACE(testCase.name);
            SCOPED_TRACE(whitespace);
            EXPECT_EQ(barelyShared(testCase.a, testCase.b, whitespace), testCase.expected);
        }
    }
}

// Blocks of 30 lines against 24 unrelated ones, each between lines that both
// texts share.
TextPair unrelatedBlocks(int blockCount)
{
    TextPair pair;
    for (int block = 0; block < blockCount; ++block) {
        const QString anchor = QStringLiteral("// part %1\n").arg(block);
        pair.stringA += anchor + codeLines(QStringLiteral("alpha%1").arg(block, 2, 10, QLatin1Char('0')), 30);
        pair.stringB += anchor + codeLines(QStringLiteral("omega%1").arg(block, 2, 10, QLatin1Char('0')), 24);
    }
    return pair;
}

TEST(BoundedWordPass, LeavesTheUnrelatedBlocksOfALargePassAsLineLevelChanges)
{
    // Enough changed characters for a large pass.
    const TextPair pair = unrelatedBlocks(40);
    ASSERT_GT(pair.stringA.size() + pair.stringB.size(), 1 << 16);
    const VLTextDiffResult bounded = compareBounded(pair.stringA, pair.stringB, true);
    expectSoundResult(bounded, pair.stringA, pair.stringB);
    // Each block one deletion of its A lines, one insertion of its B lines and
    // one change pair over both.
    EXPECT_EQ(bounded.wordDiffs().size(), 80);
    for (const VLTextDiff &diff : bounded.wordDiffs()) {
        EXPECT_TRUE(diff.isChange());
        EXPECT_EQ(diff.type() == VLTextDiffTypeDelete ? diff.rangeA().length : diff.rangeB().length,
                  diff.type() == VLTextDiffTypeDelete ? codeLines(QStringLiteral("alpha00"), 30).size()
                                                      : codeLines(QStringLiteral("omega00"), 24).size());
    }
    qsizetype changePairs = 0;
    for (const auto &markerPair : bounded.layoutMarkerPairs())
        changePairs += markerPair->type() == TSTextLayoutMarkerTypeChange;
    EXPECT_EQ(changePairs, 40);

    // Without the bound every block is refined.
    const VLTextDiffResult exact = compareBounded(pair.stringA, pair.stringB, false);
    expectSoundResult(exact, pair.stringA, pair.stringB);
    EXPECT_GT(exact.wordDiffs().size(), 80);
}

TEST(BoundedWordPass, RefinesTheUnrelatedBlocksOfASmallPassAsTheExactPassDoes)
{
    const TextPair pair = unrelatedBlocks(2);
    const VLTextDiffResult bounded = compareBounded(pair.stringA, pair.stringB, true);
    const VLTextDiffResult exact = compareBounded(pair.stringA, pair.stringB, false);
    EXPECT_GT(bounded.wordDiffs().size(), 4);
    EXPECT_EQ(bounded.wordDiffs(), exact.wordDiffs());
    EXPECT_EQ(bounded.layoutMarkerPairs().size(), exact.layoutMarkerPairs().size());
}
