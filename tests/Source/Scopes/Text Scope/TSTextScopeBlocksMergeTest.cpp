/*
 * Drives a three-way merge document through its Blocks, Fluid and Unified layouts and compares
 * what the panes show with the merge behind them. One fixture opens a fixed merge and picks the
 * Blocks layout the way the menu does; a second builds on it and moves on to Fluid. The tests then
 * choose sides, type, undo, scroll, resize or search, and check text, line positions, stored
 * settings and grabbed pixels. Much of this settles in the event loop, so the steps wait with
 * spinUntil or processEvents before they look. A change of layout replaces the panes, so views are
 * fetched again after chooseLayout. The layout stored in the user defaults outlives a document and
 * is removed after each test.
 */
#include "TextScopeMergeSupport.h"

#include "TS3UpBlocksContainerViewController.h"
#include "TS3UpFluidConnectionsView.h"
#include "TS3UpFluidConnectionsViewController.h"
#include "TS3UpFluidContainerViewController.h"
#include "TS3UpPaneColours.h"
#include "TS3UpUnifiedContainerViewController.h"
#include "TSBlocksSeparatorTheme.h"
#include "TSFindPasteboard.h"
#include "TSLSyntaxHighlightingInformation.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowController.h"
#include "TSTextAB3ContainerView.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerTheme.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextPaneSearchResults.h"
#include "TSTextRep.h"
#include "TSTextScopeTheme.h"
#include "TSTextSearchController.h"
#include "TSTextSearchResultsView.h"
#include "TSTextSearchResultsViewController.h"
#include "TSTextSearchViewController.h"
#include "TSTextViewController.h"
#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLScrollView.h"
#include "VLTextAttributes.h"
#include "VLTextStorage.h"

#include <QAction>
#include <QApplication>
#include <QWheelEvent>

#include <cmath>
#include <cstring>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Lines shared by the three texts, so that the merge can be scrolled.
QByteArray blocksMergeTail()
{
    QByteArray tail;
    for (int line = 1; line <= 150; ++line)
        tail += "tail " + QByteArray::number(line) + '\n';
    return tail;
}

// Three regions around unchanged lines: a conflict with three lines in A,
// one (the base's) in the merged text and two in B; a conflict both sides
// inserted into, empty in the merged text; and a line only B added, taken
// into the merged text.
const QByteArray kBlocksBase = "one\ntwo\nthree\nfour\nfive\nsix\nseven\n" + blocksMergeTail();
// Ours is shown in pane A and theirs in pane B. Before the tail A has ten lines, B eleven and the
// merged text eight at first (the base's seven and only-b), so without padding the same tail line
// lies at a different height in each pane.
const QByteArray kBlocksOurs
    = "one\ntwo-a1\ntwo-a2\ntwo-a3\nthree\nfour\nins-a\nfive\nsix\nseven\n" + blocksMergeTail();
const QByteArray kBlocksTheirs
    = "one\ntwo-b1\ntwo-b2\nthree\nfour\nins-b1\nins-b2\nfive\nsix\nonly-b\nseven\n" + blocksMergeTail();

// Builds a stand-alone menu item carrying the two things the command path reads: the action's name
// as a property and the layout's tag. 200 is Blocks, 201 Fluid and 202 Unified. The item has no
// parent, so the caller owns it and must keep it alive during the call it is passed to.
std::unique_ptr<QAction> blocksMergeLayoutItem(qint64 tag)
{
    auto item = std::make_unique<QAction>();
    item->setProperty(TSMainWindowController::ActionPropertyName, QByteArray("detailViewMenuAction"));
    TSSetMenuItemTag(item.get(), tag);
    return item;
}

// Fixture with one merge open in the Blocks layout. Its helpers ask the scope for the current
// detail view controller on every call, so they keep working after a change of layout, while a
// view pointer taken before the change does not follow it.
class TSTextScopeBlocksMergeTest : public TextScopeMergeTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before a merge can be opened in it. A failed assertion
        // in here ends SetUp, and googletest then skips the test's body, so the tests can use the
        // document without checking it.
        TextScopeMergeTest::SetUp();
        ASSERT_TRUE(openMerge(kBlocksBase, kBlocksOurs, kBlocksTheirs)) << "the merge never opened";
        document = qobject_cast<TSMergeDocument *>(firstDocument());
        ASSERT_TRUE(document);
        // Picks the layout explicitly instead of relying on the one the document opens with, which
        // can come from a stored setting.
        chooseLayout(200);
        ASSERT_TRUE(blocks()) << "the Blocks merge layout never showed";
    }
    void TearDown() override
    {
        // Choosing a layout writes it to the user defaults. The key is removed after the base has
        // been torn down, so that a value stored up to that point does not decide the layout the
        // next test starts with.
        TextScopeMergeTest::TearDown();
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSTextScopeViewController::TS3UpInitialDetailControllerKey);
    }
    // Switches the layout as the menu would: the item must validate, then the main window
    // controller performs its action. It returns once the new layout's merged pane shows the
    // merge's text or the wait runs out. The outcome of the wait is not reported, so callers check
    // the layout by its type or by its content.
    void chooseLayout(qint64 tag)
    {
        const auto item = blocksMergeLayoutItem(tag);
        ASSERT_TRUE(scope->validateMenuItem(item.get()));
        document->windows().mainWindowController()->performActionSelector("detailViewMenuAction", item.get());
        spinUntil([&] {
            // Fetched anew on each poll, because the switch replaces the detail view controller
            // and its pane may not exist yet.
            VLTextView *merged = scope->detailViewController()->textViewWithComparisonIndex(VLComparisonIndexMergedKey);
            return merged && merged->string() == mergedText();
        });
    }
    // Null while another layout is shown, which is how the tests tell that a switch has happened.
    TS3UpFluidContainerViewController *fluid() const
    {
        return qobject_cast<TS3UpFluidContainerViewController *>(scope->detailViewController());
    }
    // Null after a switch to Fluid or Unified, so it can be dereferenced only while Blocks is
    // shown.
    TS3UpBlocksContainerViewController *blocks() const
    {
        return qobject_cast<TS3UpBlocksContainerViewController *>(scope->detailViewController());
    }
    // The side is a comparison index, such as the ones for A, B, the merged text or the unified
    // text. Which of them have a pane depends on the layout shown.
    VLTextView *pane(const QString &side) const
    {
        return scope->detailViewController()->textViewWithComparisonIndex(side);
    }
    // The region's markers in A, the merged text and B.
    static QList<TSTextLayoutMarker::Pointer> regionMarkers(const TSTextLayoutMarkerTriplet &region)
    {
        return {region.markerA(), region.markerMerged(), region.markerB()};
    }
    // The top of the pane's line that reads the text; -1 when there is none.
    double lineTop(const QString &side, const QString &line) const
    {
        VLTextView *view = pane(side);
        // Line feeds on both ends make this a whole-line match, so "tail 1" does not stop at "tail
        // 14". The first line is found too, because a pane's text starts with a padding line feed:
        // "one" matches at 0 and its first character is at 1, hence the step of one below. The
        // result is in document coordinates, with no scrolling taken off.
        const qsizetype at = view->string().indexOf(u'\n' + line + u'\n');
        return at < 0 ? -1 : view->layoutManager()->lineFragmentRectForCharacterIndex(VLInteger(at + 1)).top();
    }
    double scrollY(const QString &side) const
    {
        // The origin of the clip view's bounds is the document height shown at the top of the
        // viewport. Subtracting it turns a document position into one within the view.
        return scope->detailViewController()
            ->textViewControllerWithComparisonIndex(side)
            ->scrollView()
            ->contentView()
            ->boundsOrigin()
            .y();
    }
    // Focus can arrive later through the event loop, so this waits for it and answers false if it
    // does not come. The window has to be active first, otherwise the application has no focus
    // widget; the search tests activate it before they call this.
    static bool focus(VLTextView *text)
    {
        text->setFocus(Qt::OtherFocusReason);
        return spinUntil([&] { return QApplication::focusWidget() == text; });
    }
    static bool showsResults(TSTextViewController *pane)
    {
        // A pane without an overlay controller counts as showing no results.
        TSTextSearchResultsViewController *overlay = pane->searchResults().overlayViewController();
        return overlay && overlay->searchResultsView()->showsSearchResults();
    }
    // Sends the find command down the same path as a menu choice. The pane focused at that moment
    // decides which text is searched, so callers set the focus first.
    void findCommand(int tag)
    {
        auto item = std::make_unique<QAction>();
        item->setProperty(TSMainWindowController::ActionPropertyName, QByteArray("performFindPanelAction"));
        TSSetMenuItemTag(item.get(), tag);
        document->windows().mainWindowController()->performActionSelector("performFindPanelAction", item.get());
    }
    QColor separatorColor() const
    {
        // Read from pane A's theme and used as the expected band colour for all three panes.
        const auto *panes = blocks()->textViewControllerA();
        return panes->theme()->blocksSeparatorTheme->backgroundColor;
    }

    TSMergeDocument *document = nullptr;
};

