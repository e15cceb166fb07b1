/*
 * Checks what a text pane paints and how it lays out invisible characters. The drawing tests
 * render pane A to an image, get the place to look at from the layout manager, and test or count
 * pixels of a theme colour there, so no stored picture is needed. The expected colours come from
 * the shared default theme, and the test that needs other colours changes a deep copy. Capsule
 * geometry and the lookup of an edit's marker are tested by direct calls, without an image.
 */
#include "TSLTextViewInvisibleCharacterCell.h"
#include "TSTextLayoutMarkerChangeTheme.h"
#include "TSTextPaneInvisibles.h"
#include "TSTextScopeTheme.h"
#include "TextPaneFixture.h"
#include "VLTextStorage.h"

#include <gtest/gtest.h>

namespace {

const QString kDrawnTextA = QStringLiteral("\nsame\nold word\nend\n");
const QString kDrawnTextB = QStringLiteral("\nsame\nnew word\nadded\nend\n");

// One changed word on the second line; a line inserted on B before "end",
// which leaves A an empty change (an I-beam and a border, no background).
struct DrawnComparison
{
    TSTextLayoutMarkerPair::Pointer head = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 6}, {0, 6}, 0);
    TSTextLayoutMarkerPair::Pointer change = TSTextLayoutMarkerPair::markerPairWithRangeA({6, 9}, {6, 9}, 1);
    TSTextLayoutMarkerPair::Pointer insertion = TSTextLayoutMarkerPair::markerPairWithRangeA({15, 0}, {15, 6}, 1);
    TSTextLayoutMarkerPair::Pointer tail = TSTextLayoutMarkerPair::markerPairWithRangeA({15, 4}, {21, 4}, 0);
    VLTextEditPair::Pointer word = VLTextEditPair::makeWithStringA("old", "new", {6, 3}, {6, 3}, VLTextEditTypeChange);
    VLTextEditPair::Pointer added
        = VLTextEditPair::makeWithStringA("", "added\n", {15, 0}, {15, 6}, VLTextEditTypeChange);
    // Declared last because it is built from the pairs and edits above, and members are
    // initialised in declaration order.
    TextPaneFixture panes{kDrawnTextA, kDrawnTextB, {head, change, insertion, tail}, {word, added}};

    QImage renderA() { return TextPaneFixture::render(panes.paneA.textView()); }
    QRectF lineOf(VLInteger index)
    {
        return panes.paneA.textView()->layoutManager()->lineFragmentRectForCharacterIndex(index);
    }
};

const TSTextLayoutMarkerThemeGroup &lineThemes()
{
    return *TSTextScopeTheme::defaultTheme()->textViewLineGroupsTheme;
}

const TSTextLayoutMarkerChangeTheme &changes()
{
    // A dynamic_cast to a reference throws std::bad_cast when the change theme is of another
    // class, so a wrong theme fails the test at once.
    return dynamic_cast<const TSTextLayoutMarkerChangeTheme &>(*lineThemes().changeTheme);
}

