#pragma once

// Shared by the tests of the word operations and the generators: a stand-in
// for the application's difference-algorithm object, checks that a result is
// a sound comparison of its two texts, and seeded pairs of texts to compare.

#include "TSCancelableTask.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLTextDiff.h"
#include "VLTextDiffGenerator.h"
#include "VLTextDiffGeneratorAdjusted.h"
#include "VLTextDiffResult.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <random>

namespace text_diff_test {

// The application's difference-algorithm object as the generators see it:
// isCancelled() answers its cancellation check, which worker threads call
// too, and cancel() does nothing.
class DifferenceAlgorithmDouble : public TSCancelableTask
{
public:
    DifferenceAlgorithmDouble() = default;
    explicit DifferenceAlgorithmDouble(std::function<bool()> cancellationCheck)
        : m_cancellationCheck(std::move(cancellationCheck))
    {
    }

    void cancel() override { ++m_cancelCalls; }
    bool isCancelled() const override { return m_cancelled || (m_cancellationCheck && m_cancellationCheck()); }

    // What the processing task's own cancellation does to the check.
    void cancelProcessingTask() { m_cancelled = true; }
    int cancelCalls() const { return m_cancelCalls; }

private:
    std::function<bool()> m_cancellationCheck;
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_cancelCalls{0};
};

// A check that answers NO for its first polls - 1 calls and YES from then on.
inline std::function<bool()> cancelledFromPoll(int poll)
{
    auto polls = std::make_shared<std::atomic<int>>(0);
    return [polls, poll] { return ++*polls >= poll; };
}

// The marker pairs follow each other without gap or overlap on both sides and
// cover both texts from start to end.
inline testing::AssertionResult pairsTileBothTexts(const TSTextLayoutMarkerPairList &pairs, const QString &stringA,
                                                   const QString &stringB)
{
    VLInteger positionA = 0;
    VLInteger positionB = 0;
    for (qsizetype index = 0; index < pairs.size(); ++index) {
        const VLRange rangeA = pairs[index]->rawMarkerA().range();
        const VLRange rangeB = pairs[index]->rawMarkerB().range();
        if (rangeA.location != positionA || rangeB.location != positionB) {
            return testing::AssertionFailure()
                << "pair " << index << " starts at (" << rangeA.location << ", " << rangeB.location << ") instead of ("
                << positionA << ", " << positionB << ")";
        }
        positionA = rangeA.end();
        positionB = rangeB.end();
    }
    if (positionA != stringA.size() || positionB != stringB.size())
        return testing::AssertionFailure() << "the pairs end at (" << positionA << ", " << positionB << ")";
    return testing::AssertionSuccess();
}

// The differences, in text order on both sides, with an equality in every gap
// that either side leaves. A gap must hold the same text on both sides.
inline testing::AssertionResult fillGapsOfBothSides(const VLTextDiffList &diffs, const QString &stringA,
                                                    const QString &stringB, VLTextDiffList &filled)
{
    filled.clear();
    VLInteger positionA = 0;
    VLInteger positionB = 0;
    const auto addGap = [&](VLInteger endA, VLInteger endB) -> testing::AssertionResult {
        if (endA < positionA || endB < positionB)
            return testing::AssertionFailure() << "differences out of order at (" << endA << ", " << endB << ")";
        const QString textA = stringA.mid(positionA, endA - positionA);
        const QString textB = stringB.mid(positionB, endB - positionB);
        if (textA != textB) {
            return testing::AssertionFailure() << "the gap at (" << positionA << ", " << positionB << ") differs: \""
                                               << textA.toStdString() << "\" against \"" << textB.toStdString() << "\"";
        }
        if (!textA.isEmpty()) {
            VLTextDiff equality
                = VLTextDiff::diffWithRangeA({positionA, textA.size()}, {positionB, textB.size()}, VLTextDiffTypeEqual);
            equality.setString(textA);
            filled.append(equality);
        }
        return testing::AssertionSuccess();
    };
    for (const VLTextDiff &diff : diffs) {
        if (const testing::AssertionResult gap = addGap(diff.rangeA().location, diff.rangeB().location); !gap)
            return gap;
        filled.append(diff);
        positionA = diff.rangeA().end();
        positionB = diff.rangeB().end();
    }
    return addGap(stringA.size(), stringB.size());
}

// Every word difference lies inside one changed region of the line pass: a
// lone line difference, or an insertion and a deletion that adjoin.
inline testing::AssertionResult wordDiffsLieInsideChangedLines(const VLTextDiffResult &result)
{
    struct Region
    {
        VLRange rangeA;
        VLRange rangeB;
    };
    std::vector<Region> regions;
    const VLTextDiffList &lines = result.lineDiffs();
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const VLTextDiff &diff = lines[index];
        if (index + 1 < lines.size()) {
            const VLTextDiff &next = lines[index + 1];
            if (diff.type() != next.type() && diff.rangeA().end() == next.rangeA().location
                && diff.rangeB().end() == next.rangeB().location) {
                const VLTextDiff &deletion = diff.type() == VLTextDiffTypeDelete ? diff : next;
                const VLTextDiff &insertion = diff.type() == VLTextDiffTypeInsert ? diff : next;
                regions.push_back({deletion.rangeA(), insertion.rangeB()});
                ++index;
                continue;
            }
        }
        regions.push_back({diff.rangeA(), diff.rangeB()});
    }
    const auto inside
        = [](VLRange inner, VLRange outer) { return inner.location >= outer.location && inner.end() <= outer.end(); };
    for (const VLTextDiff &word : result.wordDiffs()) {
        const bool contained = std::any_of(regions.begin(), regions.end(), [&](const Region &region) {
            return inside(word.rangeA(), region.rangeA) && inside(word.rangeB(), region.rangeB);
        });
        if (!contained) {
            return testing::AssertionFailure()
                << "word difference " << word.description().toStdString() << " lies in no changed region";
        }
    }
    return testing::AssertionSuccess();
}