TEST_F(TSTextScopeBlocksMergeTest, EveryRegionStartsAtTheSameHeightInTheThreePanes)
{
    // Counts the regions visited, so that the test cannot pass on an empty list of regions.
    int regionsSeen = 0;
    for (const TSTextLayoutMarkerTriplet::Pointer &region :
         scope->dataController().layoutMarkerController().layoutMarkerTriplets()) {
        // Holds the height of the region's first marker that has lines; the others are compared
        // with it. It starts out empty for each region.
        std::optional<double> top;
        for (const TSTextLayoutMarker::Pointer &marker : regionMarkers(*region)) {
            const VLRange range = marker->mergedRange();
            // A side without lines in the region has no character whose line could be measured.
            // For only-b, A is skipped and the merged pane is compared with B.
            if (range.length == 0)
                continue;
            const double here = pane(marker->comparisonIndex())
                                    ->layoutManager()
                                    ->lineFragmentRectForCharacterIndex(range.location)
                                    .top();
            if (!top)
                top = here;
            EXPECT_DOUBLE_EQ(here, *top) << marker->description().toStdString();
        }
        ++regionsSeen;
    }
    // The three changes leave four unchanged runs around them: "one", then "three" and "four",
    // then "five" and "six", then "seven" with the tail. That makes seven regions.
    EXPECT_GE(regionsSeen, 7);
    // Lines at the start, just after the last change and at the very end. An error in the padding
    // of any region above would add up and show in the last one.
    for (const QString &line : {QStringLiteral("one"), QStringLiteral("seven"), QStringLiteral("tail 150")}) {
        const double top = lineTop(VLComparisonIndexAKey, line);
        EXPECT_DOUBLE_EQ(lineTop(VLComparisonIndexMergedKey, line), top) << line.toStdString();
        EXPECT_DOUBLE_EQ(lineTop(VLComparisonIndexBKey, line), top) << line.toStdString();
    }
    // Only B keeps a vertical scroller; the gutters are equally wide, so the texts are too.
    EXPECT_FALSE(blocks()->textViewControllerA()->scrollView()->canShowVerticalScroller());
    EXPECT_FALSE(blocks()->textViewControllerMerged()->scrollView()->canShowVerticalScroller());
    EXPECT_TRUE(blocks()->textViewControllerB()->scrollView()->canShowVerticalScroller());
    const double gutterA = blocks()->textViewControllerA()->lineNumbersView()->requiredWidth();
    EXPECT_DOUBLE_EQ(blocks()->textViewControllerMerged()->lineNumbersView()->requiredWidth(), gutterA);
    EXPECT_DOUBLE_EQ(blocks()->textViewControllerB()->lineNumbersView()->requiredWidth(), gutterA);
}

