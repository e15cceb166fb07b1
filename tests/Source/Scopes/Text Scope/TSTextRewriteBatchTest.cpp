#include "TSTextRewriteBatch.h"

#include "TSTextLayoutMarkerController.h"
#include "TSTextRangeTests.h"
#include "TSTextRep.h"
#include "VLComparisonIndex.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A two-file comparison's markers as the comparison lays them out: the
// sides' regions one after the other, an equality's region once in the
// unified text and a change's A then B block; changes may be empty on one
// side, and an equality ends the list, as the trailing line break's does.
// Current ranges start far from 0, so no move is ever clipped.
struct Layout
{
    TSTextLayoutMarkerController controller;
    VLInteger unifiedLength = 0;

    explicit Layout(unsigned seed)
    {
        std::mt19937 random(seed);
        const auto length = [&](int low) { return VLInteger(std::uniform_int_distribution<int>(low, 4)(random)); };
        TSTextLayoutMarkerPairList pairs;
        VLInteger a = 0;
        VLInteger b = 0;
        for (int index = 0; index < 41; ++index) {
            const bool change = index % 2 == 1;
            VLInteger lengthA = length(change ? 0 : 1);
            const VLInteger lengthB = change ? length(lengthA == 0 ? 1 : 0) : lengthA;
            const auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA(
                {a, lengthA}, {b, lengthB}, change ? TSTextLayoutMarkerTypeChange : TSTextLayoutMarkerTypeEquality);
            const VLRange unifiedA{unifiedLength, lengthA};
            const VLRange unifiedB = change ? VLRange{unifiedLength + lengthA, lengthB} : unifiedA;
            for (const auto &[marker, range, unified] : {std::tuple{pair->markerA(), VLRange{a, lengthA}, unifiedA},
                                                         std::tuple{pair->markerB(), VLRange{b, lengthB}, unifiedB}}) {
                marker->setUnifiedRange(unified);
                marker->setMergedRange({range.location + 1000, range.length});
                marker->setMergedLineNumberRange({range.location + 2000, range.length});
                marker->setMergedUnifiedRange({unified.location + 3000, unified.length});
                marker->setMergedUnifiedLineNumberRange({unified.location + 4000, unified.length});
            }
            a += lengthA;
            b += lengthB;
            unifiedLength = VLMaxRange(unifiedB);
            pairs.append(pair);
        }
        controller.setLayoutMarkerPairs(pairs);
    }

    // Every current range, in order.
    std::vector<VLRange> currentRanges() const
    {
        std::vector<VLRange> ranges;
        for (const auto &pair : controller.layoutMarkerPairs()) {
            for (const auto &marker : {pair->markerA(), pair->markerB()}) {
                ranges.insert(ranges.end(),
                              {marker->mergedRange(), marker->mergedLineNumberRange(), marker->mergedUnifiedRange(),
                               marker->mergedUnifiedLineNumberRange()});
            }
        }
        return ranges;
    }
};

bool isMarkerOfSide(const TSTextLayoutMarker &marker, bool sideA)
{
    const auto pair = std::static_pointer_cast<TSTextLayoutMarkerPair>(marker.pair());
    return pair && &(sideA ? pair->rawMarkerA() : pair->rawMarkerB()) == &marker;
}

// Moving the markers that follow a rewritten one by looking them up, one
// rewrite at a time: the markers whose computed unified range meets the
// unified text from the end of the rewritten pair's B block on.
void moveFollowingMarkersOneByOne(Layout &layout, const TSTextLayoutMarker::Pointer &marker, qint64 offset,
                                  qint64 lineOffset, qint64 unifiedOffset, qint64 unifiedLineOffset,
                                  const QString &side)
{
    const auto pair = std::static_pointer_cast<TSTextLayoutMarkerPair>(marker->pair());
    const VLInteger start = VLMaxRange(pair->markerB()->unifiedRange());
    const auto found = layout.controller.layoutMarkersWithType(TSTextLayoutMarkerController::AnyType,
                                                               {start, layout.unifiedLength - start}, QString(),
                                                               &TSTextLayoutMarker::unifiedRange);
    const qsizetype markerPosition = found.indexOf(marker);
    const auto sibling = marker->sibling();
    for (qsizetype i = 0; i < found.size(); ++i) {
        TSTextLayoutMarker &other = *found[i];
        if (found[i] == marker || sibling.get() == &other)
            continue;
        if (markerPosition >= 0 && other.range().length == 0 && i < markerPosition)
            continue;
        other.setMergedUnifiedRange(TSTextRewriteBatch::movedRange(other.mergedUnifiedRange(), -unifiedOffset, 0));
        other.setMergedUnifiedLineNumberRange(
            TSTextRewriteBatch::movedRange(other.mergedUnifiedLineNumberRange(), -unifiedLineOffset, 0));
        if ((VLComparisonIndexIsA(side) && isMarkerOfSide(other, false))
            || (VLComparisonIndexIsB(side) && isMarkerOfSide(other, true)))
            continue;
        other.setMergedRange(TSTextRewriteBatch::movedRange(other.mergedRange(), offset, 0));
        other.setMergedLineNumberRange(TSTextRewriteBatch::movedRange(other.mergedLineNumberRange(), lineOffset, 0));
    }
}

