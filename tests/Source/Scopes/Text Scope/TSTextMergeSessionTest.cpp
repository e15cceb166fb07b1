/*
 * Drives the session with a rewriter that only writes down what it is asked to do, so the tests
 * compare lists of strings instead of edited text. For the three-way cases a real difference run
 * over small texts supplies the pairs; the two-way cases make their pairs by hand. Each
 * parameterised test puts a pair into its previous choice, applies the next one and compares the
 * calls, including their order, with the row. The last test feeds undo records back through
 * changesUndoing, with the files in the same order, swapped and absent.
 */
#include "TSTextMergeSession.h"

#include "TSLTextDifferenceAlgorithmLegacy.h"
#include "TSPlainTextRep.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextLayoutMarkerTriplet.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

// The merge session without a window: which rewrites each change of choice
// asks for, in a three-way merge and in a two-way comparison, how the count of
// unresolved conflicts moves, and what its undo records put back.

namespace {

using Choice = TSTextLayoutMarkerPairMergeChoice;
constexpr Choice ChooseNone = TSTextLayoutMarkerPairMergeChoiceNone;
constexpr Choice ChooseA = TSTextLayoutMarkerPairMergeChoiceA;
constexpr Choice ChooseB = TSTextLayoutMarkerPairMergeChoiceB;
constexpr Choice ChooseAThenB = TSTextLayoutMarkerPairMergeChoiceAThenB;
constexpr Choice ChooseBThenA = TSTextLayoutMarkerPairMergeChoiceBThenA;
constexpr Choice ChooseCustom = TSTextLayoutMarkerPairMergeChoiceCustom;

// Writes each rewrite down as "destination<-source" ("+second" kept after,
// "second+" before), "read merged" and "merged=text", naming the markers of one pair.
class RecordingRewriter : public TSTextMergeRewriter
{
public:
    // Markers are told apart by address, so the names hold only for the markers of this one pair.
    // In a two-way test merged is null and its entry simply sits under the null key.
    RecordingRewriter(const TSTextLayoutMarkerPair &pair, TSTextLayoutMarker::Pointer merged)
        : m_names{{pair.markerA().get(), QStringLiteral("A")},
                  {pair.markerB().get(), QStringLiteral("B")},
                  {merged.get(), QStringLiteral("merged")}}
    {
    }

    // When both pieces are kept, the second one is secondSource or, if that is null, the
    // destination itself. With destination B, source A and sourceFirst set, either way of passing
    // B gives "B<-A+B".
    void rewriteRegion(const TSTextLayoutMarker::Pointer &destination, const TSTextLayoutMarker::Pointer &source,
                       const TSTextLayoutMarker::Pointer &secondSource, bool keepBoth, bool sourceFirst) override
    {
        QString pieces = name(source);
        if (keepBoth) {
            const QString second = name(secondSource ? secondSource : destination);
            pieces = sourceFirst ? pieces + QLatin1Char('+') + second : second + QLatin1Char('+') + pieces;
        }
        calls << name(destination) + QStringLiteral("<-") + pieces;
    }

    // The read is recorded too, so a test can see that it comes before the rewrite that would
    // overwrite the text. The fixed answer is what the undo record must then hold.
    QString currentMergedText(const TSTextLayoutMarker::Pointer &merged) override
    {
        calls << QStringLiteral("read ") + name(merged);
        return QStringLiteral("typed before");
    }

    void replaceMergedRegion(const TSTextLayoutMarker::Pointer &merged, const QString &text) override
    {
        calls << name(merged) + QLatin1Char('=') + text;
    }

    // In the order received; the expected lists therefore check the sequence as well as the
    // content.
    QStringList calls;

private:
    // A marker from outside the pair shows up as "?" and fails the comparison instead of throwing
    // from at().
    QString name(const TSTextLayoutMarker::Pointer &marker) const
    {
        return m_names.count(marker.get()) ? m_names.at(marker.get()) : QStringLiteral("?");
    }

    std::map<const TSTextLayoutMarker *, QString> m_names;
};

std::shared_ptr<TSPlainTextRep> sessionSideText(const QString &text)
{
    return std::make_shared<TSPlainTextRep>(text, TSStringEncoding());
}

// A merge of one conflict (both sides changed line 2) and one change of A alone (line 4).
struct SmallMerge
{
    SmallMerge()
        : algorithm(sessionSideText(QStringLiteral("1\nx\n3\ny\n")), sessionSideText(QStringLiteral("1\nB\n3\n4\n")),
                    {})
    {
        algorithm.setTextBase(sessionSideText(QStringLiteral("1\n2\n3\n4\n")));
        algorithm.main();
    }