TEST_F(TSTextScopeBlocksMergeTest, BandsFillTheGapsInTextAndGutters)
{
    const QColor band = separatorColor();
    ASSERT_TRUE(band.isValid());
    QWidget *window = blocks()->view()->window();
    window->resize(1200, 700);
    // The condition is never met, so this simply runs the event loop for the given time and lets
    // the resize and the repainting finish before pixels are read.
    spinUntil([] { return false; }, 100);
    // Grabs the widget again on each call, so the colour is that of its present state, at a
    // position in the widget's own coordinates.
    const auto pixel = [](QWidget *widget, double x, double y) {
        const QImage image = widget->grab().toImage();
        return QColor(image.pixel(int(x), int(y)));
    };
    // A document's y in its text view, which is as large as its clip view.
    const auto textPoint = [&](const QString &side, double y) { return y - scrollY(side); };
    // The box around the marker's lines in the pane it belongs to, in document coordinates.
    // Callers use it for markers that have lines and treat the others as having no height.
    const auto rectOf = [&](const TSTextLayoutMarker::Pointer &marker) {
        return blocks()
            ->textViewControllerWithComparisonIndex(marker->comparisonIndex())
            ->lineFragmentRectUnionForLayoutMarker(marker);
    };
    // Every region shorter in a pane than in another shows a band below its
    // lines (or in their place) in that pane's text and gutter; the tallest pane shows none.
    int bandsSeen = 0;
    for (const TSTextLayoutMarkerTriplet::Pointer &region :
         scope->dataController().layoutMarkerController().layoutMarkerTriplets()) {
        const QList<TSTextLayoutMarker::Pointer> markers = regionMarkers(*region);
        // First pass: find the height of the tallest side and the top the sides share. Markers
        // without lines are left out, so an empty side cannot pull the top away. In the first
        // conflict A is the tallest with three lines, against one in the merged text and two in B.
        double tallest = 0;
        double regionTop = 1e9;
        for (const TSTextLayoutMarker::Pointer &marker : markers) {
            if (marker->mergedRange().length == 0)
                continue;
            tallest = std::max(tallest, rectOf(marker).height());
            regionTop = std::min(regionTop, rectOf(marker).top());
        }
        for (const TSTextLayoutMarker::Pointer &marker : markers) {
            const QString side = marker->comparisonIndex();
            const QRectF own = rectOf(marker);
            const double height = marker->mergedRange().length ? own.height() : 0.0;
            VLTextView *view = pane(side);
            // A side within six pixels of the tallest has no gap worth sampling. Its own lines are
            // checked instead: their middle must not have the band's colour. Unchanged regions end
            // here for all three panes, since their sides are equally high.
            if (height + 6 > tallest) {
                if (marker->mergedRange().length) {
                    EXPECT_NE(pixel(view, view->width() / 2, textPoint(side, own.center().y())), band)
                        << marker->description().toStdString();
                }
                continue;
            }
            // Halfway down the room between this pane's lines and the tallest pane's.
            const double y = regionTop + height + (tallest - height) / 2;
            EXPECT_EQ(pixel(view, view->width() / 2, textPoint(side, y)), band)
                << side.toStdString() << " " << marker->description().toStdString();
            VLLineNumbersView *gutter = blocks()->textViewControllerWithComparisonIndex(side)->lineNumbersView();
            // Gutter and text are separate widgets, so the height goes through global coordinates
            // to hit the same row in both.
            const double gutterY = gutter->mapFromGlobal(view->mapToGlobal(QPointF(0, textPoint(side, y)))).y();
            EXPECT_EQ(pixel(gutter, gutter->width() / 2, gutterY), band) << "gutter " << side.toStdString();
            ++bandsSeen;
        }
    }
    // The texts call for five bands: the merged pane and B in the first conflict, A and the merged
    // pane in the second, and A beside only-b. Requiring at least three keeps the loop from
    // passing without having sampled any.
    EXPECT_GE(bandsSeen, 3);
    // B's gutter and the merged gutter draw their leading border; A's does not.
    VLLineNumbersView *gutterA = blocks()->textViewControllerA()->lineNumbersView();
    VLLineNumbersView *mergedGutter = blocks()->textViewControllerMerged()->lineNumbersView();
    VLLineNumbersView *gutterB = blocks()->textViewControllerB()->lineNumbersView();
    // A row close to the bottom edge, used for all three gutters. The column sampled is 0, where a
    // leading border would be.
    const double plainY = gutterB->height() - 3;
    EXPECT_EQ(pixel(gutterB, 0, plainY), gutterB->styleManager().borderColor());
    EXPECT_EQ(pixel(mergedGutter, 0, plainY), mergedGutter->styleManager().borderColor());
    EXPECT_NE(pixel(gutterA, 0, plainY), gutterA->styleManager().borderColor());
}

TEST_F(TSTextScopeBlocksMergeTest, ScrollingAnyPaneMovesTheOtherTwo)
{
    QWidget *window = blocks()->view()->window();
    window->resize(1200, 400);
    // A resize of the shown layout is a live resize, whose end puts back the
    // reading place: the scrolls below come after it.
    ASSERT_TRUE(spinUntil([&] { return !blocks()->threePaneContainerView()->inLiveResize(); }));
    const QString sides[] = {VLComparisonIndexAKey, VLComparisonIndexMergedKey, VLComparisonIndexBKey};
    // The target moves on after each pane, to 200, 350 and 500. Were it the same each time, a pane
    // that failed to drive the others would go unnoticed, since they would already be there.
    double target = 200;
    for (const QString &source : sides) {
        blocks()->textViewControllerWithComparisonIndex(source)->scrollView()->scrollToNewPoint(QPointF(0, target));
        // Lets work the scroll has queued run before the positions are compared.
        QCoreApplication::processEvents();
        for (const QString &side : sides)
            EXPECT_DOUBLE_EQ(scrollY(side), target) << source.toStdString() << " moved " << side.toStdString();
        target += 150;
    }
    // Reset to the top moves all three, the merged pane too.
    blocks()->resetScrollToZero();
    for (const QString &side : sides)
        EXPECT_DOUBLE_EQ(scrollY(side), 0) << side.toStdString();
}

TEST_F(TSTextScopeBlocksMergeTest, OpensAtTheFirstConflictAndStoresTheLayout)
{
    const QVariantList &pairs = changes();
    // Looks for the first conflict in the order of the changes and stays at -1 when there is none.
    // The selection index checked below counts in the same list.
    qsizetype firstConflict = -1;
    for (qsizetype index = 0; index < pairs.size() && firstConflict < 0; ++index)
        if (change(index)->wasConflicted())
            firstConflict = index;
    // Besides scrolling, this is expected to select the conflict, which is what the test can read
    // back.
    blocks()->scrollToFirstConflict();
    EXPECT_EQ(scope->dataController().changeSelectionController().selectionIndex(), firstConflict);
    // The layout is stored as a number counted from zero and not as the menu tag: tag 200 gives 0
    // here, and the Fluid test finds 1 after tag 201.
    EXPECT_EQ(PLUserDefaults::standardUserDefaults()
                  .objectForKey(TSTextScopeViewController::TS3UpInitialDetailControllerKey)
                  .toLongLong(),
              0);
    // The other side-by-side layout must stay available in the menu while Blocks is shown.
    EXPECT_TRUE(scope->validateMenuItem(blocksMergeLayoutItem(201).get()));
}

TEST_F(TSTextScopeBlocksMergeTest, MergedTextAndItsUndoSurviveASwitchOfLayout)
{
    scope->dataController().changeSelectionController().setSelectionIndex(0);
    // Finds the first conflict's index, or -1, which the assertion below turns into a failure
    // before it is used as a selection.
    const qsizetype conflict = [&] {
        for (qsizetype index = 0; index < changes().size(); ++index)
            if (change(index)->wasConflicted())
                return index;
        return qsizetype(-1);
    }();
    ASSERT_GE(conflict, 0);
    const QString before = mergedText();
    // The choice that follows acts on the selected change, so the selection must be on the
    // conflict first.
    scope->dataController().changeSelectionController().setSelectionIndex(conflict);
    scope->mergeChoices().chooseAMenuItemAction();
    const QString chosen = mergedText();
    // Both checks are needed for the rest to mean anything: undo can only be seen to work if the
    // choice changed the text, and "two-a3" shows that A's side was the one taken.
    ASSERT_NE(chosen, before);
    ASSERT_TRUE(chosen.contains(QStringLiteral("two-a3")));
    // The pane has to follow the merge's text, not just the merge itself. Its region has grown
    // from one line to three, so the padding must be worked out again for the lines to meet A's,
    // as checked next.
    EXPECT_EQ(pane(VLComparisonIndexMergedKey)->string(), chosen);
    // The chosen lines line up with A's.
    EXPECT_DOUBLE_EQ(lineTop(VLComparisonIndexMergedKey, QStringLiteral("two-a3")),
                     lineTop(VLComparisonIndexAKey, QStringLiteral("two-a3")));

    chooseLayout(202);
    auto *unified = qobject_cast<TS3UpUnifiedContainerViewController *>(scope->detailViewController());
    ASSERT_TRUE(unified);
    EXPECT_EQ(unified->textViewWithComparisonIndex(VLComparisonIndexMergedKey)->string(), chosen);
    // The choice was made while another layout was shown. Undoing it here must change the merged
    // text and reach the pane of the new layout as well.
    undo->undo();
    EXPECT_EQ(mergedText(), before);
    EXPECT_EQ(unified->textViewWithComparisonIndex(VLComparisonIndexMergedKey)->string(), before);

    chooseLayout(200);
    ASSERT_TRUE(blocks());
    EXPECT_EQ(pane(VLComparisonIndexMergedKey)->string(), before);
    // Redo after a second switch: the step must still be there and write into the newly made
    // Blocks pane.
    undo->redo();
    EXPECT_EQ(pane(VLComparisonIndexMergedKey)->string(), chosen);
}

