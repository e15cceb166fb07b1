/*
 * Checks where the two-pane layout, and in places TSText1UpLayoutController, puts the rectangles
 * of markers and edits. Texts go into a TextPaneFixture together with their marker pairs and
 * edits, and the layout's answers are held against what the text view's own VLLayoutManager
 * reports for the same characters. In the tests with a long text the order of calls matters: the
 * band of a line not yet laid out is read first, because asking for exact rectangles lays the line
 * out and changes its height.
 */
#include "TSText1UpLayoutController.h"
#include "TextPaneFixture.h"

#include <gtest/gtest.h>

namespace {

// Side A: padding "\n", "same\n", "old word\n", "end"; side B has "new" for
// "old" and an inserted line "added\n" before "end". The texts end without
// a line break, so the last line of each has no extra line after it.
const QString kTextA = QStringLiteral("\nsame\nold word\nend\n");
const QString kTextB = QStringLiteral("\nsame\nnew word\nadded\nend\n");

// Members are initialised in declaration order, so panes must stay last: it is built from the
// pairs and the edit above it. The markers cover each side without a gap; on A they are [0,6),
// [6,15), the empty [15,15) and [15,19).
struct Comparison
{
    TSTextLayoutMarkerPair::Pointer head = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 6}, {0, 6}, 0);
    TSTextLayoutMarkerPair::Pointer change = TSTextLayoutMarkerPair::markerPairWithRangeA({6, 9}, {6, 9}, 1);
    TSTextLayoutMarkerPair::Pointer insertion = TSTextLayoutMarkerPair::markerPairWithRangeA({15, 0}, {15, 6}, 1);
    TSTextLayoutMarkerPair::Pointer tail = TSTextLayoutMarkerPair::markerPairWithRangeA({15, 4}, {21, 4}, 0);
    VLTextEditPair::Pointer word = VLTextEditPair::makeWithStringA("old", "new", {6, 3}, {6, 3}, VLTextEditTypeChange);
    TextPaneFixture panes{kTextA, kTextB, {head, change, insertion, tail}, {word}};
};

TEST(TSTextLayoutControllerTest, anEmptyMarkerIsAOnePointStripAcrossTheViewAtItsLine)
{
    Comparison c;
    const QRectF rect = c.panes.layout->lineFragmentRectUnionForLayoutMarker(c.insertion->markerA());
    VLLayoutManager *layoutManager = c.panes.paneA.textView()->layoutManager();
    EXPECT_EQ(rect.height(), 1.0);
    EXPECT_EQ(rect.x(), 0.0);
    EXPECT_EQ(rect.width(), c.panes.paneA.textView()->frameSize().width());
    // Index 15 is the first character of "end", the line before which B has its inserted line.
    EXPECT_EQ(rect.y(), layoutManager->lineFragmentRectForCharacterIndex(15).y());
}

TEST(TSTextLayoutControllerTest, aMarkerSpansTheFragmentsOfItsFirstAndLastCharacter)
{
    Comparison c;
    VLLayoutManager *layoutManager = c.panes.paneB.textView()->layoutManager();
    const QRectF rect = c.panes.layout->lineFragmentRectUnionForLayoutMarker(c.change->markerB());
    const QRectF line = layoutManager->lineFragmentRectForCharacterIndex(6);
    EXPECT_EQ(rect.y(), line.y());
    EXPECT_EQ(rect.height(), line.height());
    // The range [6,21) reaches past the marker's own [6,15) to the line feed of "added" at 20, so
    // the rectangle follows the range passed in and not the marker's.
    const QRectF both = c.panes.layout->lineFragmentRectUnionForRange({6, 15}, c.change->markerB());
    EXPECT_EQ(both.bottom(), layoutManager->lineFragmentRectForCharacterIndex(20).bottom());
}