// Uses view coordinates directly as image pixels. A fractional area is widened to whole pixels and
// then cut to the image; if nothing is left, bottom() is less than top(), the loops do not run and
// the result is 0.
int countPixels(const QImage &image, const QRectF &area, const std::function<bool(QColor)> &matches)
{
    int count = 0;
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += matches(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

std::function<bool(QColor)> is(QColor wanted)
{
    // QColor::rgb() reports full opacity whatever the alpha, so only red, green and blue are
    // compared. The match is exact, so blended edge pixels do not count.
    return [wanted](QColor c) { return c.rgb() == wanted.rgb(); };
}

bool isReddish(QColor c)
{
    // Loose enough for antialiased edges: pure red covering 60 percent of a white pixel gives
    // about (255, 102, 102), which counts, while half coverage leaves green near 128, which does
    // not.
    return c.red() > 150 && c.green() < 110 && c.blue() < 110;
}

TEST(TSTextLayoutManagerDrawingTest, aChangedLineGetsTheChangeBackgroundAndOthersStayPlain)
{
    DrawnComparison c;
    const QImage image = c.renderA();
    const QRectF changed = c.lineOf(6);
    const QRectF same = c.lineOf(1);
    // At x = 300 the pixel lies to the right of the short text, so it shows the line's background
    // and not a glyph.
    EXPECT_EQ(image.pixelColor(300, int(changed.center().y())).rgb(), lineThemes().changeTheme->backgroundColor.rgb());
    EXPECT_EQ(image.pixelColor(300, int(same.center().y())).rgb(), QColor(Qt::white).rgb());
}

TEST(TSTextLayoutManagerDrawingTest, theHighlightLiesUnderTheChangedWordOnly)
{
    DrawnComparison c;
    const QImage image = c.renderA();
    VLLayoutManager *layoutManager = c.panes.paneA.textView()->layoutManager();
    const QRectF wordRect = layoutManager->rectArrayForCharacterRange({6, 3}).front();
    // These are the characters " word" after the change. Only the left edge moves in, by 2, so
    // that the end of the highlight is not counted with them.
    const QRectF restRect = layoutManager->rectArrayForCharacterRange({9, 5}).front().adjusted(2, 0, 0, 0);
    const QColor highlight = changes().characterHighlightBackgroundColor;
    EXPECT_GT(countPixels(image, wordRect.adjusted(1, 1, -1, -1), is(highlight)), 20);
    EXPECT_EQ(countPixels(image, restRect, is(highlight)), 0);
    // Finding the change background here shows that the zero above means no highlight and not an
    // unpainted area.
    EXPECT_GT(countPixels(image, restRect, is(lineThemes().changeTheme->backgroundColor)), 20);
}

TEST(TSTextLayoutManagerDrawingTest, anEmptySideShowsAnIBeamAndBorderAtItsLine)
{
    DrawnComparison c;
    const QImage image = c.renderA();
    const QRectF caret = c.panes.paneA.textView()->layoutManager()->rectArrayForCharacterRange({15, 0}).front();
    const QColor beam = changes().insertionPointColor;
    // A strip 3 wide around the caret's x, with 3 points cut off at the top and at the bottom so
    // that the count is about the stem and not the ends of the I-beam.
    const QRectF stem(caret.x() - 1, caret.y() + 3, 3, caret.height() - 6);
    // The stem runs through the line; the first glyph covers part of it.
    EXPECT_GT(countPixels(image, stem, is(beam)), int(stem.height() / 2));
    // The stem stands alone: nothing of its colour a few points to the right.
    EXPECT_EQ(countPixels(image, stem.translated(8, 0), is(beam)), 0);

    const double y = c.lineOf(15).y();
    // The band is 100 by 4 around the top of the line. One full row would give exactly 100 pixels,
    // so more than a single row must have the border colour.
    const QRectF borderBand(200, y - 2, 100, 4);
    EXPECT_GT(countPixels(image, borderBand, is(lineThemes().insertTheme->borderColor)), 100);
}

TEST(TSTextLayoutManagerDrawingTest, aMissingBorderColourDrawsNothing)
{
    DrawnComparison c;
    // The default theme is shared, and lineThemes() and changes() read the expected colours from
    // it, so the colours are removed from a deep copy.
    auto theme = std::static_pointer_cast<TSTextScopeTheme>(TSTextScopeTheme::defaultTheme()->deepCopy());
    // A default-constructed QColor is invalid, which is how a theme says that it has no colour
    // here.
    theme->textViewLineGroupsTheme->insertTheme->borderColor = QColor();
    theme->textViewLineGroupsTheme->insertTheme->backgroundColor = QColor();
    c.panes.paneA.setTheme(theme);
    const QImage image = c.renderA();
    // The rows the border's line covers below the changed line above.
    const double y = c.lineOf(15).y();
    // The count must be exactly 100 * 2 = 200. This relies on y being a whole number, since
    // toAlignedRect() would widen a fractional band to three rows.
    const QRectF borderBand(200, y, 100, 2);
    // Before the mend the border took the colour last set (the I-beam's).
    EXPECT_EQ(countPixels(image, borderBand, is(QColor(Qt::white))), int(borderBand.width() * borderBand.height()));
}

TEST(TSTextLayoutManagerDrawingTest, aChosenChangeGetsNoBackgroundNorHighlight)
{
    DrawnComparison c;
    // The marker and the edit stay in place; the choice on the pair alone takes away both the
    // line's background and the word's highlight.
    c.change->setMergeChoice(TSTextLayoutMarkerPairMergeChoiceA);
    const QImage image = c.renderA();
    const QRectF changed = c.lineOf(6);
    EXPECT_EQ(image.pixelColor(300, int(changed.center().y())).rgb(), QColor(Qt::white).rgb());
    const QRectF wordRect = c.panes.paneA.textView()->layoutManager()->rectArrayForCharacterRange({6, 3}).front();
    EXPECT_EQ(countPixels(image, wordRect, is(changes().characterHighlightBackgroundColor)), 0);
}

// Invisibles: a tab, a no-break space, CR LF, a zero-width space; the text
// opens with the padding line feed and closes with a line feed, which never
// get a symbol.
struct Invisibles
{
    // The indexes used below are 2 for the tab, 4 for the no-break space, 6 and 7 for CR LF, 9 for
    // the zero-width space and 11 for the closing line feed.
    QString text = QStringLiteral(u"\na\tb\u00A0c\r\nd\u200Be\n");
    TSTextLayoutMarkerPair::Pointer whole = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 14}, {0, 14}, 0);
    TextPaneFixture panes{text, text, {whole}, {}};

    Invisibles()
    {
        // Red sets the symbols apart from the text, which is what isReddish() relies on.
        panes.paneA.tsLayoutManager()->setSpecialCharactersTextColor(Qt::red);
        // The only marker has type 0, so the whole text counts as unchanged and the limit to
        // changes has to be off for symbols to appear.
        panes.paneA.invisibles().setShowInvisiblesInChangesOnly(false);
        TextPaneFixture::settle();
    }

    // A failed lookup is recorded as a test failure but does not stop the test; the caller then
    // goes on with the geometry as it was constructed.
    VLLayoutManager::CharacterGeometry at(VLInteger index)
    {
        VLLayoutManager::CharacterGeometry geometry;
        EXPECT_TRUE(panes.paneA.textView()->layoutManager()->geometryForCharacterAtIndex(index, geometry));
        return geometry;
    }

    QRectF box(VLInteger index, double width = 12)
    {
        const auto geometry = at(index);
        // A line break's own advance can be smaller than the symbol drawn for it, so the box is at
        // least as wide as the width asked for.
        return QRectF(geometry.x, geometry.lineFragmentRect.y(), std::max(width, geometry.advance),
                      geometry.lineFragmentRect.height());
    }
};