// Typing in the merged pane is undone by itself, also after a switch of layout
// made a new merged pane, and redone there.
TEST_F(TSTextScopeBlocksMergeTest, TypingInTheMergedPaneUndoesAcrossASwitchOfLayout)
{
    const QString before = mergedText();
    VLTextView *merged = pane(VLComparisonIndexMergedKey);
    // The match starts at the line feed before "six", so one is added to land on the "s". The
    // typed text then makes the line "xysix".
    const VLInteger at = VLInteger(before.indexOf(QStringLiteral("\nsix\n")) + 1);
    // A range of length 0 is a caret, so the text is inserted and replaces nothing.
    merged->setSelectedRange({at, 0});
    // Two separate insertions, one right after the other, stand for continuous typing. They are
    // expected to form a single undo step.
    merged->insertText(QStringLiteral("x"));
    merged->insertText(QStringLiteral("y"));
    const QString typed = mergedText();
    ASSERT_EQ(typed, QString(before).insert(qsizetype(at), QStringLiteral("xy")));
    EXPECT_EQ(merged->string(), typed);

    chooseLayout(202);
    // The pane typed into belonged to the Blocks layout. From here on the new pane is used, and
    // undo and redo must write to it.
    VLTextView *unifiedMerged = scope->detailViewController()->textViewWithComparisonIndex(VLComparisonIndexMergedKey);
    ASSERT_NE(unifiedMerged, nullptr);
    // A single undo must take out both characters, and the single redo after it must bring both
    // back.
    undo->undo();
    EXPECT_EQ(mergedText(), before) << "the two characters typed in one run go in one step";
    EXPECT_EQ(unifiedMerged->string(), before);
    undo->redo();
    EXPECT_EQ(mergedText(), typed);
    EXPECT_EQ(unifiedMerged->string(), typed);

    chooseLayout(200);
    // The typing was redone in the Unified layout, so there is a step to undo once more, now in a
    // third merged pane.
    undo->undo();
    EXPECT_EQ(pane(VLComparisonIndexMergedKey)->string(), before);
    EXPECT_EQ(mergedText(), before);
}

// Unchanged lines and decided regions are drawn in the theme's equality
// text colour, undecided changes in their own, in every merge layout: a
// region looks like unchanged text once it is decided.
TEST_F(TSTextScopeBlocksMergeTest, DecidedRegionsTakeTheEqualityTextColour)
{
    qsizetype conflict = -1;
    for (qsizetype index = 0; index < changes().size() && conflict < 0; ++index)
        if (change(index)->wasConflicted())
            conflict = index;
    ASSERT_GE(conflict, 0);
    // Passes the change itself and does not rely on the selection. The first conflict becomes
    // decided for A, while the second one, with ins-a, stays open for comparison.
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceA, {change(conflict)}, {});
    ASSERT_TRUE(mergedText().contains(QStringLiteral("two-a1")));

    // Red ink and dark ink on the line of the pane that reads the text.
    struct Ink
    {
        // Numbers of pixels: red ink means the equality colour set by this test, dark ink means
        // text in another, near-black colour.
        int red = 0;
        int dark = 0;
    };
    // Counts ink over the full width of one line of a pane. A line that is not in the text gives
    // zero for both, which fails the checks that expect some ink. It reads a picture of the
    // visible part, so the line must be scrolled into view.
    const auto inkOfLine = [&](const QString &side, const QString &line) {
        VLTextView *view = pane(side);
        const qsizetype at = view->string().indexOf(u'\n' + line + u'\n');
        Ink ink;
        if (at < 0)
            return ink;
        const QRectF band = view->layoutManager()->lineFragmentRectForCharacterIndex(VLInteger(at + 1));
        const QImage image = view->grab().toImage();
        const int top = int(band.top() - scrollY(side));
        // The line's rows are cut to the picture, so a line partly outside the view cannot read
        // beyond it.
        for (int y = std::max(0, top); y < std::min(image.height(), top + int(band.height())); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // The limits leave room for smoothed glyph edges. The test's red is (220, 0, 0);
                // mixed with one third white it is about (232, 85, 85) and still counts. Dark ink
                // needs all three channels below 90, so neither red can count as dark.
                ink.red += pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110;
                ink.dark += pixel.red() < 90 && pixel.green() < 90 && pixel.blue() < 90;
            }
        }
        return ink;
    };
    const struct
    {
        qint64 tag;
        // The pane in which A's line "ins-a" is looked up. In the Unified layout that is the
        // unified pane, in the other two it is pane A.
        QString sidePane;
    } layouts[] = {{200, VLComparisonIndexAKey}, {201, VLComparisonIndexAKey}, {202, VLComparisonIndexUnifiedKey}};
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.tag);
        chooseLayout(layout.tag);
        // A large window scrolled to the top keeps the lines near the start in view, where
        // inkOfLine can see them.
        scope->detailViewController()->view()->window()->resize(1200, 800);
        scope->detailViewController()->resetScrollToZero();
        for (TSTextViewController *textPane : scope->detailViewController()->textViewControllers()) {
            // Works on a copy, since the theme is handed out through a pointer and changing it in
            // place could reach others that use it. It has to be done again for each layout,
            // because the panes are new.
            auto theme = std::make_shared<TSTextScopeTheme>(*textPane->theme());
            theme->equalityTextColor = QColor(220, 0, 0);
            textPane->setTheme(theme);
            // No caret on the lines looked at.
            textPane->textView()->clearFocus();
        }
        // Gives the panes time to take the new theme and repaint.
        spinUntil([] { return false; }, 50);
        // An unchanged line and the decided region in the merged text.
        EXPECT_GT(inkOfLine(VLComparisonIndexMergedKey, QStringLiteral("one")).red, 5);
        // No dark pixel at all: the whole line must have the equality colour, not just a part of
        // it.
        EXPECT_EQ(inkOfLine(VLComparisonIndexMergedKey, QStringLiteral("one")).dark, 0);
        EXPECT_GT(inkOfLine(VLComparisonIndexMergedKey, QStringLiteral("two-a1")).red, 5);
        // The conflict nobody decided keeps the change's own text colour.
        const Ink undecided = inkOfLine(layout.sidePane, QStringLiteral("ins-a"));
        // The reverse of the checks above: there must be text to see, and none of it may be in the
        // equality colour.
        EXPECT_GT(undecided.dark, 5);
        EXPECT_EQ(undecided.red, 0);
    }
}

