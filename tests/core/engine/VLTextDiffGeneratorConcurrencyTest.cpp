#include "VLTextDiffGenerator.h"
#include "VLTextDiffGeneratorAdjusted.h"

#include "TextDiffTestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace text_diff_test;

namespace {

class EveryGeneratorConcurrently : public testing::TestWithParam<GeneratorKind>
{
};

// Many changed blocks: the generated pairs one after the other, each after a
// line of its own so that the line pass keeps them apart.
TextPair manyBlocks()
{
    TextPair joined;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const TextPair pair = generatedTextPair(seed);
        const QString separator = QString("separator %1\n").arg(seed);
        joined.stringA += separator + pair.stringA + '\n';
        joined.stringB += separator + pair.stringB + '\n';
    }
    return joined;
}

} // namespace

TEST_P(EveryGeneratorConcurrently, ACancellationAtAnyPollEndsWithoutResult)
{
    const TextPair pair = manyBlocks();
    // A run that is never cancelled counts the polls, and those before the interim report.
    auto polls = std::make_shared<std::atomic<int>>(0);
    int pollsBeforeReport = 0;
    {
        DifferenceAlgorithmDouble task([polls] {
            ++*polls;
            return false;
        });
        auto generator = GetParam().make(&task);
        generator->setReportInterimResultBlock([&](const VLTextDiffResult &) { pollsBeforeReport = *polls; });
        ASSERT_TRUE(generator->differencesBetweenString(pair.stringA, pair.stringB));
    }
    const int allPolls = *polls;
    ASSERT_GT(allPolls, pollsBeforeReport + 2);

    const int samples[] = {1,
                           2,
                           pollsBeforeReport,
                           pollsBeforeReport + 1,
                           pollsBeforeReport + 2,
                           (pollsBeforeReport + allPolls) / 2,
                           allPolls - 1,
                           allPolls,
                           allPolls + 1};
    for (const int poll : samples) {
        SCOPED_TRACE(testing::Message() << "cancelled from poll " << poll << " of " << allPolls);
        DifferenceAlgorithmDouble task(cancelledFromPoll(poll));
        auto generator = GetParam().make(&task);
        int reports = 0;
        generator->setReportInterimResultBlock([&](const VLTextDiffResult &) { ++reports; });
        const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(pair.stringA, pair.stringB);
        EXPECT_EQ(result.has_value(), poll > allPolls);
        EXPECT_EQ(reports, poll > pollsBeforeReport ? 1 : 0);
    }
}

TEST_P(EveryGeneratorConcurrently, ManyBlocksAtOnceGiveASoundAndRepeatableResult)
{
    const TextPair pair = manyBlocks();
    const std::optional<VLTextDiffResult> first
        = GetParam().make(nullptr)->differencesBetweenString(pair.stringA, pair.stringB);
    ASSERT_TRUE(first);
    expectSoundResult(*first, pair.stringA, pair.stringB);
    const std::optional<VLTextDiffResult> second
        = GetParam().make(nullptr)->differencesBetweenString(pair.stringA, pair.stringB);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->wordDiffs(), first->wordDiffs());
    ASSERT_EQ(second->layoutMarkerPairs().size(), first->layoutMarkerPairs().size());
    for (qsizetype index = 0; index < first->layoutMarkerPairs().size(); ++index) {
        EXPECT_EQ(second->layoutMarkerPairs()[index]->rawMarkerA().range(),
                  first->layoutMarkerPairs()[index]->rawMarkerA().range());
    }
}

namespace {

// Changed lines, each its own block between unchanged lines, with every other
// word changed.
TextPair blocksWithEveryOtherWordChanged(int lineCount)
{
    TextPair pair;
    for (int line = 0; line < lineCount; ++line) {
        pair.stringA += QString("unchanged line %1\n").arg(line);
        pair.stringB += QString("unchanged line %1\n").arg(line);
        for (int word = 0; word < 12; ++word) {
            pair.stringA += QString("a%1w%2 ").arg(line).arg(word);
            pair.stringB
                += word % 2 == 0 ? QString("a%1w%2 ").arg(line).arg(word) : QString("b%1w%2 ").arg(line).arg(word);
        }
        pair.stringA += '\n';
        pair.stringB += '\n';
    }
    return pair;
}

} // namespace