// The scroller's marks of a long text must not lay out every changed line:
// asked without additional layout, a wrapped line below the visible ones
// counts whole at its estimated height and stays unlaid; once laid out, it
// answers with its fragment either way.
TEST(TSTextLayoutControllerTest, withoutAdditionalLayoutALineNotLaidOutGivesItsWholeBand)
{
    QString text = QStringLiteral("\n");
    for (int line = 0; line < 100; ++line)
        text += QStringLiteral("short\n");
    const VLInteger longLineStart = text.size();
    text += QStringLiteral("word ").repeated(150) + QStringLiteral("\nend\n");
    // The text before the long line has 1 + 100 * 6 = 601 characters, and the line has 150 * 5 =
    // 750 before its line feed. This is therefore the character at 1350, on the last wrapped
    // fragment.
    const VLRange lastCharacter{longLineStart + 749, 1};
    auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA(lastCharacter, lastCharacter, 1);
    TextPaneFixture panes(text, text, {pair}, {});
    VLLayoutManager *layoutManager = panes.paneA.textView()->layoutManager();
    const std::int64_t line = layoutManager->displayLineForCharacterIndex(lastCharacter.location);
    // Read before anything lays the line out. Passing true leaves the line unlaid, so this band
    // has the estimated height.
    const QRectF band = layoutManager->lineFragmentRectForDisplayLine(line, true);

    const QRectF estimated = panes.layout->lineFragmentRectUnionForRange(lastCharacter, pair->markerA(), true);
    EXPECT_EQ(estimated.y(), band.y());
    EXPECT_EQ(estimated.height(), band.height());

    const QRectF laidOut = panes.layout->lineFragmentRectUnionForRange(lastCharacter, pair->markerA());
    // If the line did not wrap, its only fragment would be the whole line and the checks after
    // this one would prove nothing, so the test stops here.
    ASSERT_LT(laidOut.height(), band.height()) << "the long line must wrap";
    EXPECT_GT(laidOut.y(), band.y());
    EXPECT_EQ(panes.layout->lineFragmentRectUnionForRange(lastCharacter, pair->markerA(), true), laidOut);
}

// Drawing asks for an edit's rectangles within the lines it draws: an edit
// over a whole long text must not lay out the lines outside them.
TEST(TSTextLayoutControllerTest, anEditsRectanglesWithinARangeLayOutOnlyThoseLines)
{
    QString text = QStringLiteral("\n");
    for (int line = 0; line < 100; ++line)
        text += QStringLiteral("short\n");
    const VLInteger longLineStart = text.size();
    text += QStringLiteral("word ").repeated(150) + QStringLiteral("\nend\n");
    // This is [1,1351): from the first "short" to the last character before the long line's line
    // feed. The padding at 0 stays outside.
    const VLRange whole{1, longLineStart + 750 - 1};
    auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA(whole, whole, 1);
    auto edit = VLTextEditPair::makeWithStringA(
        text.mid(1, qsizetype(whole.length)), text.mid(1, qsizetype(whole.length)), whole, whole, VLTextEditTypeChange);
    TextPaneFixture panes(text, text, {pair}, {edit});
    VLLayoutManager *layoutManager = panes.paneA.textView()->layoutManager();
    const std::int64_t longLine = layoutManager->displayLineForCharacterIndex(whole.end() - 1);
    const QRectF unlaidBand = layoutManager->lineFragmentRectForDisplayLine(longLine, true);

    // The range [1,13) is exactly the first two short lines, 1 to 6 and 7 to 12. A span does not
    // own its rectangles, so they are read before the layout is asked for others.
    const std::span<const QRectF> drawn
        = panes.layout->characterRectArrayForEdit(*edit->editA(), false, VLRange{1, 12});
    EXPECT_EQ(drawn.size(), 2u) << "one rectangle for each of the two lines drawn";
    for (const QRectF &rect : drawn)
        EXPECT_LT(rect.bottom(), unlaidBand.top());
    EXPECT_EQ(layoutManager->lineFragmentRectForDisplayLine(longLine, true), unlaidBand)
        << "the long line stays unlaid";
    // The range [0,1) holds only the padding, and the edit starts at 1, so there is nothing to
    // draw.
    EXPECT_TRUE(panes.layout->characterRectArrayForEdit(*edit->editA(), false, VLRange{0, 1}).empty());

    // The 100 short lines give a rectangle each and the wrapped line adds more. This call comes
    // last because it needs the long line laid out, which would spoil the check that the line
    // stays unlaid.
    EXPECT_GT(panes.layout->characterRectArrayForEdit(*edit->editA(), false).size(), 100u)
        << "without a range, all of the edit";
}

TEST(TSTextLayoutControllerTest, anEmptyRangeBeforeTheLastCharacterAfterTextTakesTheExtraLineInTwoPanesOnly)
{
    // "\nabc\n": the empty range at 4 (before the closing line feed, after "c").
    auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({4, 0}, {4, 3}, 1);
    TextPaneFixture panes(QStringLiteral("\nabc\n"), QStringLiteral("\nabcdef\n"), {pair}, {});
    VLLayoutManager *layoutManager = panes.paneA.textView()->layoutManager();
    const QRectF twoPane = panes.layout->lineFragmentRectUnionForRange({4, 0}, pair->markerA());
    EXPECT_EQ(twoPane.y(), layoutManager->extraLineFragmentRect().y());

    // Built on the same pane and markers as the two-pane layout, so a different answer comes from
    // the class and not from the text.
    TSText1UpLayoutController onePane(&panes.paneA, &panes.markers);
    const QRectF ordinary = onePane.lineFragmentRectUnionForRange({4, 0}, pair->markerA());
    EXPECT_EQ(ordinary.y(), layoutManager->lineFragmentRectForCharacterIndex(4).y());
    EXPECT_LT(ordinary.y(), twoPane.y());
}