// A keyword in each text, as the highlighter would answer it: the text
// without the panes' padding line feed, one keyword run at the word.
std::shared_ptr<TSLSyntaxHighlightingInformation> blocksMergeKeywordAt(const QByteArray &text, const char *word)
{
    // The run covers the first occurrence of the word, which must be in the text. Its length is
    // counted in bytes but used in characters, so the word must be plain ASCII. For "ins-a" in
    // ours, 36 characters come before it, giving the run {36, 5}; in the pane, behind the padding
    // line feed, the word starts at 37.
    const QString string = QString::fromUtf8(text);
    const VLRange run{VLInteger(string.indexOf(QLatin1String(word))), VLInteger(std::strlen(word))};
    return std::make_shared<TSLSyntaxHighlightingInformation>(
        TSHighlightedText{string, {{run, {QStringLiteral("hljs"), QStringLiteral("hljs-keyword")}}}},
        QStringLiteral("c"), QStringLiteral("public.c-source"));
}

QColor blocksMergeColorAt(VLTextView *view, const QString &word)
{
    // Looks at the first character of the word's first occurrence. A missing word or a missing
    // colour attribute gives an invalid colour, which equals no real one.
    const qsizetype at = view->string().indexOf(word);
    return at < 0 ? QColor()
                  : view->textStorage()->attribute(VLForegroundColorAttributeName, VLInteger(at)).value<QColor>();
}

// The sides' and the merged text's highlighting arrive after the texts show:
// each pane takes its own text's colours; the merged pane's follow the merged
// text's highlighting; in the unified pane both sides keep theirs after a choice.
TEST_F(TSTextScopeBlocksMergeTest, SyntaxColoursReachEveryPaneWhenTheyArrive)
{
    // The controllers hold their content as a general data representation; the cast yields the
    // text one that accepts highlighting, or null if it is of another kind.
    const auto rep = [&](TSObjectController &controller) {
        return std::dynamic_pointer_cast<TSTextRep>(controller.contentAs<std::shared_ptr<TSDataRep>>());
    };
    // The merged controller holds the representation of the whole merge. The merged text is one
    // part of it, reached through combinedTextRep further down.
    const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(
        scope->dataController().plainTextRepControllerMerged().contentAs<std::shared_ptr<TSDataRep>>());
    ASSERT_TRUE(merge);
    rep(scope->dataController().plainTextRepControllerA())
        ->addSyntaxHighlightingInformation(blocksMergeKeywordAt(kBlocksOurs, "ins-a"));
    rep(scope->dataController().plainTextRepControllerB())
        ->addSyntaxHighlightingInformation(blocksMergeKeywordAt(kBlocksTheirs, "only-b"));
    // mergedText starts with the panes' padding line feed. Dropping that one character gives the
    // text a highlighter would have seen; with it, the keyword would be off by one.
    const QByteArray mergedBytes = mergedText().mid(1).toUtf8();
    merge->combinedTextRep()->addSyntaxHighlightingInformation(blocksMergeKeywordAt(mergedBytes, "seven"));

    // The foreground colour expected for the keyword class given to each run above.
    const QColor keyword(0xa0, 0x30, 0x7a);
    // The three panes are polled together, so the order in which the colours arrive does not
    // matter.
    ASSERT_TRUE(spinUntil([&] {
        return blocksMergeColorAt(pane(VLComparisonIndexAKey), QStringLiteral("ins-a")) == keyword
            && blocksMergeColorAt(pane(VLComparisonIndexBKey), QStringLiteral("only-b")) == keyword
            && blocksMergeColorAt(pane(VLComparisonIndexMergedKey), QStringLiteral("seven")) == keyword;
    })) << "the colours never reached the three panes";
    // Plain text next to them keeps the plain colour.
    EXPECT_NE(blocksMergeColorAt(pane(VLComparisonIndexAKey), QStringLiteral("five")), keyword);
    EXPECT_NE(blocksMergeColorAt(pane(VLComparisonIndexMergedKey), QStringLiteral("six")), keyword);

    // The change whose side holds the word, in that side's padded text.
    const auto changeHolding = [&](bool sideA, const QString &word) -> TSTextLayoutMarkerPair::Pointer {
        // Position in the pane's text, padding included, which is the text the markers' ranges
        // refer to as well.
        const VLInteger at
            = VLInteger(pane(sideA ? VLComparisonIndexAKey : VLComparisonIndexBKey)->string().indexOf(word));
        for (qsizetype index = 0; index < changes().size(); ++index) {
            const VLRange range = (sideA ? change(index)->markerA() : change(index)->markerB())->range();
            // The end of the range is exclusive, so a word starting right behind a change does not
            // belong to it. A word in no change, or not in the text, ends in null and fails the
            // assertion below.
            if (at >= range.location && at < VLMaxRange(range))
                return change(index);
        }
        return nullptr;
    };
    // Both changes are looked up while panes A and B exist; the Unified layout chosen next is
    // searched through a pane of its own.
    const auto insertedInA = changeHolding(true, QStringLiteral("ins-a"));
    const auto onlyInB = changeHolding(false, QStringLiteral("only-b"));
    ASSERT_TRUE(insertedInA && onlyInB);
    chooseLayout(202);
    VLTextView *unifiedPane = scope->detailViewController()->textViewWithComparisonIndex(VLComparisonIndexUnifiedKey);
    ASSERT_TRUE(unifiedPane);
    // Each choice drops the side that holds the keyword from the merged text, not from the unified pane.
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceB, {insertedInA}, {});
    // Choosing B for the change with ins-a and A for the one with only-b leaves neither word in
    // the merged text. The unified pane still lists both sides, so its colours have to come from
    // the texts of A and B and not from the merged text.
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceA, {onlyInB}, {});
    EXPECT_EQ(blocksMergeColorAt(unifiedPane, QStringLiteral("ins-a")), keyword);
    EXPECT_EQ(blocksMergeColorAt(unifiedPane, QStringLiteral("only-b")), keyword);
    EXPECT_NE(blocksMergeColorAt(unifiedPane, QStringLiteral("five")), keyword);
}

