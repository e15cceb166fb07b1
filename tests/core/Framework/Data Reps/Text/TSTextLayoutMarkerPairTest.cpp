/*
 * Checks the pairs that tie a range of side A to a range of side B as a change or an equality, and
 * the static methods that work on lists of such pairs. A new pair knows only its character ranges;
 * line numbers and unified ranges stay at not found until a test sets them. Where a method hands
 * back pairs it was given, the tests compare the pairs themselves; where it makes new ones, they
 * compare ranges, since a new pair never equals another one with the same numbers. Merge choices
 * sit on the pair and alter only the predicates and summaries that ask for them.
 */
#include "TSTextLayoutMarkerPair.h"
#include "TSLineFoldingIgnoreInformation.h"
#include "VLComparisonIndex.h"

#include <QCryptographicHash>
#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>

using Pair = TSTextLayoutMarkerPair::Pointer;

// The type alone does not tell the kind of change. {4, 0} against {4, 7} is an insertion of seven
// characters at 4, {4, 7} against {4, 0} a deletion, and text on both sides a modification.
static Pair markerChange(VLRange rangeA, VLRange rangeB)
{
    return TSTextLayoutMarkerPair::markerPairWithRangeA(rangeA, rangeB, TSTextLayoutMarkerTypeChange);
}

static Pair markerEquality(VLRange rangeA, VLRange rangeB)
{
    return TSTextLayoutMarkerPair::markerPairWithRangeA(rangeA, rangeB, TSTextLayoutMarkerTypeEquality);
}

TEST(TSTextLayoutMarkerPair, FlippedMergeChoices)
{
    // The index is the choice, the value what it becomes when the sides change places: 1 and 2
    // swap, 3 and 4 swap, and 0, 5 and 6 give 0.
    const TSTextLayoutMarkerPairMergeChoice flipped[] = {0, 2, 1, 4, 3, 0, 0};
    for (TSTextLayoutMarkerPairMergeChoice choice = 0; choice < 7; ++choice) {
        SCOPED_TRACE(choice);
        EXPECT_EQ(TSTextLayoutMarkerPairMergeChoiceFlipped(choice), flipped[choice]);
    }
    // A number that is no choice at all also gives 0 and is not passed through.
    EXPECT_EQ(TSTextLayoutMarkerPairMergeChoiceFlipped(~0ull), 0u);
}

TEST(TSTextLayoutMarkerPair, FlippedPairSwapsTheSameMarkers)
{
    const Pair pair = markerChange({0, 2}, {0, 5});
    pair->setMergeChoice(TSTextLayoutMarkerPairMergeChoiceAThenB);
    pair->setAutoMergedChoice(TSTextLayoutMarkerPairMergeChoiceA);
    pair->setWasConflicted(true);
    const Pair flipped = pair->flippedMarkerPair();
    // The flipped pair holds the same marker objects in exchanged places, not copies.
    EXPECT_EQ(flipped->markerA(), pair->markerB());
    EXPECT_EQ(flipped->markerB(), pair->markerA());
    EXPECT_EQ(flipped->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceBThenA);
    // Only the merge choice is carried over, turned round. The automatic choice and the conflict
    // flag start afresh.
    EXPECT_EQ(flipped->autoMergedChoice(), TSTextLayoutMarkerPairMergeChoiceNone);
    EXPECT_FALSE(flipped->wasConflicted());
    // The markers are shared and answer for the pair they were put into last. After the flip, the
    // old pair's marker A therefore calls itself "B", so the original should not be asked for
    // sides any more.
    EXPECT_EQ(pair->markerA()->comparisonIndex(), "B");
}