TEST(TSTextLayoutControllerTest, theOnePaneLayoutMakesARangeOnePointTallerButNotAMarker)
{
    Comparison c;
    TSText1UpLayoutController onePane(&c.panes.paneA, &c.panes.markers);
    const auto marker = c.change->markerA();
    EXPECT_EQ(onePane.lineFragmentRectUnionForRange({6, 9}, marker).height(),
              c.panes.layout->lineFragmentRectUnionForRange({6, 9}, marker).height() + 1.0);
    EXPECT_EQ(onePane.lineFragmentRectUnionForLayoutMarker(marker).height(),
              c.panes.layout->lineFragmentRectUnionForLayoutMarker(marker).height());
}

TEST(TSTextLayoutControllerTest, everyIndexButAIsShownInPaneB)
{
    Comparison c;
    EXPECT_EQ(c.panes.layout->textViewForComparisonIndex("A"), c.panes.paneA.textView());
    for (const char *index : {"B", "Merged", "Base", ""}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(c.panes.layout->textViewForComparisonIndex(QString::fromLatin1(index)), c.panes.paneB.textView());
    }
}

TEST(TSTextLayoutControllerTest, aCharacterRectOnTheFirstLineIsLiftedByTheSpacingBeforeAndGrows)
{
    Comparison c;
    // The line range {6, 9} starts where the edit does, which puts the edit's rectangle on the
    // first line of that range.
    c.word->editA()->setLineRange({6, 9});
    const QRectF plain = c.panes.layout->characterRectArrayForEdit(*c.word->editA(), false).front();
    const QRectF adjusted = c.panes.layout->characterRectArrayForEdit(*c.word->editA(), true).front();
    // Spacing before 2.0 lifts by 1.0; paragraph spacing 1.0 plus that lift is added.
    EXPECT_DOUBLE_EQ(adjusted.y(), plain.y() - 1.0);
    EXPECT_DOUBLE_EQ(adjusted.height(), plain.height() + 2.0);
    EXPECT_DOUBLE_EQ(adjusted.x(), plain.x());
    EXPECT_GT(plain.width(), 0);

    // With the spacing before at 1.0 the lift drops to 0 and only the paragraph spacing of 1.0 is
    // added, so the rectangle grows by 1.0 instead of 2.0. The plain rectangle is read again
    // because new spacing can move the lines.
    c.panes.paneA.textView()->setParagraphSpacingBefore(1.0);
    const QRectF plainAgain = c.panes.layout->characterRectArrayForEdit(*c.word->editA(), false).front();
    const QRectF unlifted = c.panes.layout->characterRectArrayForEdit(*c.word->editA(), true).front();
    EXPECT_DOUBLE_EQ(unlifted.y(), plainAgain.y());
    EXPECT_DOUBLE_EQ(unlifted.height(), plainAgain.height() + 1.0);
}

TEST(TSTextLayoutControllerTest, anEditFollowsItsMarkersShiftButNotItsLineRange)
{
    Comparison c;
    const VLTextEdit &edit = *c.word->editA();
    const QRectF before = c.panes.layout->characterRectArrayForEdit(edit, false).front();
    // Two characters typed before the change moved its current range.
    c.change->markerA()->setMergedRange({8, 9});
    // The marker went from 6 to 8, so the edit's [6,9) is looked up as [8,11). The text itself has
    // not changed, which is why the rectangle lies further right on the same line.
    const QRectF after = c.panes.layout->characterRectArrayForEdit(edit, false).front();
    const QRectF expected = c.panes.paneA.textView()->layoutManager()->rectArrayForCharacterRange({8, 3}).front();
    EXPECT_EQ(after, expected);
    EXPECT_GT(after.x(), before.x());
}

TEST(TSTextLayoutControllerTest, visiblePairsAreCollectedFromBothSidesOnceAndSorted)
{
    Comparison c;
    const TSTextLayoutMarkerPairList pairs = c.panes.layout->visibleLayoutMarkerPairsWithType(1, true);
    // The changed line has text on both sides yet is listed once, and the insertion counts
    // although its A marker is empty. The head and tail have type 0 and are left out.
    EXPECT_EQ(pairs, (TSTextLayoutMarkerPairList{c.change, c.insertion}));
}

} // namespace