    // Returns the first match, or null, which the callers assert against. Equal regions are
    // skipped because they are not conflicts either and could otherwise be returned for false.
    TSTextLayoutMarkerPair::Pointer pairWhere(bool conflicted) const
    {
        for (const auto &pair : algorithm.differenceRepAB()->layoutMarkerPairs())
            if (pair->wasConflicted() == conflicted && pair->type() != TSTextLayoutMarkerTypeEquality)
                return pair;
        return nullptr;
    }

    TSLTextDifferenceAlgorithmLegacy algorithm;
};

// One transition between choices. conflictChange is the expected step of the unresolved count: -1
// when a conflict gets its first choice, +1 when it loses it, 0 when it goes from one choice to
// another or stays.
struct ChoiceRow
{
    const char *name;
    Choice previous;
    Choice next;
    QStringList calls;
    qint64 conflictChange;
};

void PrintTo(const ChoiceRow &row, std::ostream *out)
{
    *out << row.name;
}

class TSTextMergeSessionThreeWayTest : public testing::TestWithParam<ChoiceRow>
{
};

// A region leaving a choice gets its own text back before the new choice's
// text; custom text is read first, for the undo.
TEST_P(TSTextMergeSessionThreeWayTest, aConflictsChoiceRewritesTheMergedRegion)
{
    const ChoiceRow &row = GetParam();
    SmallMerge merge;
    const TSTextLayoutMarkerPair::Pointer conflict = merge.pairWhere(true);
    ASSERT_TRUE(conflict);
    const TSTextLayoutMarker::Pointer merged = TSMergedMarkerOfPair(*conflict);
    ASSERT_TRUE(merged);
    // Set directly on the pair, past the session, so that the rewriter records nothing for the
    // starting state.
    conflict->setMergeChoice(row.previous);
    RecordingRewriter rewriter(*conflict, merged);

    const TSTextMergeSession session(true);
    const auto outcome = session.applyMergeChoices({{conflict, row.next, QStringLiteral("typed")}}, rewriter, nullptr);

    EXPECT_EQ(rewriter.calls, row.calls);
    EXPECT_EQ(outcome.unresolvedConflictChange, row.conflictChange);
    EXPECT_EQ(conflict->mergeChoice(), row.next);
    // Applying the choice a pair already has must leave no trace: no rewrite, no changed pair and
    // no undo record.
    const bool changed = row.previous != row.next;
    EXPECT_EQ(outcome.changed.size(), changed ? 1 : 0);
    ASSERT_EQ(outcome.undoRecords.size(), changed ? 1 : 0);
    if (changed) {
        EXPECT_EQ(outcome.undoRecords.first()->mergeChoice(), row.previous);
        // Only a custom choice needs its text saved, since the other choices can be rebuilt from
        // the sides. "typed before" is the recorder's answer to currentMergedText.
        EXPECT_EQ(outcome.undoRecords.first()->textEditString(),
                  row.previous == ChooseCustom ? QStringLiteral("typed before") : QString());
    }
}

// In "aToB" the region first gets its own text back ("merged<-merged") and then B's; the conflict
// was resolved before and after, so the count moves by 0. From None there is nothing to take back
// and one call is enough. "customToA" reads the typed text before either rewrite can destroy it.
INSTANTIATE_TEST_SUITE_P(
    Choices, TSTextMergeSessionThreeWayTest,
    testing::Values(
        ChoiceRow{"noneToA", ChooseNone, ChooseA, {QStringLiteral("merged<-A")}, -1},
        ChoiceRow{"noneToB", ChooseNone, ChooseB, {QStringLiteral("merged<-B")}, -1},
        ChoiceRow{"noneToAThenB", ChooseNone, ChooseAThenB, {QStringLiteral("merged<-A+B")}, -1},
        ChoiceRow{"noneToBThenA", ChooseNone, ChooseBThenA, {QStringLiteral("merged<-B+A")}, -1},
        ChoiceRow{"noneToCustom", ChooseNone, ChooseCustom, {QStringLiteral("merged=typed")}, -1},
        ChoiceRow{"aToB", ChooseA, ChooseB, {QStringLiteral("merged<-merged"), QStringLiteral("merged<-B")}, 0},
        ChoiceRow{"aToNone", ChooseA, ChooseNone, {QStringLiteral("merged<-merged")}, +1},
        ChoiceRow{"customToA",
                  ChooseCustom,
                  ChooseA,
                  {QStringLiteral("read merged"), QStringLiteral("merged<-merged"), QStringLiteral("merged<-A")},
                  0},
        ChoiceRow{"sameChoice", ChooseB, ChooseB, {}, 0}),
    [](const testing::TestParamInfo<ChoiceRow> &info) { return std::string(info.param.name); });

TEST(TSTextMergeSessionTest, aChangeOfOneSideMovesNoConflictCount)
{
    SmallMerge merge;
    const TSTextLayoutMarkerPair::Pointer change = merge.pairWhere(false);
    ASSERT_TRUE(change);
    const Choice automatic = change->mergeChoice();
    // The one-sided change already has a choice after main(). Without it, going to None would be
    // no change at all and the expected rewrite below would not happen.
    ASSERT_NE(automatic, ChooseNone);
    const TSTextLayoutMarker::Pointer merged = TSMergedMarkerOfPair(*change);
    RecordingRewriter rewriter(*change, merged);
    const auto outcome
        = TSTextMergeSession(true).applyMergeChoices({{change, ChooseNone, QString()}}, rewriter, nullptr);
    EXPECT_EQ(outcome.unresolvedConflictChange, 0);
    // Going to None takes the chosen text out again and puts nothing in its place.
    EXPECT_EQ(rewriter.calls, QStringList{QStringLiteral("merged<-merged")});
}

// sideA and sideB are the expected involvement flags: true for a side that is written into, not
// for the one whose text is copied. Copying A to B therefore expects only sideB.
struct TwoWayRow
{
    const char *name;
    Choice previous;
    Choice next;
    QStringList calls;
    bool sideA;
    bool sideB;
};

void PrintTo(const TwoWayRow &row, std::ostream *out)
{
    *out << row.name;
}

class TSTextMergeSessionTwoWayTest : public testing::TestWithParam<TwoWayRow>
{
};

// In a comparison of two files a choice writes one side's text into the other
// side (both pieces into both sides), and the sides written tell which files changed.
TEST_P(TSTextMergeSessionTwoWayTest, aChoiceRewritesTheSidesItWritesInto)
{
    const TwoWayRow &row = GetParam();
    const auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 2}, {0, 3}, TSTextLayoutMarkerTypeChange);
    pair->setMergeChoice(row.previous);
    // There is no merged region in a two-way comparison, and the ranges need no text behind them
    // because the recorder never resolves them.
    RecordingRewriter rewriter(*pair, nullptr);
    const auto outcome = TSTextMergeSession(false).applyMergeChoices({{pair, row.next, QString()}}, rewriter, nullptr);
    EXPECT_EQ(rewriter.calls, row.calls);
    EXPECT_EQ(outcome.sideAInvolved, row.sideA);
    EXPECT_EQ(outcome.sideBInvolved, row.sideB);
    EXPECT_EQ(outcome.unresolvedConflictChange, 0);
}

