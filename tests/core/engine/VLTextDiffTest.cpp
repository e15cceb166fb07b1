/*
 * Pins down the behaviour of a single diff record and of the static helpers that work on lists of
 * them: side mapping, sort order, equality, grouping, text filling, range limits and printed
 * forms. Records are built through the factory functions, changed or passed through a helper, then
 * read back. The text-filling tests matter most for memory: filled strings may share storage with
 * each other or with their source, so they also check termination, detaching and lifetime. The
 * last test covers the string keys that name the two sides.
 */
#include "VLTextDiff.h"
#include "VLComparisonIndex.h"
#include "VLTextDiffEOF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

// A record stores a primary and a secondary range, and the type decides which is A and which is B:
// an insert's primary range lies in B, a delete's in A. Changing the type therefore moves no
// numbers but swaps the sides, so {7,3} turns from the B range into the A range.
TEST(VLTextDiff, SideFormFollowsTheType)
{
    VLTextDiff diff = VLTextDiff::diffWithRangeA({5, 0}, {7, 3}, VLTextDiffTypeInsert);
    EXPECT_EQ(diff.range(), (VLRange{7, 3}));
    EXPECT_EQ(diff.secondaryRange(), (VLRange{5, 0}));
    EXPECT_EQ(diff.rangeA(), (VLRange{5, 0}));
    EXPECT_EQ(diff.rangeB(), (VLRange{7, 3}));
    diff.setType(VLTextDiffTypeDelete);
    EXPECT_EQ(diff.rangeA(), (VLRange{7, 3}));
    EXPECT_EQ(diff.rangeB(), (VLRange{5, 0}));
}

TEST(VLTextDiff, InsertSortsBeforeDeleteAtTheSameALocation)
{
    const VLTextDiff insert = VLTextDiff::diffWithRangeA({4, 0}, {2, 1}, VLTextDiffTypeInsert);
    const VLTextDiff remove = VLTextDiff::diffWithRangeA({4, 2}, {3, 0}, VLTextDiffTypeDelete);
    const VLTextDiff notFound = VLTextDiff::diffWithRange(VLNotFoundRange, VLTextDiffTypeEqual);
    const VLTextDiff early = VLTextDiff::diffWithRangeA({1, 2}, {0, 2}, VLTextDiffTypeEqual);
    // The two starting orders hold the insert and the delete in opposite sequence. A stable sort
    // would keep that sequence if the comparison called them equal, so one of the two runs would
    // fail. The not-found range has to end up last from either start.
    for (VLTextDiffList diffs :
         {VLTextDiffList{remove, insert, notFound, early}, VLTextDiffList{notFound, insert, early, remove}}) {
        std::stable_sort(diffs.begin(), diffs.end(), VLTextDiff::lessThan);
        EXPECT_EQ(diffs, (VLTextDiffList{early, insert, remove, notFound}));
    }
}

TEST(VLTextDiff, EqualityIgnoresLineNumbersButNotChange)
{
    VLTextDiff a = VLTextDiff::diffWithRangeA({0, 3}, {0, 3}, VLTextDiffTypeEqual);
    VLTextDiff b = a;
    b.setLineNumberRangeA({4, 1});
    EXPECT_EQ(a, b);
    b.setChange(true);
    EXPECT_NE(a, b);
    // QString's own == treats null and empty as equal, so the record's comparison has to tell them
    // apart itself. A null string means that no text has been set.
    VLTextDiff nullText = a, emptyText = a;
    emptyText.setString(QLatin1String(""));
    EXPECT_NE(nullText, emptyText);
}