// The path bar and the merge shelf read the columns to line up with from the layout shown.
TEST_F(TSTextScopeBlocksMergeTest, TheLayoutStyleFollowsTheLayoutShown)
{
    // The scope reports 3 for Blocks and 5 for Unified, and the document's layout style goes with
    // them as 6 and 8. The two numberings are separate from each other and from the menu tags.
    EXPECT_EQ(scope->detailViewControllerTag(), 3);
    EXPECT_EQ(document->comparisonLayoutStyle(), 6);
    // Counts how often the document announces a change. At least one is required after the switch;
    // the exact number is left open, since more than one notice does no harm to those who read the
    // columns again.
    int layoutNotices = 0;
    QObject::connect(document, &TSDocument::pathBarLayoutChanged, document, [&] { ++layoutNotices; });
    chooseLayout(202);
    EXPECT_EQ(scope->detailViewControllerTag(), 5);
    EXPECT_EQ(document->comparisonLayoutStyle(), 8);
    EXPECT_GE(layoutNotices, 1);
}

TEST_F(TSTextScopeBlocksMergeTest, ResizingKeepsTheFirstVisibleLine)
{
    QWidget *window = blocks()->view()->window();
    window->resize(1200, 400);
    // A resize of the shown layout is a live resize, whose end puts back the
    // reading place: the scrolls below come after it.
    ASSERT_TRUE(spinUntil([&] { return !blocks()->threePaneContainerView()->inLiveResize(); }));
    const double top = lineTop(VLComparisonIndexAKey, QStringLiteral("tail 40"));
    // Puts "tail 40" at the top edge of the viewport, which makes it the first visible line and so
    // the reading place to be kept.
    blocks()->textViewControllerA()->scrollView()->scrollToNewPoint(QPointF(0, top));
    QCoreApplication::processEvents();
    TSTextAB3ContainerView *container = blocks()->threePaneContainerView();
    // The start and end of the live resize are called by hand around the change of width. The
    // start must come before the resize, while the old reading place still holds, and the events
    // in between let the panes lay out at the new width before the end restores it.
    blocks()->viewWillStartLiveResize(container);
    window->resize(900, 400);
    QCoreApplication::processEvents();
    blocks()->viewDidEndLiveResize(container);
    QCoreApplication::processEvents();
    // The line's top is measured again, because the narrower width may have moved it. What must
    // stay is the line at the top edge, not the scroll offset.
    EXPECT_DOUBLE_EQ(scrollY(VLComparisonIndexAKey), lineTop(VLComparisonIndexAKey, QStringLiteral("tail 40")));
    EXPECT_DOUBLE_EQ(scrollY(VLComparisonIndexBKey), scrollY(VLComparisonIndexAKey));
    EXPECT_DOUBLE_EQ(scrollY(VLComparisonIndexMergedKey), scrollY(VLComparisonIndexAKey));
}

// In the three panes side by side, the focused pane's text is the search
// source and only that pane shows its results; jumping to a line goes to the
// destination's pane (1 A, 2 merged, 3 B) and any other destination does
// nothing; the view options' states are pane A's.
TEST_F(TSTextScopeBlocksMergeTest, EachPaneSearchesAndJumpsAsItsOwnSource)
{
    TSTextSearchController &search = scope->dataController().textSearchController();
    // Without an active window the application reports no focus widget, and the calls to focus
    // below would time out.
    documentWindow(document)->activateWindow();
    updateFindPasteboardWithString(QStringLiteral("tail 14"));
    const struct
    {
        QString side;
        // The search source and the jump's destination number the panes differently: A is 0 and 1,
        // B is 1 and 3, the merged text is 2 and 2. Both are listed so that a mix-up between B and
        // the merged text shows.
        unsigned source;
        int destination;
        qulonglong line;
    } rows[] = {
        {VLComparisonIndexAKey, 0, 1, 150}, {VLComparisonIndexBKey, 1, 3, 20}, {VLComparisonIndexMergedKey, 2, 2, 150}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.side.toStdString());
        ASSERT_TRUE(focus(pane(row.side)));
        findCommand(1);
        // The source follows from the focus set just before, so it is already right when the
        // command returns. The results come later and are waited for.
        EXPECT_EQ(search.searchSource(), row.source);
        TSTextViewController *own = blocks()->textViewControllerWithComparisonIndex(row.side);
        EXPECT_TRUE(spinUntil([&] { return showsResults(own); }));
        for (TSTextViewController *other : blocks()->textViewControllers()) {
            if (other != own) {
                EXPECT_FALSE(showsResults(other)) << other->comparisonIndex().toStdString();
            }
        }
        // Closes the search before the next pane's turn, so that its results are not still showing
        // when the other panes are checked.
        scope->find().hideFindPanelAction();

        // The jump lands in the destination's pane, which takes the keyboard.
        ASSERT_TRUE(focus(pane(row.side == VLComparisonIndexAKey ? VLComparisonIndexBKey : VLComparisonIndexAKey)));
        scope->find().jumpToLineViewControllerEndedWithLine(row.line, row.destination);
        EXPECT_EQ(QApplication::focusWidget(), pane(row.side));
    }
    ASSERT_TRUE(focus(pane(VLComparisonIndexAKey)));
    // Just below and just above the valid destinations 1 to 3. The focus must stay where it was.
    for (const int outside : {0, 4})
        scope->find().jumpToLineViewControllerEndedWithLine(120, outside);
    EXPECT_EQ(QApplication::focusWidget(), pane(VLComparisonIndexAKey));

    // Line wrapping as the menu shows it follows pane A, and the command wraps all three.
    const auto wrapItemChecked = [&] {
        // Validating the item also sets its check mark, so a fresh item shows the state the menu
        // would show at that moment.
        QAction item;
        item.setProperty(TSMainWindowController::ActionPropertyName, QByteArray("toggleLineWrapAction"));
        EXPECT_TRUE(scope->validateMenuItem(&item));
        return item.isChecked();
    };
    // Sets B to the opposite of A, so the check mark can agree with only one of them.
    pane(VLComparisonIndexBKey)->setWrapsLines(!pane(VLComparisonIndexAKey)->wrapsLines());
    const bool wrapsA = pane(VLComparisonIndexAKey)->wrapsLines();
    EXPECT_EQ(wrapItemChecked(), wrapsA);
    // The command gives all three panes the opposite of A's state. B already had it and must keep
    // it; if each pane were flipped by itself, B would end up different from A.
    scope->toggleLineWrapAction(nullptr);
    for (const QString &side : {VLComparisonIndexAKey, VLComparisonIndexMergedKey, VLComparisonIndexBKey})
        EXPECT_EQ(pane(side)->wrapsLines(), !wrapsA) << side.toStdString();
    EXPECT_EQ(wrapItemChecked(), !wrapsA);
}