TEST(TSTextLayoutManagerDrawingTest, tabNoBreakSpaceAndLineBreaksGetSymbolsButNotTheTextsEnds)
{
    Invisibles v;
    const QImage image = TextPaneFixture::render(v.panes.paneA.textView());
    struct Case
    {
        const char *name;
        VLInteger index;
        bool symbol;
    };
    for (const Case &row : {Case{"padding line feed", 0, false}, Case{"tab", 2, true}, Case{"no-break space", 4, true},
                            Case{"carriage return", 6, true}, Case{"closing line feed", 11, false}}) {
        SCOPED_TRACE(row.name);
        const int reddish = countPixels(image, v.box(row.index), isReddish);
        if (row.symbol)
            EXPECT_GT(reddish, 3);
        else
            EXPECT_EQ(reddish, 0);
    }
}

TEST(TSTextLayoutManagerDrawingTest, aZeroWidthSpaceIsLaidOutAsALabelledCapsule)
{
    Invisibles v;
    const auto space = v.at(9);
    // This is the width of the larger capsule for U+200B, which a test further down gives as 42.
    EXPECT_NEAR(space.advance, 42, 1);
    EXPECT_TRUE(v.panes.paneA.textStorage()->attribute(TSLIsInvisibleCharacterAttributeName, 9).toBool());
    EXPECT_TRUE(v.panes.paneA.invisibles().needsLayoutOnInvisibilityChange());
    const QImage image = TextPaneFixture::render(v.panes.paneA.textView());
    EXPECT_GT(countPixels(image, v.box(9, 42), isReddish), 20);
}

TEST(TSTextLayoutManagerDrawingTest, inAnUnchangedLineWithChangesOnlyAZeroWidthSpaceTakesNoRoom)
{
    Invisibles v;
    v.panes.paneA.invisibles().setShowInvisiblesInChangesOnly(true);
    // The earlier layout has already marked the character, so the mark is cleared before the
    // layout is invalidated; otherwise the last check could see the old mark. That check comes
    // after at(), which asks for the geometry under the new option.
    v.panes.paneA.textStorage()->removeAttribute(TSLIsInvisibleCharacterAttributeName, {0, v.text.size()});
    v.panes.paneA.invalidateTextLayout();
    EXPECT_LT(v.at(9).advance, 1);
    EXPECT_FALSE(v.panes.paneA.textStorage()->attribute(TSLIsInvisibleCharacterAttributeName, 9).toBool());
}