TEST(VLTextDiff, ContiguousChangeGroupsBreakAtEqualities)
{
    const VLTextDiff remove = VLTextDiff::diffWithRangeA({10, 5}, {7, 0}, VLTextDiffTypeDelete);
    const VLTextDiff insert = VLTextDiff::diffWithRangeA({15, 0}, {7, 3}, VLTextDiffTypeInsert);
    const VLTextDiff equal = VLTextDiff::diffWithRangeA({15, 0}, {7, 0}, VLTextDiffTypeEqual);
    // Counts the calls of the callback, which replaces a group by one record whose text is the
    // group's size.
    int groups = 0;
    const auto merge = [&groups](const VLTextDiffList &group) {
        ++groups;
        return VLTextDiffList{VLTextDiff::diffWithString(QString::number(group.size()), VLTextDiffTypeEqual)};
    };
    // Delete and insert adjoin, so the callback gets both at once and the merged record reads "2".
    const VLTextDiffList merged = VLTextDiff::mapContiguousChangeDiffs({remove, insert}, merge);
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0].string(), "2");
    // The equality splits the list into two groups of one. Those pass through unchanged without a
    // call, which is why the count stays at 1.
    EXPECT_EQ(VLTextDiff::mapContiguousChangeDiffs({remove, equal, insert}, merge),
              (VLTextDiffList{remove, equal, insert}));
    EXPECT_EQ(groups, 1);
}

TEST(VLTextDiff, EnsureStringTakesInsertsFromBAndLeavesNotFoundAlone)
{
    VLTextDiffList diffs{VLTextDiff::diffWithRangeA({0, 2}, {1, 0}, VLTextDiffTypeDelete),
                         VLTextDiff::diffWithRangeA({2, 0}, {1, 3}, VLTextDiffTypeInsert),
                         VLTextDiff::diffWithRange(VLNotFoundRange, VLTextDiffTypeEqual),
                         VLTextDiff::diffWithRange({0, 1}, QStringLiteral("kept"), VLTextDiffTypeEqual)};
    VLTextDiff::ensureStringForDiffs(diffs, "abcd", "wxyz");
    EXPECT_EQ(diffs[0].string(), "ab");
    EXPECT_EQ(diffs[1].string(), "xyz");
    EXPECT_TRUE(diffs[2].string().isNull());
    EXPECT_EQ(diffs[3].string(), "kept");
}

// The texts of one call share a block: each must still read as mid() cuts it,
// end in a null (utf16() hands the units out as a C string), and change
// without touching the texts of the other records.
TEST(VLTextDiff, EnsuredTextsReadAsMidCutsThemAndDetachOnChange)
{
    const QString stringA = QStringLiteral("alpha beta gamma");
    const QString stringB = QStringLiteral("delta");
    // Besides ordinary cuts, the list has a whole source (B's {0,5}), an empty cut at 11, one that
    // runs past A's 16 units ({14,9} is clipped to "ma") and one that starts beyond the end
    // ({40,2}).
    VLTextDiffList diffs{VLTextDiff::diffWithRangeA({0, 5}, {0, 0}, VLTextDiffTypeDelete),
                         VLTextDiff::diffWithRangeA({5, 6}, {0, 5}, VLTextDiffTypeEqual),
                         VLTextDiff::diffWithRangeA({11, 0}, {0, 5}, VLTextDiffTypeInsert),
                         VLTextDiff::diffWithRangeA({11, 0}, {5, 0}, VLTextDiffTypeEqual),
                         VLTextDiff::diffWithRangeA({14, 9}, {5, 0}, VLTextDiffTypeDelete),
                         VLTextDiff::diffWithRangeA({40, 2}, {5, 0}, VLTextDiffTypeDelete)};
    VLTextDiff::ensureStringForDiffs(diffs, stringA, stringB);
    // All of B is B's own text, not a copy (utf16() below copies a literal's text).
    EXPECT_EQ(diffs[2].string().constData(), stringB.constData());
    const QStringList expected{QStringLiteral("alpha"), QStringLiteral(" beta "),
                               QStringLiteral("delta"), QString(""),
                               QStringLiteral("ma"),    QString("")};
    for (qsizetype index = 0; index < diffs.size(); ++index) {
        SCOPED_TRACE(index);
        const QString &text = diffs[index].string();
        const QString &source = diffs[index].type() == VLTextDiffTypeInsert ? stringB : stringA;
        EXPECT_EQ(text, expected[index]);
        EXPECT_EQ(text, source.mid(diffs[index].range().location, diffs[index].range().length));
        // For {40,2} mid() returns a null string, which == accepts as equal to an empty one. Only
        // this check shows that a filled text is never null, so that null can go on meaning "no
        // text yet".
        EXPECT_FALSE(text.isNull());
        EXPECT_EQ(text.utf16()[text.size()], 0);
    }

    QString changed = diffs[0].string();
    // An append in place could run over the text of a neighbour in the same block, so it has to
    // move to memory of its own first.
    changed.append(QStringLiteral("XYZ"));
    diffs[1].setString(diffs[1].string() + QStringLiteral("!"));
    EXPECT_EQ(changed, "alphaXYZ");
    EXPECT_EQ(diffs[0].string(), "alpha");
    EXPECT_EQ(diffs[1].string(), " beta !");
    EXPECT_EQ(diffs[4].string(), "ma");

    // The last holder of a shared block may change its text.
    QString survivor = diffs[4].string();
    diffs.clear();
    survivor.append(QStringLiteral(" ray"));
    EXPECT_EQ(survivor, "ma ray");
}