TEST_F(TSTextScopeBlocksMergeTest, FindSearchesTheTextOfTheFocusedPaneInBothMergeLayouts)
{
    TSTextSearchController &search = scope->dataController().textSearchController();
    documentWindow(document)->activateWindow();
    updateFindPasteboardWithString(QStringLiteral("tail 14"));

    // Blocks: the merged pane's text is source 2; "tail 14" is on eleven lines of each text.
    ASSERT_TRUE(focus(pane(VLComparisonIndexMergedKey)));
    findCommand(1);
    EXPECT_EQ(search.searchSource(), 2u);
    ASSERT_TRUE(spinUntil([&] { return search.resultsControllerMerged()->arrangedObjects().size() == 11; }));
    // The search covers A's text too, although the merged text is the source. The source decides
    // which pane shows its results, as the checks below confirm.
    EXPECT_EQ(search.resultsControllerA()->arrangedObjects().size(), 11);
    ASSERT_TRUE(spinUntil(
        [&] { return showsResults(blocks()->textViewControllerWithComparisonIndex(VLComparisonIndexMergedKey)); }));
    EXPECT_FALSE(showsResults(blocks()->textViewControllerA()));
    EXPECT_EQ(scope->find().searchViewController()->mode(), 3u);
    // Jumping in the merged text moves its pane.
    scope->find().jumpToLineViewControllerEndedWithLine(120, 2);
    EXPECT_EQ(QApplication::focusWidget(), pane(VLComparisonIndexMergedKey));
    EXPECT_GT(scrollY(VLComparisonIndexMergedKey), 0);
    scope->find().hideFindPanelAction();

    // Unified: the unified text is source 3, the merged text beside it 4.
    chooseLayout(202);
    auto *unified = qobject_cast<TS3UpUnifiedContainerViewController *>(scope->detailViewController());
    ASSERT_TRUE(unified);
    // The source is already the unified text right after the switch, before a new find command is
    // given.
    EXPECT_EQ(search.searchSource(), 3u);
    TSTextViewController *merged = unified->textViewControllerWithComparisonIndex(VLComparisonIndexMergedKey);
    ASSERT_TRUE(merged && focus(merged->textView()));
    // The search view may take a while to disappear. Waiting for it makes the next command start a
    // new search from a closed state.
    ASSERT_TRUE(spinUntil([&] { return !scope->find().isSearchViewVisible(); }));
    findCommand(1);
    EXPECT_EQ(search.searchSource(), 4u);
    ASSERT_TRUE(spinUntil([&] { return search.resultsControllerMerged()->arrangedObjects().size() == 11; }));
    // The unified text has its own results, filled by the same search, even though the merged text
    // beside it is the source.
    EXPECT_FALSE(search.resultsControllerUnified()->arrangedObjects().isEmpty());
    EXPECT_TRUE(spinUntil([&] { return showsResults(merged); }));
    // The results exist for both texts, but only the focused pane may show them.
    EXPECT_FALSE(showsResults(unified->textViewControllerWithComparisonIndex(VLComparisonIndexUnifiedKey)));
    scope->find().hideFindPanelAction();
    updateFindPasteboardWithString(QString());
}

} // namespace