// Equalities plus deletions give back A, equalities plus insertions give back
// B (once the gaps are filled), the marker pairs tile both texts, and the word
// differences lie inside the changed lines.
inline void expectSoundResult(const VLTextDiffResult &result, const QString &stringA, const QString &stringB)
{
    VLTextDiffList filled;
    ASSERT_TRUE(fillGapsOfBothSides(result.wordDiffs(), stringA, stringB, filled));
    EXPECT_EQ(VLTextDiffGenerator::sourceStringAForDiffs(filled), stringA);
    EXPECT_EQ(VLTextDiffGenerator::sourceStringBForDiffs(filled), stringB);
    EXPECT_TRUE(pairsTileBothTexts(result.layoutMarkerPairs(), stringA, stringB));
    EXPECT_TRUE(wordDiffsLieInsideChangedLines(result));
}

// One of the generators with the word pass, for tables that run them all.
struct GeneratorKind
{
    const char *name;
    std::unique_ptr<VLTextDiffGenerator> (*make)(TSCancelableTask *task);
};

inline void PrintTo(const GeneratorKind &kind, std::ostream *os)
{
    *os << kind.name;
}

inline std::string generatorName(const testing::TestParamInfo<GeneratorKind> &info)
{
    return info.param.name;
}

inline const GeneratorKind kLegacyGenerator{
    "Legacy", [](TSCancelableTask *task) { return VLTextDiffGenerator::differenceGeneratorWithTask(task); }};
inline const GeneratorKind kAdjustedGenerator{"Adjusted",
                                              [](TSCancelableTask *task) -> std::unique_ptr<VLTextDiffGenerator> {
                                                  return VLTextDiffGeneratorAdjusted::differenceGeneratorWithTask(task);
                                              }};

// Two texts of a few dozen lines from a small vocabulary (so that lines and
// words repeat), B made from A by seeded edits: words changed inside lines,
// lines inserted, deleted and replaced, in runs of one to four lines.
struct TextPair
{
    QString stringA;
    QString stringB;
};

inline TextPair generatedTextPair(std::uint32_t seed)
{
    static const QStringList words{"alpha", "beta", "gamma", "delta", "if", "return", "x", "y", "{", "}", "42"};
    std::mt19937 random(seed);
    const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    const auto line = [&] {
        QStringList parts;
        for (int count = pick(6); count >= 0; --count)
            parts.append(words[pick(words.size())]);
        return parts.join(pick(4) == 0 ? QStringLiteral("  ") : QStringLiteral(" "));
    };
    QStringList linesA;
    for (int count = 5 + pick(40); count > 0; --count)
        linesA.append(pick(8) == 0 ? QString() : line());
    QStringList linesB;
    for (const QString &text : linesA) {
        switch (pick(10)) {
        case 0: {
            QStringList parts = text.split(' ');
            parts[pick(parts.size())] = words[pick(words.size())];
            linesB.append(parts.join(' '));
            break;
        }
        case 1:
            break;
        case 2:
            for (int count = 1 + pick(4); count > 0; --count)
                linesB.append(line());
            linesB.append(text);
            break;
        case 3:
            for (int count = 1 + pick(4); count > 0; --count)
                linesB.append(line());
            break;
        default:
            linesB.append(text);
        }
    }
    const QString terminator = pick(3) == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString stringA = linesA.join(terminator);
    QString stringB = linesB.join(terminator);
    if (pick(2) == 0) {
        stringA += terminator;
        stringB += terminator;
    }
    return {stringA, stringB};
}

} // namespace text_diff_test