// In "aToB" the old choice had written into B, so B gets its own text back before B's text goes
// into A; both sides count as written. "aBackToNone" undoes only the write into B, so A stays
// uninvolved. When both pieces were kept, both sides have to be restored, B first.
INSTANTIATE_TEST_SUITE_P(
    Choices, TSTextMergeSessionTwoWayTest,
    testing::Values(
        TwoWayRow{"copyAToB", ChooseNone, ChooseA, {QStringLiteral("B<-A")}, false, true},
        TwoWayRow{"copyBToA", ChooseNone, ChooseB, {QStringLiteral("A<-B")}, true, false},
        TwoWayRow{
            "bothAThenB", ChooseNone, ChooseAThenB, {QStringLiteral("B<-A+B"), QStringLiteral("A<-A+B")}, true, true},
        TwoWayRow{
            "bothBThenA", ChooseNone, ChooseBThenA, {QStringLiteral("B<-B+A"), QStringLiteral("A<-B+A")}, true, true},
        TwoWayRow{"aBackToNone", ChooseA, ChooseNone, {QStringLiteral("B<-B")}, false, true},
        TwoWayRow{"aToB", ChooseA, ChooseB, {QStringLiteral("B<-B"), QStringLiteral("A<-B")}, true, true},
        TwoWayRow{
            "bothToNone", ChooseAThenB, ChooseNone, {QStringLiteral("B<-B"), QStringLiteral("A<-A")}, true, true}),
    [](const testing::TestParamInfo<TwoWayRow> &info) { return std::string(info.param.name); });