// Texts of more units than one shared block holds in all spread over several
// blocks. Texts of a million units and more in all share one block. Either
// way each reads as mid() cuts it, ends in a null and outlives the list. A
// text of 64 Ki units or more is a part of its source, sharing its memory.
TEST(VLTextDiff, EnsuredTextsOfALongListFillSeveralBlocksOrOneLargeBlock)
{
    // Each line has 23 units, so the sources have 115,000 and 1,150,000 units. Cut into pieces of
    // 25 they give 4,600 and 46,000 short texts, the second lot adding up to more than a million
    // units.
    for (const int lineCount : {5000, 50000}) {
        SCOPED_TRACE(lineCount);
        QString stringA;
        for (int line = 0; line < lineCount; ++line)
            stringA += QStringLiteral("line %1 of the text\n").arg(line, 5, 10, QLatin1Char('0'));
        VLTextDiffList diffs;
        for (VLInteger location = 0; location + 25 <= stringA.size(); location += 25)
            diffs.append(VLTextDiff::diffWithRangeA({location, 25}, {0, 0}, VLTextDiffTypeDelete));
        // Three long texts around the sharing limit: one that covers almost the whole source, one
        // of exactly 65,536 units, which shares, and one of 65,535, which is copied.
        diffs.append(VLTextDiff::diffWithRangeA({3, stringA.size() - 4}, {0, 0}, VLTextDiffTypeDelete));
        diffs.append(VLTextDiff::diffWithRangeA({7, 64 * 1024}, {0, 0}, VLTextDiffTypeDelete));
        diffs.append(VLTextDiff::diffWithRangeA({8, 64 * 1024 - 1}, {0, 0}, VLTextDiffTypeDelete));
        VLTextDiff::ensureStringForDiffs(diffs, stringA, QString());
        for (const VLTextDiff &diff : diffs) {
            ASSERT_EQ(diff.string(), stringA.mid(diff.range().location, diff.range().length));
            const bool sharesSource = diff.string().constData() == stringA.constData() + diff.range().location;
            ASSERT_EQ(sharesSource, diff.range().length >= 64 * 1024);
            // A text that shares its source is followed by the source's next unit, not by a null,
            // so termination is checked for copies only.
            if (!sharesSource) {
                ASSERT_EQ(diff.string().utf16()[diff.string().size()], 0);
            }
        }
        // A long text changed later detaches from its source.
        QString longText = diffs[diffs.size() - 3].string();
        longText[0] = u'#';
        EXPECT_EQ(stringA[3], u'e');

        QString survivor = diffs[1].string();
        diffs.clear();
        EXPECT_EQ(survivor, stringA.mid(25, 25));
        survivor.append(QStringLiteral("!"));
        EXPECT_EQ(survivor, stringA.mid(25, 25) + QStringLiteral("!"));
    }
}