TEST(TSTextLayoutMarkerPair, PredicatesConsideringMergeChoices)
{
    enum Kind { Insert, Delete, Modify, Equal };
    // The last four columns say what the pair counts as once the choice is applied. Taking the
    // empty side leaves an insertion or deletion as it was: A for an insertion, B for a deletion.
    // Taking the side with text settles it, and it counts as an equality. A modification has text
    // on both sides, so choice 1 settles it as well as 5.
    const struct
    {
        const char *name;
        Kind kind;
        TSTextLayoutMarkerPairMergeChoice choice;
        bool insert, remove, modify, equal;
    } rows[] = {
        {"insertion, undecided", Insert, 0, true, false, false, false},
        {"insertion, A taken", Insert, 1, true, false, false, false},
        {"insertion, B taken", Insert, 2, false, false, false, true},
        {"insertion, both", Insert, 3, false, false, false, true},
        {"deletion, undecided", Delete, 0, false, true, false, false},
        {"deletion, B taken", Delete, 2, false, true, false, false},
        {"deletion, A taken", Delete, 1, false, false, false, true},
        {"deletion, custom", Delete, 5, false, false, false, true},
        {"modification, undecided", Modify, 0, false, false, true, false},
        {"modification, A taken", Modify, 1, false, false, false, true},
        {"modification, custom", Modify, 5, false, false, false, true},
        {"equality", Equal, 0, false, false, false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Insertion, deletion and modification share the change type and differ only in which
        // side, if any, has length 0.
        const Pair pair = row.kind == Insert ? markerChange({4, 0}, {4, 7})
            : row.kind == Delete             ? markerChange({4, 7}, {4, 0})
            : row.kind == Modify             ? markerChange({4, 2}, {4, 7})
                                             : markerEquality({0, 4}, {0, 4});
        pair->setMergeChoice(row.choice);
        // These four go by type and lengths alone and must not move with the merge choice set
        // above.
        EXPECT_EQ(pair->isInsert(), row.kind == Insert);
        EXPECT_EQ(pair->isDelete(), row.kind == Delete);
        EXPECT_EQ(pair->isChange(), row.kind == Modify);
        EXPECT_EQ(pair->isEquality(), row.kind == Equal);
        EXPECT_EQ(pair->isInsertConsideringMergeChoice(), row.insert);
        EXPECT_EQ(pair->isDeleteConsideringMergeChoice(), row.remove);
        EXPECT_EQ(pair->isChangeConsideringMergeChoice(), row.modify);
        EXPECT_EQ(pair->isEqualityConsideringMergeChoice(), row.equal);
    }
}

TEST(TSTextLayoutMarkerPair, ChangeSummaries)
{
    // Functions and not shared pairs, so that each entry in a list is a pair of its own.
    const auto insert = [] { return markerChange({0, 0}, {0, 3}); };
    const auto remove = [] { return markerChange({0, 3}, {0, 0}); };
    const auto modify = [] { return markerChange({0, 3}, {0, 2}); };
    const auto same = [] { return markerEquality({0, 3}, {0, 3}); };
    // Counts appear as additions, deletions, changes, whatever the order of the list. A kind that
    // does not occur is left out, and the plural begins at two.
    const struct
    {
        const char *name;
        TSTextLayoutMarkerPairList pairs;
        const char *summary;
    } rows[] = {
        {"none", {}, "No Changes"},
        {"equalities only", {same(), same()}, "No Changes"},
        {"singular below two", {insert(), remove(), remove(), modify()}, "1 Addition, 2 Deletions, 1 Change"},
        {"order is fixed", {modify(), modify(), insert(), insert()}, "2 Additions, 2 Changes"},
        {"one kind", {remove()}, "1 Deletion"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSTextLayoutMarkerPair::niceChangeSummaryStringForLayoutMarkerPairs(row.pairs), row.summary);
    }
}

TEST(TSTextLayoutMarkerPair, ChangeSummaryConsideringMergeChoices)
{
    const Pair insertTakenB = markerChange({0, 0}, {0, 3});
    insertTakenB->setMergeChoice(TSTextLayoutMarkerPairMergeChoiceB);
    const Pair modifyChosen = markerChange({0, 3}, {0, 2});
    modifyChosen->setMergeChoice(TSTextLayoutMarkerPairMergeChoiceCustom);
    const Pair remove = markerChange({0, 3}, {0, 0});
    const TSTextLayoutMarkerPairList pairs{insertTakenB, modifyChosen, remove};
    // With the flag set, the insertion with B taken and the modification with a custom choice
    // count as equalities and drop out, which leaves the undecided deletion. Without it the
    // choices play no part and all three are counted.
    EXPECT_EQ(TSTextLayoutMarkerPair::niceChangeSummaryStringForLayoutMarkerPairs(pairs, true), "1 Deletion");
    EXPECT_EQ(TSTextLayoutMarkerPair::niceChangeSummaryStringForLayoutMarkerPairs(pairs, false),
              "1 Addition, 1 Deletion, 1 Change");
    EXPECT_EQ(TSTextLayoutMarkerPair::niceChangeSummaryStringForLayoutMarkerPairs({insertTakenB}, true), "No Changes");
}

using RangePairs = QList<std::pair<VLRange, VLRange>>;

// The equalities made while filling gaps are new objects and cannot be named in a table, so lists
// are compared by their ranges.
static RangePairs rangesOf(const TSTextLayoutMarkerPairList &pairs)
{
    RangePairs ranges;
    for (const Pair &pair : pairs)
        ranges.append({pair->markerA()->range(), pair->markerB()->range()});
    return ranges;
}

TEST(TSTextLayoutMarkerPair, GapFilling)
{
    // filled is the whole list expected: the given changes, with equalities in the gaps before,
    // between and after them. In the first row the change {2, 1} with {2, 3} leaves {0, 2} in
    // front on both sides. It ends at 3 in A and 5 in B, so of lengths 5 and 7 two characters
    // remain on each side: {3, 2} with {5, 2}.
    const struct
    {
        const char *name;
        RangePairs changes;
        qsizetype lengthA, lengthB;
        RangePairs filled;
    } rows[] = {
        {"a change in the middle", {{{2, 1}, {2, 3}}}, 5, 7, {{{0, 2}, {0, 2}}, {{2, 1}, {2, 3}}, {{3, 2}, {5, 2}}}},
        {"changes from start to end", {{{0, 5}, {0, 7}}}, 5, 7, {{{0, 5}, {0, 7}}}},
        {"a gap on one side only",
         {{{0, 2}, {0, 0}}, {{2, 0}, {1, 2}}},
         2,
         3,
         {{{0, 2}, {0, 0}}, {{2, 0}, {0, 1}}, {{2, 0}, {1, 2}}}},
        {"only the tail of B remains", {{{0, 1}, {0, 1}}}, 1, 4, {{{0, 1}, {0, 1}}, {{1, 0}, {1, 3}}}},
        {"gaps between three changes",
         {{{1, 1}, {1, 0}}, {{3, 0}, {2, 2}}, {{4, 1}, {5, 1}}},
         6,
         7,
         {{{0, 1}, {0, 1}},
          {{1, 1}, {1, 0}},
          {{2, 1}, {1, 1}},
          {{3, 0}, {2, 2}},
          {{3, 1}, {4, 1}},
          {{4, 1}, {5, 1}},
          {{5, 1}, {6, 1}}}},
        {"no changes", {}, 3, 4, {{{0, 3}, {0, 4}}}},
        {"two empty texts", {}, 0, 0, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TSTextLayoutMarkerPairList changes;
        for (const auto &[rangeA, rangeB] : row.changes)
            changes.append(markerChange(rangeA, rangeB));
        // A consists of a's and B of b's, yet the gaps come out as equalities: the filling goes by
        // lengths and does not compare text.
        const QString stringA(row.lengthA, u'a'), stringB(row.lengthB, u'b');
        const TSTextLayoutMarkerPairList filled
            = TSTextLayoutMarkerPair::updatedLayoutMarkerPairs(changes, stringA, stringB);
        // A gap on one side is enough for a pair. Where one change ends at 2 in A and 0 in B and
        // the next starts at 2 and 1, the filler is {2, 0} with {0, 1}. Two empty texts get no
        // pair.
        EXPECT_EQ(rangesOf(filled), row.filled);
        for (const Pair &pair : filled) {
            // Compares pointers, so a given change must come back as the same object. A copy of it
            // would count as not given and fail on its type.
            const bool given = std::any_of(changes.cbegin(), changes.cend(), [&](const Pair &c) { return c == pair; });
            EXPECT_EQ(pair->type(), given ? TSTextLayoutMarkerTypeChange : TSTextLayoutMarkerTypeEquality);
        }
        // Cut anywhere, each piece filled from its own first pair and the
        // pieces then filled in a row, the pairs fill the same.
        for (qsizetype cut = 0; cut <= changes.size(); ++cut) {
            SCOPED_TRACE(cut);
            TSTextLayoutMarkerPairList inRow;
            // How far each side has been filled. The calls below start from these positions and
            // move them to the end of what they append, which is how the second piece continues
            // where the first one stopped.
            VLInteger positionA = 0, positionB = 0;
            for (const TSTextLayoutMarkerPairList &piece : {changes.mid(0, cut), changes.mid(cut)}) {
                TSTextLayoutMarkerPairList pieceFilled;
                if (!piece.isEmpty()) {
                    // Starting at the piece's own first change keeps an equality from being put in
                    // front of it. That gap depends on the piece before and is filled by the call
                    // on inRow.
                    VLInteger fromA = piece.front()->markerA()->range().location;
                    VLInteger fromB = piece.front()->markerB()->range().location;
                    TSTextLayoutMarkerPair::appendFillingGaps(pieceFilled, piece, fromA, fromB);
                }
                TSTextLayoutMarkerPair::appendFillingGaps(inRow, pieceFilled, positionA, positionB);
            }
            // Filling stops at the last change, so the tail needs a call of its own, made last.
            // With lengths 1 and 4 and both positions at 1 it adds {1, 0} with {1, 3}; with
            // nothing left on either side it adds nothing.
            TSTextLayoutMarkerPair::appendEqualityToEnds(inRow, positionA, positionB, stringA, stringB);
            EXPECT_EQ(rangesOf(inRow), row.filled);
        }
    }
}

TEST(TSTextLayoutMarkerPair, UnionCoversEveryRangeAndSkipsNotFound)
{
    EXPECT_EQ(TSTextLayoutMarkerPair::unionMarkerPairForMarkerPairs({}), nullptr);

    const Pair first = markerChange({2, 3}, {4, 1});
    first->markerA()->setLineNumberRange({1, 1});
    first->markerB()->setLineNumberRange({2, 1});
    first->markerA()->setUnifiedRange({10, 2});
    const Pair second = markerChange({8, 0}, {5, 6});
    second->markerB()->setLineNumberRange({3, 2});
    second->markerB()->setUnifiedRange({20, 5});

    const Pair united = TSTextLayoutMarkerPair::unionMarkerPairForMarkerPairs({first, second});
    EXPECT_EQ(united->type(), TSTextLayoutMarkerTypeChange);
    // An empty range still counts by its location: 2 to 5 joined with the empty range at 8 gives 2
    // to 8, that is {2, 6}. On B, 4 to 5 and 5 to 11 give {4, 7}.
    EXPECT_EQ(united->markerA()->range(), (VLRange{2, 6}));
    EXPECT_EQ(united->markerB()->range(), (VLRange{4, 7}));
    // The second pair has no line numbers on A, so the first one's stand alone. Taking not found
    // as a location would stretch the union without sense.
    EXPECT_EQ(united->markerA()->lineNumberRange(), (VLRange{1, 1}));
    EXPECT_EQ(united->markerB()->lineNumberRange(), (VLRange{2, 3}));
    // Unified ranges are joined across the sides, since both point into the one unified text: 10
    // to 12 from the first A and 20 to 25 from the second B give {10, 15} for both markers.
    EXPECT_EQ(united->markerA()->unifiedRange(), (VLRange{10, 15}));
    EXPECT_EQ(united->markerB()->unifiedRange(), (VLRange{10, 15}));
    // Not set on any marker, so the union has nothing to cover and stays at not found.
    EXPECT_EQ(united->markerA()->unifiedLineNumberRange(), VLNotFoundRange);

    const Pair plain = TSTextLayoutMarkerPair::unionMarkerPairForMarkerPairs({markerChange({0, 1}, {0, 1})});
    EXPECT_EQ(plain->markerA()->unifiedRange(), VLNotFoundRange);
    EXPECT_EQ(plain->markerB()->mergedUnifiedRange(), VLNotFoundRange);
}

TEST(TSTextLayoutMarkerPair, SortComparator)
{
    // The order is -1 where p goes first and 1 where q does. The location in A decides before the
    // one in B: {1, 5} with {9, 1} goes ahead of {2, 1} with {3, 1} although it lies further on in
    // B. Lengths decide where both locations agree.
    const struct
    {
        const char *name;
        RangePairs p, q;
        int order;
    } rows[] = {
        {"earlier on A", {{{1, 5}, {9, 1}}}, {{{2, 1}, {3, 1}}}, -1},
        {"earlier on B", {{{5, 1}, {1, 1}}}, {{{5, 1}, {2, 1}}}, -1},
        {"later", {{{6, 1}, {2, 1}}}, {{{5, 1}, {2, 1}}}, 1},
        {"shorter A first", {{{5, 1}, {2, 4}}}, {{{5, 2}, {2, 4}}}, -1},
        {"longer B last", {{{5, 1}, {2, 5}}}, {{{5, 1}, {2, 4}}}, 1},
        {"same", {{{5, 1}, {2, 4}}}, {{{5, 1}, {2, 4}}}, 0},
        {"not found last", {{VLNotFoundRange, VLNotFoundRange}}, {{{5, 1}, {2, 4}}}, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each list holds exactly one entry; the list type only serves to write the ranges of A
        // and B together.
        const Pair p = markerChange(row.p[0].first, row.p[0].second);
        const Pair q = markerChange(row.q[0].first, row.q[0].second);
        EXPECT_EQ(TSTextLayoutMarkerPairSortComparator(*p, *q), row.order);
    }
}

TEST(TSTextLayoutMarkerPair, RangeForComparisonIndex)
{
    const Pair pair = markerChange({2, 3}, {10, 4});
    const Pair onlyB = markerChange(VLNotFoundRange, {10, 4});
    const Pair onlyA = markerChange({2, 3}, VLNotFoundRange);
    // The unified answer joins both sides: 2 to 5 and 10 to 14 give {2, 12}. The sides are not
    // treated alike: without A there is no unified range at all, while without B the range of A
    // serves alone.
    const struct
    {
        const char *name;
        Pair pair;
        QString index;
        VLRange range;
    } rows[] = {
        {"A", pair, "A", {2, 3}},
        {"B", pair, "B", {10, 4}},
        {"unified is the union", pair, "Unified", {2, 12}},
        {"unified needs A", onlyB, "Unified", VLNotFoundRange},
        {"unified with A alone", onlyA, "Unified", {2, 3}},
        {"base is not a side", pair, "Base", VLNotFoundRange},
        {"merged is not a side", pair, "Merged", VLNotFoundRange},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The getter is passed in, so the same lookup works for each kind of range a marker has.
        EXPECT_EQ(row.pair->rangeForComparisonIndex(row.index, &TSTextLayoutMarker::range), row.range);
    }
    // The flag set on the pair reaches its markers: B's {10, 4} now reads {11, 4}. A unified range
    // that was not set stays at not found and is not shifted.
    pair->setReturnsMutatedRanges(true);
    EXPECT_EQ(pair->rangeForComparisonIndex("B", &TSTextLayoutMarker::range), (VLRange{11, 4}));
    EXPECT_EQ(pair->rangeForComparisonIndex("A", &TSTextLayoutMarker::unifiedRange), VLNotFoundRange);
    EXPECT_EQ(pair->rangeForComparisonIndex("A", &TSTextLayoutMarker::mergedRange), (VLRange{3, 3}));
}

TEST(TSTextLayoutMarkerPair, EqualityIsByMarkers)
{
    const Pair pair = markerChange({0, 1}, {0, 1});
    // A second pair around the same two markers is equal to the first and must have the same hash.
    // The lookalike has the same numbers but markers of its own, and that makes it different.
    const Pair same = TSTextLayoutMarkerPair::makeWithItemA(pair->markerA(), pair->markerB());
    const Pair lookalike = markerChange({0, 1}, {0, 1});
    EXPECT_TRUE(pair->isEqual(same.get()));
    EXPECT_EQ(pair->hash(), same->hash());
    EXPECT_FALSE(pair->isEqual(lookalike.get()));
    EXPECT_FALSE(pair->isEqual(nullptr));
    EXPECT_EQ(same->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone);
}

// Three runs on side B: [0..2) [2..5) adjoin; [7..8) stands alone; [8..9) is an
// equality, which never continues a change run.
struct ChangeRunFixture : testing::Test
{
    Pair first = markerChange({0, 1}, {0, 2});
    Pair second = markerChange({3, 1}, {2, 3});
    Pair alone = markerChange({6, 1}, {7, 1});
    Pair same = markerEquality({5, 1}, {8, 1});
    TSTextLayoutMarkerPairList pairs{first, second, alone, same};
};

TEST_F(ChangeRunFixture, RunsOfAdjoiningChangesOnOneSide)
{
    // The run is sought in both directions from the pair asked about. In B, first ends at 0 + 2 =
    // 2, where second starts; second ends at 5, but alone starts only at 7.
    EXPECT_EQ(TSTextLayoutMarkerPair::consecutiveChangesForMarkerPair(second, "B", pairs),
              (TSTextLayoutMarkerPairList{first, second}));
    // alone ends at 8, exactly where the equality starts, so only the type of that pair stops the
    // run.
    EXPECT_EQ(TSTextLayoutMarkerPair::consecutiveChangesForMarkerPair(alone, "B", pairs),
              (TSTextLayoutMarkerPairList{alone}));
    // An equality gives just itself, even with a change adjoining it.
    EXPECT_EQ(TSTextLayoutMarkerPair::consecutiveChangesForMarkerPair(same, "B", pairs),
              (TSTextLayoutMarkerPairList{same}));
    // On side A, first ends at 1 and second starts at 3: no run.
    EXPECT_EQ(TSTextLayoutMarkerPair::consecutiveChangesForMarkerPair(second, "A", pairs),
              (TSTextLayoutMarkerPairList{second}));
    // This pair has the ranges of first but is not in the list itself. Pairs are looked up by
    // identity, so there is no run.
    EXPECT_TRUE(
        TSTextLayoutMarkerPair::consecutiveChangesForMarkerPair(markerChange({0, 1}, {0, 2}), "B", pairs).isEmpty());
}

TEST(TSTextLayoutMarkerPair, BaseLineRangeOfChangesAroundFileLines)
{
    // Base to file: lines 2-3 of the base became lines 2-4 of the file, in two
    // adjoining pieces; line 10 of the base became lines 11-12 of the file.
    const auto pairWithLines
        = [](VLRange rangeA, VLRange rangeB, VLRange linesA, VLRange linesB, TSTextLayoutMarkerType type) {
              const Pair pair = TSTextLayoutMarkerPair::markerPairWithRangeA(rangeA, rangeB, type);
              pair->markerA()->setLineNumberRange(linesA);
              pair->markerB()->setLineNumberRange(linesB);
              return pair;
          };
    const TSTextLayoutMarkerPairList pairs{
        pairWithLines({10, 5}, {10, 8}, {2, 1}, {2, 2}, TSTextLayoutMarkerTypeChange),
        pairWithLines({15, 5}, {18, 4}, {3, 1}, {4, 1}, TSTextLayoutMarkerTypeChange),
        pairWithLines({50, 5}, {60, 9}, {10, 1}, {11, 2}, TSTextLayoutMarkerTypeChange),
    };
    const struct
    {
        const char *name;
        VLRange fileLines;
        VLRange base;
        VLRange grownFileLines;
    } rows[] = {
        {"inside the first run", {2, 1}, {2, 2}, {2, 3}},      {"touching the run's end", {5, 1}, {2, 2}, {2, 4}},
        {"empty range inside", {3, 0}, {2, 2}, {2, 3}},        {"both runs", {4, 8}, {2, 9}, {2, 11}},
        {"between the runs", {7, 2}, VLNotFoundRange, {7, 2}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A copy, because the call writes the widened range back into its argument.
        VLRange fileLines = row.fileLines;
        EXPECT_EQ(TSTextLayoutMarkerPair::baseLineNumberRangeForChangesAroundFileLineNumberRange(fileLines, pairs),
                  row.base);
        EXPECT_EQ(fileLines, row.grownFileLines);
    }
}

// Stands in for the text scope's record of a folded region: it recognises
// its own pair, or a snippet by string hash and SHA-256 digest, and records
// every question.
class FakeIgnoreInformation : public TSLineFoldingIgnoreInformation
{
public:
    // represented may be null; then only the text can bring a match.
    FakeIgnoreInformation(Pair represented, const QString &snippet)
        : m_represented(std::move(represented))
        , m_hash(qHash(snippet))
        , m_digest(sha256(snippet))
    {
    }

    bool matchesObject(const Pair &object, const QString &textSnippet) const override
    {
        // Recorded before any answer is given, so questions answered by way of the pair are listed
        // too.
        asked.append(textSnippet);
        if (m_represented && object->isEqual(m_represented.get()))
            return true;
        // The digest is computed only where the hashes agree, and it tells apart texts that happen
        // to share a hash.
        return qHash(textSnippet) == m_hash && sha256(textSnippet) == m_digest;
    }

    // Mutable because matchesObject() is const. The order is that of the questions.
    mutable QStringList asked;

private:
    static QByteArray sha256(const QString &text)
    {
        return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    }

    Pair m_represented;
    size_t m_hash;
    QByteArray m_digest;
};

struct IgnoreFixture : testing::Test
{
    // "keep\nfold\nfold\nx" on side A.
    const QString text = QStringLiteral("keep\nfold\nfold\nx");
    Pair keep = markerEquality({0, 5}, {0, 5});
    Pair folded = markerEquality({5, 5}, {7, 5});
    // Covers the same text on A as foldedAgain, "fold\n", so only its type keeps it from matching.
    Pair changed = markerChange({10, 5}, {12, 1});
    Pair foldedAgain = markerEquality({10, 5}, {13, 5});
    Pair empty = markerEquality({15, 0}, {18, 0});
    // Reaches from 14 to 18, but the text has 16 characters. Such a range is left out whole and
    // not cut short.
    Pair elsewhere = markerEquality({14, 4}, {18, 4});
    TSTextLayoutMarkerPairList pairs{keep, folded, changed, foldedAgain, empty, elsewhere};
};

TEST_F(IgnoreFixture, SnippetsOfEqualitiesAreMatched)
{
    // Without a represented pair the text alone decides, so both pairs that hold "fold\n" come
    // back, in the order of the list.
    FakeIgnoreInformation information(nullptr, QStringLiteral("fold\n"));
    EXPECT_EQ(TSTextLayoutMarkerPair::pairsMatchingIgnoreInformation(&information, pairs, "A",
                                                                     &TSTextLayoutMarker::range, text),
              (TSTextLayoutMarkerPairList{folded, foldedAgain}));
    // Changes, empty ranges and ranges past the text's end are never asked about.
    EXPECT_EQ(information.asked, (QStringList{"keep\n", "fold\n", "fold\n"}));
}

TEST_F(IgnoreFixture, TheRepresentedPairMatchesWhateverItsText)
{
    // The snippet occurs nowhere in the text, so keep can be found only as the pair itself.
    FakeIgnoreInformation information(keep, QStringLiteral("nothing like it"));
    EXPECT_EQ(TSTextLayoutMarkerPair::pairsMatchingIgnoreInformation(&information, pairs, "A",
                                                                     &TSTextLayoutMarker::range, text),
              (TSTextLayoutMarkerPairList{keep}));
}

TEST_F(IgnoreFixture, NothingToMatchGivesNothing)
{
    FakeIgnoreInformation information(nullptr, QStringLiteral("fold\n"));
    const auto match = [&](const TSLineFoldingIgnoreInformation *info, const QString &index, const QString &inText) {
        return TSTextLayoutMarkerPair::pairsMatchingIgnoreInformation(info, pairs, index, &TSTextLayoutMarker::range,
                                                                      inText);
    };
    EXPECT_TRUE(match(nullptr, "A", text).isEmpty());
    EXPECT_TRUE(match(&information, QString(), text).isEmpty());
    EXPECT_TRUE(match(&information, "A", QString()).isEmpty());
    EXPECT_TRUE(match(&information, "Base", text).isEmpty());
    // The information would have said yes to "fold\n", so the empty results must come from giving
    // up before the first question: with no index, no text, or an index that is neither side.
    EXPECT_TRUE(information.asked.isEmpty());
    // Here the questions are asked, and each is answered with no.
    FakeIgnoreInformation stranger(nullptr, QStringLiteral("absent"));
    EXPECT_TRUE(match(&stranger, "A", text).isEmpty());
}

TEST(TSTextLayoutMarkerPair, DescriptionNamesChoicesAndMarkers)
{
    const Pair pair = markerChange({0, 1}, {0, 2});
    pair->setMergeChoice(3);
    pair->setWasConflicted(true);
    const QString text = pair->description();
    // The address differs from run to run, so the text is checked in parts around it and not as a
    // whole.
    EXPECT_TRUE(text.startsWith("<TSTextLayoutMarkerPair:0x")) << qPrintable(text);
    EXPECT_TRUE(text.contains("> mergeChoice:3 autoMergeChoice:0 conflicted:1 mutatedRanges:0\n{\n\titemA : <"))
        << qPrintable(text);
    EXPECT_TRUE(text.contains("\n\titemB : <") && text.endsWith(">\n}")) << qPrintable(text);
}