TEST(TSTextLayoutManagerDrawingTest, capsulesAreForBackspaceAndCodePointsAboveNotSign)
{
    struct Case
    {
        char16_t codePoint;
        bool capsule;
    };
    // The values sit on both sides of the limits: 8 has a capsule but 9 and 10 do not, and 0xAC,
    // the not sign, has none while 0xAD right after it has one.
    for (const Case &row : {Case{8, true}, Case{9, false}, Case{10, false}, Case{0xAC, false}, Case{0xAD, true},
                            Case{0x200B, true}, Case{0xFEFF, true}}) {
        SCOPED_TRACE(int(row.codePoint));
        EXPECT_EQ(TSLTextViewInvisibleCharacterCell::canShowUnicodeCodePoint(row.codePoint), row.capsule);
    }
    EXPECT_EQ(TSLTextViewInvisibleCharacterCell::capsuleBoundingBoxForUnicodeCodePoint(0x200B, false),
              QRectF(0, 0, 42, 12));
    EXPECT_EQ(TSLTextViewInvisibleCharacterCell::capsuleBoundingBoxForUnicodeCodePoint(0x200B, true),
              QRectF(0, 0, 32, 8));
}

TEST(TSTextLayoutManagerDrawingTest, aCapsuleSitsOnTheBaselineOnlyInATallEnoughLine)
{
    const QRectF glyph(0, 0, 42, 20);
    // x-height band at least 8.5 high: the capsule's bottom is the baseline (band bottom).
    const QRectF tall = TSLTextViewInvisibleCharacterCell::capsuleRect(glyph, QRectF(0, 6, 100, 9), false);
    // The band starts at 6 and is 9 high, above the limit of 8.5, so its bottom is 6 + 9 = 15.
    EXPECT_DOUBLE_EQ(tall.bottom(), 15);
    // Otherwise it is centred in the glyph's rectangle.
    const QRectF small = TSLTextViewInvisibleCharacterCell::capsuleRect(glyph, QRectF(0, 8, 100, 5), false);
    // A band 5 high is too low, so the centre is that of the glyph's rectangle, 20 / 2 = 10. The
    // width checked next is 3 less than the glyph's 42.
    EXPECT_DOUBLE_EQ(small.center().y(), 10);
    EXPECT_DOUBLE_EQ(small.width(), 39);
}

TEST(TSTextLayoutManagerDrawingTest, beforeTheFirstPassAMarkerHasNoUnionRectangle)
{
    TSTextLayoutManager layoutManager;
    auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 1}, {0, 1}, 1);
    // This layout manager has had no text and no layout pass, so the answer is a null rectangle.
    EXPECT_EQ(layoutManager.lineFragmentRectUnionForLayoutMarker(pair->markerA()), QRectF());
}

TEST(TSTextLayoutManagerDrawingTest, anEmptyEditFallsBackToTheMarkerJustBeforeIt)
{
    // Side A "\nab\nxyz\n": a change [4, 4) of A ... and an empty edit at 8 past it.
    auto change = TSTextLayoutMarkerPair::markerPairWithRangeA({4, 4}, {4, 5}, 1);
    // The change covers [4,8) on A, so position 8 is just outside it. Its marker is found through
    // the character before, at 7.
    auto edit = VLTextEditPair::makeWithStringA("", "q", {8, 0}, {8, 1}, VLTextEditTypeChange);
    // This edit is not given to the panes; the lookup is called with it directly. No marker holds
    // 0 and nothing comes before it, so the result is null.
    auto atStart = VLTextEditPair::makeWithStringA("", "q", {0, 0}, {0, 1}, VLTextEditTypeChange);
    TextPaneFixture panes(QStringLiteral("\nab\nxyz\n"), QStringLiteral("\nab\nxyzq\n"), {change}, {edit});
    TSTextLayoutManager *layoutManager = panes.paneA.tsLayoutManager();
    EXPECT_EQ(layoutManager->inequalityLayoutMarkerForTextEdit(*edit->editA()), change->markerA());
    EXPECT_EQ(layoutManager->inequalityLayoutMarkerForTextEdit(*atStart->editA()), nullptr);
}

} // namespace