// Rewrites in any order, with markers read between them, leave every
// marker where moving the followers one rewrite at a time leaves it.
TEST(TSTextRewriteBatch, TheSweepMovesMarkersAsLookingThemUpPerRewriteDoes)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Layout expected(seed);
        Layout batched(seed);
        TSTextRewriteBatch batch(batched.controller);
        std::mt19937 random(seed * 7919);
        // In content order most of the time, as a command goes; now and then one behind.
        qsizetype next = 1;
        for (int step = 0; step < 30; ++step) {
            const bool behind = std::uniform_int_distribution<int>(0, 4)(random) == 0;
            const qsizetype index = behind ? std::uniform_int_distribution<qsizetype>(1, 38)(random) : next;
            next = std::min<qsizetype>(next + std::uniform_int_distribution<qsizetype>(0, 3)(random), 38);
            const bool sideA = std::uniform_int_distribution<int>(0, 1)(random) == 1;
            const auto delta = [&] { return qint64(std::uniform_int_distribution<int>(-3, 6)(random)); };
            const qint64 offset = delta();
            const qint64 lineOffset = delta();
            const qint64 unifiedOffset = delta();
            const qint64 unifiedLineOffset = delta();
            const QString side = sideA ? VLComparisonIndexAKey : VLComparisonIndexBKey;
            const auto &expectedPair = expected.controller.layoutMarkerPairs()[index];
            const auto &batchedPair = batched.controller.layoutMarkerPairs()[index];
            batch.bringMarkerUpToDate(sideA ? batchedPair->rawMarkerA() : batchedPair->rawMarkerB());
            EXPECT_EQ(batchedPair->markerA()->mergedRange(), expectedPair->markerA()->mergedRange())
                << "read at step " << step;
            EXPECT_EQ(batchedPair->markerB()->mergedUnifiedRange(), expectedPair->markerB()->mergedUnifiedRange());
            moveFollowingMarkersOneByOne(expected, sideA ? expectedPair->markerA() : expectedPair->markerB(), offset,
                                         lineOffset, unifiedOffset, unifiedLineOffset, side);
            const auto marker = sideA ? batchedPair->markerA() : batchedPair->markerB();
            batch.shiftMarkersAfter(marker.get(), offset, lineOffset, unifiedOffset, unifiedLineOffset, side);
        }
        batch.settleMarkers();
        EXPECT_TRUE(batched.currentRanges() == expected.currentRanges());
    }
}

// A rep's merged text gets the replacements in one write when the batch
// ends: whole when there are several, in place when there is one.
TEST(TSTextRewriteBatch, RepsAreWrittenOnceWhenTheBatchEnds)
{
    TSTextLayoutMarkerController markers;
    const auto rep = std::make_shared<TSTextRep>(QStringLiteral("one\ntwo\nthree\n"));
    rep->setTrailingLineBreakString(QStringLiteral("\n"));
    rep->setReturnsMutatedString(true);
    int announced = 0;
    QObject::connect(rep.get(), &TSTextRep::textRepMergedDataDidChange, [&announced] { ++announced; });

    QString expected = rep->mergedText();
    {
        TSTextRewriteBatch batch(markers);
        const std::pair<VLRange, QString> steps[] = {{{1, 4}, "ONE\n1\n"}, {{11, 4}, ""}, {{7, 0}, "+"}};
        for (const auto &[range, string] : steps) {
            batch.mergedTextOfRep(rep).replace(range, string);
            expected.replace(qsizetype(range.location), qsizetype(range.length), string);
        }
        EXPECT_EQ(batch.mergedTextOfRep(rep).currentText(), expected);
        EXPECT_EQ(announced, 0) << "written before the batch ended";
        batch.commit();
    }
    EXPECT_EQ(rep->mergedText(), expected);
    EXPECT_EQ(announced, 1);

    // One replacement, and one that gives the compared text back.
    TSTextRewriteBatch single(markers);
    single.mergedTextOfRep(rep).replace({1, 7}, QStringLiteral("one\n"));
    single.commit();
    expected.replace(1, 7, QStringLiteral("one\n"));
    EXPECT_EQ(rep->mergedText(), expected);
    TSTextRewriteBatch back(markers);
    back.mergedTextOfRep(rep).replace({1, qsizetype(expected.size()) - 2}, QStringLiteral("one\ntwo\nthree\n"));
    back.commit();
    EXPECT_EQ(rep->mergedText(), rep->text());
    EXPECT_EQ(announced, 3);
}

} // namespace