// The session never looks into a file: it asks pathOfFile. These stand for two
// files by their addresses alone.
struct TwoFiles
{
    // The aliasing constructor with an empty owner gives a pointer that holds the tag's address
    // but owns nothing, so no deleter ever runs on it. Nothing here dereferences it, and the
    // TwoFiles object has to outlive its use.
    std::shared_ptr<TSFile> file(int index) const
    {
        return std::shared_ptr<TSFile>(std::shared_ptr<void>(),
                                       reinterpret_cast<TSFile *>(const_cast<int *>(&tags[index])));
    }
    // Compares addresses only; a null or unknown file gets an empty path.
    QString path(const std::shared_ptr<TSFile> &file) const
    {
        for (int index = 0; index < 2; ++index)
            if (file.get() == reinterpret_cast<const TSFile *>(&tags[index]))
                return index == 0 ? QStringLiteral("/left.txt") : QStringLiteral("/right.txt");
        return QString();
    }
    // Two elements give two distinct addresses; their values are never read.
    int tags[2] = {0, 1};
};

TEST(TSTextMergeSessionTest, anUndoPutsTheChoiceBackOnItsPairOrOnTheSwappedOne)
{
    TwoFiles files;
    const auto pathOf = [&files](const std::shared_ptr<TSFile> &file) { return files.path(file); };
    const auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 2}, {4, 3}, TSTextLayoutMarkerTypeChange);
    const auto typed = TSTextLayoutMarkerPair::markerPairWithRangeA({8, 1}, {9, 1}, TSTextLayoutMarkerTypeChange);
    typed->setMergeChoice(ChooseCustom);
    RecordingRewriter rewriter(*pair, nullptr);
    const TSTextMergeSession session(false);
    // The pair goes from B to A, so the record made by the session holds B as the choice to return
    // to, together with file 0 as its file.
    pair->setMergeChoice(ChooseB);
    const auto outcome = session.applyMergeChoices({{pair, ChooseA, QString()}}, rewriter, files.file(0));
    ASSERT_EQ(outcome.undoRecords.size(), 1);
    QList<std::shared_ptr<TSTextMergeRep>> records = outcome.undoRecords;
    // Made by hand, because this second record needs a custom choice and a text of its own to
    // carry through the undo.
    records << TSTextMergeRep::newMergeChoiceMergeRepWithLayoutMarkerPair(typed, ChooseCustom, QStringLiteral("kept"),
                                                                          files.file(0));

    // The same sides: the pair gets its choice back.
    const auto same = TSTextMergeSession::changesUndoing(records, pathOf, files.file(0), files.file(1), {pair, typed});
    ASSERT_EQ(same.size(), 2);
    EXPECT_EQ(same[0].pair, pair);
    EXPECT_EQ(same[0].choice, ChooseB);
    EXPECT_EQ(same[1].textEditString, QStringLiteral("kept"));

    // Swapped since: the pair that shows the region now, its choice mirrored; custom text stays.
    const auto swapped = pair->flippedMarkerPair();
    // Flipping exchanges the sides: the region at {0, 2} in A and {4, 3} in B is now found with A
    // and B the other way round, which is how changesUndoing can still recognise it.
    const auto typedSwapped = typed->flippedMarkerPair();
    // The files are passed in swapped order and the pairs in the reverse of the records' order.
    // The results must follow the records, so mirrored[0] belongs to the first record although its
    // pair comes last in the list. Its choice B becomes A, because the text once on side B is now
    // on side A.
    const auto mirrored
        = TSTextMergeSession::changesUndoing(records, pathOf, files.file(1), files.file(0), {typedSwapped, swapped});
    ASSERT_EQ(mirrored.size(), 2);
    EXPECT_EQ(mirrored[0].pair, swapped);
    EXPECT_EQ(mirrored[0].choice, ChooseA);
    EXPECT_EQ(mirrored[1].pair, typedSwapped);
    EXPECT_EQ(mirrored[1].choice, ChooseCustom);
    EXPECT_EQ(mirrored[1].textEditString, QStringLiteral("kept"));

    // Swapped, with the region gone, or for other files: dropped.
    EXPECT_TRUE(TSTextMergeSession::changesUndoing(outcome.undoRecords, pathOf, files.file(1), files.file(0), {typed})
                    .isEmpty());
    // The matching pair is on offer here, but the record was made for file 0 and neither side
    // shows that file.
    EXPECT_TRUE(TSTextMergeSession::changesUndoing(outcome.undoRecords, pathOf, nullptr, nullptr, {pair}).isEmpty());
}

} // namespace