// Thousands of blocks give tens of thousands of word differences, which the
// pass's threads gather into the one list in several stretches. A stretch out
// of place or a difference lost breaks the order or the texts.
TEST_P(EveryGeneratorConcurrently, TensOfThousandsOfWordDifferencesKeepTheirOrder)
{
    const auto [stringA, stringB] = blocksWithEveryOtherWordChanged(4000);
    const std::optional<VLTextDiffResult> result = GetParam().make(nullptr)->differencesBetweenString(stringA, stringB);
    ASSERT_TRUE(result);
    ASSERT_GT(result->wordDiffs().size(), 40000);
    expectSoundResult(*result, stringA, stringB);
}

// A pass with few changed characters runs on the calling thread, a large one
// on the pool: the blocks both share must come out the same either way.
TEST_P(EveryGeneratorConcurrently, ASmallPassOnTheCallingThreadGivesWhatThePoolGives)
{
    TextPair small = blocksWithEveryOtherWordChanged(12);
    small.stringA += "unchanged tail\n";
    small.stringB += "unchanged tail\n";
    const TextPair large = blocksWithEveryOtherWordChanged(4000);
    const std::optional<VLTextDiffResult> alone
        = GetParam().make(nullptr)->differencesBetweenString(small.stringA, small.stringB);
    const std::optional<VLTextDiffResult> pooled
        = GetParam().make(nullptr)->differencesBetweenString(large.stringA, large.stringB);
    ASSERT_TRUE(alone && pooled);
    expectSoundResult(*alone, small.stringA, small.stringB);
    const qsizetype count = alone->wordDiffs().size();
    ASSERT_GT(count, 12 * 6);
    EXPECT_EQ(pooled->wordDiffs().mid(0, count), alone->wordDiffs());
    // All but the equality over the tail, which runs on in the large pair.
    const qsizetype pairCount = alone->layoutMarkerPairs().size() - 1;
    ASSERT_GT(pooled->layoutMarkerPairs().size(), pairCount);
    for (qsizetype index = 0; index < pairCount; ++index) {
        const auto &pairAlone = alone->layoutMarkerPairs()[index];
        const auto &pairPooled = pooled->layoutMarkerPairs()[index];
        EXPECT_EQ(pairPooled->rawMarkerA().range(), pairAlone->rawMarkerA().range()) << index;
        EXPECT_EQ(pairPooled->rawMarkerB().range(), pairAlone->rawMarkerB().range()) << index;
        EXPECT_EQ(pairPooled->rawMarkerA().type(), pairAlone->rawMarkerA().type()) << index;
    }
}

INSTANTIATE_TEST_SUITE_P(VLTextDiffGenerators, EveryGeneratorConcurrently,
                         testing::Values(kLegacyGenerator, kAdjustedGenerator), generatorName);

namespace {

QStringList distinctLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int index = 0; index < count; ++index)
        lines.append(QString("line %1 of the text, with a few words").arg(index));
    return lines;
}

} // namespace

// Inputs whose line pass is quadratic: the comparison must end soon after its
// time limit with a sound result, however much of it is refined.
TEST(VLTextDiffGeneratorAdjustedUnderATimeLimit, FinishesASwapOfTwoLargeBlocks)
{
    const QStringList lines = distinctLines(200000);
    const QString a = lines.join('\n') + '\n';
    const QString b = (lines.mid(100000) + lines.mid(0, 100000)).join('\n') + '\n';
    auto generator = VLTextDiffGeneratorAdjusted::differenceGenerator();
    generator->setTimeoutInterval(2);
    const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(a, b);
    ASSERT_TRUE(result);
    expectSoundResult(*result, a, b);
}

TEST(VLTextDiffGeneratorAdjustedUnderATimeLimit, FinishesLinesSwappedInPairs)
{
    QStringList linesA = distinctLines(20000);
    QStringList linesB = linesA;
    for (qsizetype index = 0; index + 1 < linesB.size(); index += 2)
        linesB.swapItemsAt(index, index + 1);
    const QString a = linesA.join('\n') + '\n';
    const QString b = linesB.join('\n') + '\n';
    auto generator = VLTextDiffGeneratorAdjusted::differenceGenerator();
    generator->setTimeoutInterval(2);
    const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(a, b);
    ASSERT_TRUE(result);
    expectSoundResult(*result, a, b);
}