// Ranges are kept in 32 bits a number: what fits comes back unchanged,
// VLNotFound included; what does not is refused instead of cut.
TEST(VLTextDiff, RangesBeyond32BitsAreRefused)
{
    // Locations 0 to 0xFFFFFFFE together with VLNotFound use up all 2^32 values of a 32-bit
    // number, which is why the largest location is one below the largest length.
    constexpr VLInteger kLargestLocation = 0xFFFFFFFEll;
    constexpr VLInteger kLargestLength = 0xFFFFFFFFll;
    for (const VLRange range : {VLRange{0, 0}, VLNotFoundRange, VLRange{VLNotFound, 7}, VLRange{kLargestLocation, 1},
                                VLRange{0, kLargestLength}}) {
        SCOPED_TRACE(VLStringFromRange(range).toStdString());
        VLTextDiff diff = VLTextDiff::diffWithRangeA(range, {3, 4}, VLTextDiffTypeDelete);
        diff.setLineNumberRangeA(range);
        diff.setRangeB(range);
        EXPECT_EQ(diff.rangeA(), range);
        EXPECT_EQ(diff.rangeB(), range);
        EXPECT_EQ(diff.lineNumberRangeA(), range);
    }
    // Just past each limit, negative numbers, and the neighbour of VLNotFound, which is an
    // ordinary number too large to store and must not be taken for the marker.
    for (const VLRange range : {VLRange{kLargestLocation + 1, 0}, VLRange{-1, 1}, VLRange{5, kLargestLength + 1},
                                VLRange{2, -1}, VLRange{VLNotFound - 1, 0}}) {
        SCOPED_TRACE(VLStringFromRange(range).toStdString());
        VLTextDiff diff = VLTextDiff::diffWithRange({1, 2}, VLTextDiffTypeEqual);
        EXPECT_THROW(VLTextDiff::diffWithRangeA(range, {0, 0}, VLTextDiffTypeEqual), std::length_error);
        EXPECT_THROW(diff.setSecondaryRange(range), std::length_error);
        EXPECT_THROW(diff.setLineNumberRangeB(range), std::length_error);
        // A refused setter leaves the record as it was: a record made from one range has no
        // secondary range, and it still has none after the throw.
        EXPECT_EQ(diff.secondaryRange(), VLNotFoundRange);
    }
}

TEST(VLTextDiff, SummariesAndTypeNames)
{
    const VLTextDiff insert = VLTextDiff::diffWithRange({0, 1}, VLTextDiffTypeInsert);
    const VLTextDiff remove = VLTextDiff::diffWithRange({0, 1}, VLTextDiffTypeDelete);
    // Inserts are named first whatever the list's order, and the noun follows the count: "1
    // Insert" but "3 Deletions".
    EXPECT_EQ(VLTextDiff::statSummaryForDiffs({remove, insert, remove, remove}), "1 Insert, 3 Deletions");
    EXPECT_EQ(VLTextDiff::statSummaryForDiffs({}), "No Changes");
    // Numbers outside the known types, above or below, get a name instead of an error.
    EXPECT_EQ(VLStringFromTextDiffType(3), "VLTextDiffTypeUnknown");
    EXPECT_EQ(VLStringFromTextDiffType(-1), "VLTextDiffTypeUnknown");
    EXPECT_EQ(VLStringFromTextDiffType(VLTextDiffTypeInsert), "+Insert");
}

TEST(VLTextDiff, DescriptionPadsRangesAndEscapesText)
{
    VLTextDiff diff = VLTextDiff::diffWithRange({12, 3}, VLNotFoundRange, QStringLiteral("a\tb"), VLTextDiffTypeEqual);
    const QString text = diff.description();
    // The tab is printed as the two characters \t, while slen counts the stored text's 3 units.
    // The search is for a part of the description, so what stands before the type is left open.
    EXPECT_TRUE(text.contains(QStringLiteral("==Equal change:NO A:  {12,  3} B:{NSNotFound,0} \"a\\tb\" slen:3 >")))
        << text.toStdString();
}

TEST(VLComparisonIndex, KeysCompareByValue)
{
    // Built at run time, this string does not share the literal's storage, so a comparison by
    // address would fail here.
    const QString builtA = QString(QLatin1Char('A'));
    EXPECT_TRUE(VLComparisonIndexIsA(builtA));
    EXPECT_FALSE(VLComparisonIndexIsA(QString()));
    EXPECT_TRUE(VLComparisonIndexIsAB("B"));
    EXPECT_EQ(VLSiblingComparisonIndex("A"), "B");
    // Only "A" is shown to lead to "B"; an unknown key and a null one both fall back to "A".
    EXPECT_EQ(VLSiblingComparisonIndex("Merged"), "A");
    EXPECT_EQ(VLSiblingComparisonIndex(QString()), "A");
    EXPECT_EQ(VLComparisonKeyWithRootAndIndex("plainTextRep", "A"), "plainTextRepA");
    EXPECT_EQ(VLComparisonIndexABKeys(), (QStringList{"A", "B"}));
}