namespace {

// The Fluid merge layout over the same merge: panes unpadded, strips between them.
class TSTextScopeFluidMergeTest : public TSTextScopeBlocksMergeTest
{
protected:
    void SetUp() override
    {
        // The base opens the merge in Blocks and the layout is switched afterwards, so blocks() is
        // null in these tests and fluid() takes its place.
        TSTextScopeBlocksMergeTest::SetUp();
        chooseLayout(201);
        ASSERT_TRUE(fluid()) << "the Fluid merge layout never showed";
        QWidget *window = fluid()->view()->window();
        // Wide enough for three panes and two strips, and low enough that the texts have room to
        // scroll. The wait lets the new size settle before positions are read.
        window->resize(1300, 500);
        spinUntil([] { return false; }, 100);
    }
    // The line's top within its pane's viewport.
    double lineTopInView(const QString &side, const QString &line) const { return lineTop(side, line) - scrollY(side); }
    // Goes from a region to its change through A's marker. Regions without a change, such as
    // unchanged lines, give no pair and are passed over; null means that there was no conflict.
    TSTextLayoutMarkerTriplet::Pointer firstConflict() const
    {
        for (const TSTextLayoutMarkerTriplet::Pointer &region :
             scope->dataController().layoutMarkerController().layoutMarkerTriplets())
            if (const auto pair = TSTextLayoutMarkerPair::ofMarker(*region->markerA()); pair && pair->wasConflicted())
                return region;
        return nullptr;
    }
};

TEST_F(TSTextScopeFluidMergeTest, ThePanesFlowFreelyWithAStripBetweenNeighbours)
{
    EXPECT_EQ(PLUserDefaults::standardUserDefaults()
                  .objectForKey(TSTextScopeViewController::TS3UpInitialDetailControllerKey)
                  .toLongLong(),
              1);
    QWidget *left = fluid()->leftConnectionsViewController()->view();
    QWidget *right = fluid()->rightConnectionsViewController()->view();
    ASSERT_TRUE(left->isVisible());
    ASSERT_TRUE(right->isVisible());
    EXPECT_EQ(left->width(), int(TSTextAB3ContainerView::ConnectionsViewWidth));
    EXPECT_EQ(right->width(), int(TSTextAB3ContainerView::ConnectionsViewWidth));
    // Global coordinates, because the strips and the panes need not share a parent.
    const auto x = [](QWidget *widget) { return widget->mapToGlobal(QPoint()).x(); };
    QWidget *paneA = fluid()->textViewControllerA()->view();
    QWidget *paneMerged = fluid()->textViewControllerMerged()->view();
    QWidget *paneB = fluid()->textViewControllerB()->view();
    // The five widgets must follow one another without a gap or an overlap: A, left strip, merged,
    // right strip, B.
    EXPECT_EQ(x(left), x(paneA) + paneA->width());
    EXPECT_EQ(x(paneMerged), x(left) + left->width());
    EXPECT_EQ(x(right), x(paneMerged) + paneMerged->width());
    EXPECT_EQ(x(paneB), x(right) + right->width());
    // No padding: A's three-line side of the conflict pushes its later lines down against B's two.
    EXPECT_DOUBLE_EQ(lineTop(VLComparisonIndexAKey, "one"), lineTop(VLComparisonIndexBKey, "one"));
    // "three" comes after three conflict lines in A but only two in B, so it must lie lower in A,
    // by the height of one line.
    EXPECT_GT(lineTop(VLComparisonIndexAKey, "three"), lineTop(VLComparisonIndexBKey, "three"));
}

TEST_F(TSTextScopeFluidMergeTest, TheStripsTakeTheOuterPanesColourAndTheirBarsStandBesideTheirBlocks)
{
    const TSTextLayoutMarkerTriplet::Pointer conflict = firstConflict();
    ASSERT_TRUE(conflict);
    TS3UpFluidConnectionsViewController *leftStrip = fluid()->leftConnectionsViewController();
    TS3UpFluidConnectionsViewController *rightStrip = fluid()->rightConnectionsViewController();
    // The left strip joins A with the merged pane and the right one joins the merged pane with B,
    // so for one region each strip can answer with a colour of its own.
    const QColor colourA
        = leftStrip->connectionsViewConnectionColorForLayoutMarkerTriplet(leftStrip->mergeConnectionsView(), *conflict);
    const QColor colourB = rightStrip->connectionsViewConnectionColorForLayoutMarkerTriplet(
        rightStrip->mergeConnectionsView(), *conflict);
    const TSTextLayoutMarkerTheme *memberA
        = TS3UpPaneColours::regionTheme(*fluid()->textViewControllerA(), *conflict->markerA(), true);
    ASSERT_TRUE(memberA);
    EXPECT_EQ(colourA, memberA->borderColor);
    EXPECT_TRUE(colourB.isValid());
    // A's three lines: a bar of that colour along the left strip's left edge, beside them.
    QWidget *strip = leftStrip->view();
    const QImage image = strip->grab().toImage();
    const QRectF rows = leftStrip->mergeConnectionsView()->lineFragmentUnionRectForMergeMarker(
        conflict->markerA(), pane(VLComparisonIndexAKey));
    // A's side has three lines, so a height of more than 30 is expected. It also ensures that the
    // loop below has rows to look at.
    ASSERT_GT(rows.height(), 30);
    int barPixels = 0;
    // Three rows are left out at either end, where the bar's edges may be blended with what lies
    // beside them.
    for (int y = int(rows.top()) + 3; y < int(rows.bottom()) - 3; ++y) {
        const QColor seen(image.pixel(0, y));
        // A pixel counts as the bar's when its three channels together differ by less than 30, so
        // differences of 10, 10 and 9 still pass.
        barPixels += std::abs(seen.red() - colourA.red()) + std::abs(seen.green() - colourA.green())
                    + std::abs(seen.blue() - colourA.blue())
                < 30
            ? 1
            : 0;
    }
    // With 60 rows, the loop looks at 54 and more than 50 must match, so three may differ at most.
    EXPECT_GT(barPixels, int(rows.height()) - 10);
}

TEST_F(TSTextScopeFluidMergeTest, ScrollingAnyPaneKeepsTheRegionsJoined)
{
    const QString sides[] = {VLComparisonIndexAKey, VLComparisonIndexMergedKey, VLComparisonIndexBKey};
    // The targets are 600, 690 and 780, a new one for each pane, so that every pane has to move
    // the others. They lie below the changes, in the tail that the three texts share.
    double target = 600;
    for (const QString &source : sides) {
        fluid()->textViewControllerWithComparisonIndex(source)->scrollView()->scrollToNewPoint(QPointF(0, target));
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(scrollY(source), target);
        // In unchanged text every pane shows the same line at the same height.
        const double top = lineTopInView(VLComparisonIndexAKey, "tail 60");
        for (const QString &side : sides)
            EXPECT_NEAR(lineTopInView(side, "tail 60"), top, 0.5)
                << source.toStdString() << " moved " << side.toStdString();
        target += 90;
    }
}

// While a search shows its results, both strips are dimmed with the panes;
// a search without results or closing the search clears them.
TEST_F(TSTextScopeFluidMergeTest, TheStripsDimWhileASearchShowsResults)
{
    documentWindow(document)->activateWindow();
    QWidget *leftDim = fluid()->leftConnectionsViewController()->searchResultsView();
    QWidget *rightDim = fluid()->rightConnectionsViewController()->searchResultsView();
    ASSERT_TRUE(leftDim && rightDim);
    EXPECT_FALSE(leftDim->isVisible());
    // Met only when both strips are dimmed, so one lagging behind keeps the wait going.
    const auto dimmed = [&] { return leftDim->isVisible() && rightDim->isVisible(); };

    updateFindPasteboardWithString(QStringLiteral("tail 14"));
    ASSERT_TRUE(focus(pane(VLComparisonIndexMergedKey)));
    findCommand(1);
    EXPECT_TRUE(spinUntil(dimmed)) << "the strips stay bright over a search with results";
    // The view can become visible before it has its final size, so the size is waited for
    // separately.
    EXPECT_TRUE(spinUntil([&] { return leftDim->size() == fluid()->leftConnectionsViewController()->view()->size(); }))
        << "the dimming covers only part of the strip";
    EXPECT_NEAR(leftDim->palette().color(QPalette::Window).alphaF(), TSTextSearchResultsView::OtherPaneDimmingAlpha,
                0.01);

    // Searched as the find field searches: its results are shown once found.
    const auto searchFor = [&](const QString &string) {
        scope->dataController().textSearchController().performSearchWithString(
            string, {{TSTextSearchControllerShowSearchResultsOnCompletionKey, true}});
    };
    searchFor(QStringLiteral("no such text"));
    // Asks for both views to be hidden. The negation of dimmed would already be met with one of
    // them hidden.
    EXPECT_TRUE(spinUntil([&] { return !leftDim->isVisible() && !rightDim->isVisible(); }));

    // Brings the dimming back first, so that closing the search has something to clear.
    searchFor(QStringLiteral("tail 14"));
    ASSERT_TRUE(spinUntil(dimmed));
    scope->find().hideFindPanelAction();
    EXPECT_TRUE(spinUntil([&] { return !leftDim->isVisible() && !rightDim->isVisible(); }));
}

TEST_F(TSTextScopeFluidMergeTest, AWheelOverTheRightStripScrollsTheMergedPane)
{
    QWidget *strip = fluid()->rightConnectionsViewController()->view();
    const double before = scrollY(VLComparisonIndexMergedKey);
    // Qt counts 120 units to one wheel notch, so -360 is three notches downwards. There is no
    // pixel delta, as with a plain mouse wheel.
    QWheelEvent wheel(QPointF(25, 100), strip->mapToGlobal(QPointF(25, 100)), QPoint(), QPoint(0, -360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(strip, &wheel);
    // The scrolling may come after the event has been handled, so up to 2000 is allowed for it.
    // The expectation that follows reports a pane that did not move.
    spinUntil([&] { return scrollY(VLComparisonIndexMergedKey) > before; }, 2000);
    EXPECT_GT(scrollY(VLComparisonIndexMergedKey), before);
    // A wheel over a strip must keep the panes joined just like scrolling a pane directly: A shows
    // the same tail line at the same height as the merged pane.
    EXPECT_NEAR(lineTopInView(VLComparisonIndexAKey, "tail 60"), lineTopInView(VLComparisonIndexMergedKey, "tail 60"),
                0.5);
}

} // namespace
