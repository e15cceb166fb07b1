/*
 * Exercises the viewer of a single text, from its selection arithmetic up to a shown window with
 * search, jumping and resizing. A state holding a theme and a text goes through the data
 * controller, which uses an update source number to decide what the pane presents and sets up the
 * search. The viewer keeps its own option map, which buttons, menu commands, restored state and
 * stored settings all change. The stored settings and the default font controller are shared by
 * the whole process, so tests that alter them put them back.
 */
#include "PLUserDefaults.h"
#include "TSArrayController.h"
#include "TSDocumentViewController.h"
#include "TSLInteractionOverlayViewController.h"
#include "TSLPreferenceKeys.h"
#include "TSMainMenuIdentifiers.h"
#include "TSPlainTextRep.h"
#include "TSScopeViewControlling.h"
#include "TSStringEncoding.h"
#include "TSTextLineNumbersView.h"
#include "TSTextPaneInvisibles.h"
#include "TSTextPaneSearchResults.h"
#include "TSTextScopeContainerView.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeViewController.h"
#include "TSTextScopeViewerContainerViewController.h"
#include "TSTextScopeViewerDataController.h"
#include "TSTextScopeViewerTextViewController.h"
#include "TSTextScopeViewerViewController.h"
#include "TSTextSearchController.h"
#include "TSTextSearchField.h"
#include "TSTextSearchViewController.h"
#include "TSTextSizeCommands.h"
#include "TSTextToolbarViewController.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarView.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QAction>
#include <QApplication>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Viewer = TSTextScopeViewerViewController;

// A pane that records what the data controller asks it to present.
class TSTextScopeViewerRecordingPane : public TSTextScopeViewerContainerViewController
{
public:
    // Names are appended in call order, so a test can check the sequence as well as the choice.
    // The overrides do not call the base class, so no real views get built.
    QStringList presented;
    void presentFileDeletedPlaceholder() override { presented << QStringLiteral("deleted"); }
    void presentLoadingPlaceholder() override { presented << QStringLiteral("loading"); }
    void presentViewsForData() override { presented << QStringLiteral("views"); }
    void presentData() override { presented << QStringLiteral("data"); }
};

// The text is passed without its final line break, which the rep holds separately. "one\ntwo"
// therefore shows up in the search as "\none\ntwo\n", with one break added in front and this one
// behind.
std::shared_ptr<TSPlainTextRep> viewerTestRep(const QString &text)
{
    auto rep = std::make_shared<TSPlainTextRep>(text, TSStringEncoding());
    rep->setTrailingLineBreakString(QStringLiteral("\n"));
    return rep;
}

} // namespace

// The shown text starts with a line break that is not part of the file, so a selection may not
// begin at 0. Moving the start keeps the length and only then cuts it at the file's end: {0, 2}
// becomes {1, 2}, not {1, 1}, while {0, 5} becomes {1, 5} and is cut to {1, 3}, as the last
// allowed position is 5 - 1 = 4.
TEST(TSTextScopeViewerTest, SelectionStaysOnTheFilesCharacters)
{
    struct Case
    {
        VLRange proposed;
        // Counts the whole shown text, including the added break in front and the trailing one.
        VLInteger length;
        // The number of characters at the end that may not be selected; 0 when the file has no
        // final line break.
        VLInteger trailing;
        VLRange expected;
    };
    // "\nabc\n": the file's characters are 1 to 3, the caret may stand at 4.
    const Case cases[] = {
        {{0, 0}, 5, 1, {1, 0}}, // a click at the very start
        {{5, 0}, 5, 1, {4, 0}}, // a click at the end
        {{0, 5}, 5, 1, {1, 3}}, // Select All
        {{0, 4}, 5, 1, {1, 3}}, // (0, N - 1)
        {{0, 2}, 5, 1, {1, 2}}, // a drag from the start
        {{2, 1}, 5, 1, {2, 1}},
        {{2, 3}, 5, 1, {2, 2}}, // to the end of the text
        // A file without a final line break keeps its last character.
        {{0, 4}, 4, 0, {1, 3}},
        {{4, 0}, 4, 0, {4, 0}},
        // Texts too short to hold a character never wrap around.
        {{0, 0}, 1, 1, {1, 0}},
        {{0, 1}, 1, 0, {1, 0}},
        {{0, 0}, 0, 0, {0, 0}},
    };
    for (const Case &test : cases) {
        VLRange once = TSTextScopeViewerTextViewController::viewerSelectionRangeForProposedRange(
            test.proposed, test.length, test.trailing);
        EXPECT_EQ(once, test.expected) << test.proposed.location << "," << test.proposed.length << " of "
                                       << test.length;
        // The text view asks twice: the answer holds.
        EXPECT_EQ(
            TSTextScopeViewerTextViewController::viewerSelectionRangeForProposedRange(once, test.length, test.trailing),
            once);
    }
}

// Without a theme, sources 4 and 5 can only show the loading placeholder, even if the text is
// there. With a theme, a missing text means "deleted" for source 1, "loading" for 3 and 4, and
// nothing for 5. Only 4 and 5 present a text, and the views must come before the data that fills
// them.
TEST(TSTextScopeViewerTest, UpdateSourcesPresentWhatTheStateHolds)
{
    TSTextScopeViewerDataController data;
    TSTextScopeViewerRecordingPane pane;
    const auto theme = TSTextScopeTheme::defaultTheme();
    const auto rep = viewerTestRep(QStringLiteral("one\ntwo"));
    struct Case
    {
        bool theme;
        bool text;
        unsigned source;
        QStringList presented;
    };
    const Case cases[] = {
        {false, true, 4, {"loading"}},
        {false, false, 5, {"loading"}},
        {true, false, 1, {"deleted"}},
        {true, false, 3, {"loading"}},
        {true, true, 3, {}},
        {true, false, 4, {"loading"}},
        {true, true, 4, {"views", "data"}},
        {true, false, 5, {}},
        // A pane connected after the text arrived shows it at once.
        {true, true, 5, {"views", "data"}},
        // An unknown reason is logged and changes nothing.
        {true, true, 2, {}},
        {true, true, 9, {}},
    };
    // Each case starts from a fresh state and a cleared record, but the data controller is the
    // same throughout, so the search set up by the presenting cases is still there after the loop.
    for (const Case &test : cases) {
        TSTextScopeViewerState state;
        if (test.theme)
            state.theme = theme;
        if (test.text)
            state.plainTextRep = rep;
        pane.presented.clear();
        data.updateViewControllerToReflectState(&pane, state, test.source);
        EXPECT_EQ(pane.presented, test.presented) << test.theme << test.text << " source " << test.source;
    }
    // Presenting the text sets the search up for the one text.
    TSTextSearchController *search = data.textSearchController();
    // The two unknown sources ran last and left this setup alone. There is only the one unified
    // string, so the string for a first side stays null.
    EXPECT_EQ(search->searchMode(), 1u);
    EXPECT_EQ(search->searchSource(), 3u);
    EXPECT_EQ(search->unifiedString(), QStringLiteral("\none\ntwo\n"));
    EXPECT_TRUE(search->stringA().isNull());
}

// Follows one option map through its sources in turn: stored settings at construction, a toggle in
// the viewer, settings announced by key, and restored state. Each of them may touch only the keys
// it names.
TEST(TSTextScopeViewerTest, SettingsOverrideTheViewersOptionsKeyByKey)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(false, Viewer::LineWrapsKey);
    Viewer viewer(TSScopeViewControlling::TSTextScopeIdentifier);
    // Absent keys start true, stored ones as stored.
    EXPECT_FALSE(viewer.viewerScopeDefaults().value(Viewer::LineWrapsKey).toBool());
    // This key has nothing stored, so it shows the starting value true beside the stored false of
    // line wrapping.
    EXPECT_TRUE(viewer.viewerScopeDefaults().value(TSShowLineNumbersUserDefaultsKey).toBool());
    EXPECT_TRUE(viewer.viewerScopeDefaults().value(Viewer::HighlightSyntaxKey).toBool());

    // The user hides line numbers in this viewer; an unrelated setting keeps that.
    viewer.view();
    // The toggle goes through the pane, yet the change has to arrive in the viewer's map, where
    // the next check reads it.
    viewer.detailViewController()->toggleShowLineNumbersAction();
    EXPECT_FALSE(viewer.viewerScopeDefaults().value(TSShowLineNumbersUserDefaultsKey).toBool());
    defaults.setObject(true, Viewer::LineWrapsKey);
    // Only line wrapping is listed, so the line numbers hidden above must stay hidden. Refreshing
    // the whole map from the settings would bring them back.
    viewer.globalTextScopeUserDefaultsDidChange({Viewer::LineWrapsKey});
    EXPECT_FALSE(viewer.viewerScopeDefaults().value(TSShowLineNumbersUserDefaultsKey).toBool());
    EXPECT_TRUE(viewer.viewerScopeDefaults().value(Viewer::LineWrapsKey).toBool());
    EXPECT_TRUE(viewer.detailViewController()->currentLineWrapState());
    // The setting of the same key overrides it.
    defaults.setObject(true, TSShowLineNumbersUserDefaultsKey);
    viewer.globalTextScopeUserDefaultsDidChange({TSShowLineNumbersUserDefaultsKey});
    EXPECT_TRUE(viewer.detailViewController()->currentShowLineNumbersState());

    // Saved state: the four options; a restore of some keys keeps the others.
    QVariantMap state;
    viewer.saveStateInDictionary(state);
    // The three options checked at the start and the one for hiding invisibles make up the four.
    EXPECT_EQ(state.size(), 4);
    viewer.restoreStateFromDictionary({{Viewer::HideAllInvisiblesKey, false}});
    EXPECT_FALSE(viewer.viewerScopeDefaults().value(Viewer::HideAllInvisiblesKey).toBool());
    EXPECT_FALSE(viewer.detailViewController()->textViewController()->invisibles().hideAllInvisibles());
    EXPECT_TRUE(viewer.viewerScopeDefaults().value(Viewer::LineWrapsKey).toBool());
    // The settings are shared with other tests, several of which expect an absent key to start as
    // true.
    defaults.removeObjectForKey(Viewer::LineWrapsKey);
    defaults.removeObjectForKey(TSShowLineNumbersUserDefaultsKey);
}

TEST(TSTextScopeViewerTest, TextSizeIsTheViewersOwnWithinItsLimits)
{
    TSTextScopeFontController &shared = TSTextScopeFontController::defaultController();
    const double sharedSize = shared.pointSize();
    Viewer viewer(TSScopeViewControlling::TSTextScopeIdentifier);
    QAction increase, decrease, reset;
    // The viewer recognises a command by the item's "action" property, so bare QAction objects are
    // enough to ask whether it is enabled.
    increase.setProperty("action", QByteArrayLiteral("increaseTextSizeAction"));
    decrease.setProperty("action", QByteArrayLiteral("decreaseTextSizeAction"));
    reset.setProperty("action", QByteArrayLiteral("resetTextSizeAction"));
    // A new viewer starts at the shared size, so there is nothing to reset yet.
    EXPECT_FALSE(viewer.validateUserInterfaceItem(&reset));
    viewer.increaseTextSizeAction();
    EXPECT_EQ(viewer.currentTextSize(), sharedSize + 1);
    EXPECT_EQ(shared.pointSize(), sharedSize);
    EXPECT_TRUE(viewer.validateUserInterfaceItem(&reset));
    // The range from 8 to 36 is 28 steps wide, so 60 steps hit the limit from any start and go on
    // pressing against it.
    for (int step = 0; step < 60; ++step)
        viewer.increaseTextSizeAction();
    EXPECT_EQ(viewer.currentTextSize(), TSTextSizeCommands::MaximumTextSize);
    EXPECT_FALSE(viewer.validateUserInterfaceItem(&increase));
    EXPECT_TRUE(viewer.validateUserInterfaceItem(&decrease));
    for (int step = 0; step < 60; ++step)
        viewer.decreaseTextSizeAction();
    EXPECT_EQ(viewer.currentTextSize(), TSTextSizeCommands::MinimumTextSize);
    EXPECT_FALSE(viewer.validateUserInterfaceItem(&decrease));
    // Reset goes straight from the minimum to the shared size, which the steps above have not
    // moved.
    viewer.resetTextSizeAction();
    EXPECT_EQ(viewer.currentTextSize(), sharedSize);
}

TEST(TSTextScopeViewerTest, ViewOptionButtonsAndMenuItemsAgree)
{
    Viewer viewer(TSScopeViewControlling::TSTextScopeIdentifier);
    QWidget window;
    viewer.view()->setParent(&window);
    window.resize(600, 400);
    window.show();
    TSTextScopeViewerContainerViewController *pane = viewer.detailViewController();
    // The viewer's strip is the text scope's, with the pane's four buttons at its leading end.
    ASSERT_TRUE(viewer.bottomToolbarController());
    TSToolbarSegmentedControl *options = pane->viewOptionsControl();
    EXPECT_EQ(viewer.bottomToolbarController()->toolbarView()->leftItems(), QList<QWidget *>{options});
    // Later lines use the segments by index, so a wrong count ends the test here.
    ASSERT_EQ(options->numberOfSegments(), 4);
    EXPECT_EQ(options->segmentAtIndex(TSTextScopeViewerContainerViewController::InvisiblesSegment)->label(),
              QStringLiteral("Show Invisible Characters"));
    // The View menu: text size, the view toggles and syntax colouring.
    QList<QAction *> items = viewer.itemsForMenuWithIdentifier(TSMainMenuViewMenuIdentifier);
    QList<int> tags;
    for (QAction *item : items)
        tags << TSMenuItemTag(item);
    // The list is compared in order, because the order of the items is the order in the menu.
    EXPECT_EQ(tags, (QList<int>{610, 620, 630, 720, 730, 740, 750, 710}));
    // The actions are deleted by the caller, and only after their tags have been read.
    qDeleteAll(items);
    struct Toggle
    {
        // One name serves twice: as the "action" property that validation reads, and as the method
        // name for invokeMethod.
        const char *action;
        TSTextScopeViewerContainerViewController::ViewOptionSegment segment;
    };
    for (const Toggle toggle :
         {Toggle{"toggleLineWrapAction", TSTextScopeViewerContainerViewController::WrapLinesSegment},
          Toggle{"toggleShowLineNumbersAction", TSTextScopeViewerContainerViewController::LineNumbersSegment},
          Toggle{"toggleHideAllInvisiblesAction", TSTextScopeViewerContainerViewController::InvisiblesSegment}}) {
        QAction item;
        item.setCheckable(true);
        item.setProperty("action", QByteArray(toggle.action));
        // Two clicks cover both directions and bring the option back to where it started. After
        // each one, validation must set the item's check mark to match the button.
        for (int click = 0; click < 2; ++click) {
            options->segmentAtIndex(toggle.segment)->click();
            EXPECT_TRUE(viewer.validateMenuItem(&item));
            EXPECT_EQ(item.isChecked(), options->stateOfAnySegment(toggle.segment) == 1) << toggle.action << click;
        }
        // The menu item sent to the viewer toggles the same option.
        const bool before = item.isChecked();
        // Calling by name needs a method that Qt's meta-object system knows and that takes the
        // sender as a QObject pointer. Viewer and test share a thread, so the call has finished
        // when this line returns.
        QMetaObject::invokeMethod(&viewer, toggle.action, Q_ARG(QObject *, &item));
        // The check mark changes only when the item is validated, so it is refreshed before being
        // compared.
        viewer.validateMenuItem(&item);
        EXPECT_NE(item.isChecked(), before) << toggle.action;
        EXPECT_EQ(options->stateOfAnySegment(toggle.segment) == 1, item.isChecked()) << toggle.action;
    }
    // The invisibles switch goes from invisibles in changes only to all shown, then all hidden.
    pane->textViewController()->invisibles().setShowInvisiblesInChangesOnly(true);
    // Hiding must be off here, or the pane would start from the all hidden state instead of
    // showing invisibles in changes only.
    pane->setHideAllInvisibles(false);
    EXPECT_FALSE(pane->isCurrentlyShowingAllInvisibles());
    pane->toggleHideAllInvisiblesAction();
    EXPECT_TRUE(pane->isCurrentlyShowingAllInvisibles());
    pane->toggleHideAllInvisiblesAction();
    EXPECT_TRUE(pane->textViewController()->invisibles().hideAllInvisibles());
    // Wrapping twice comes back and stores the final state; the current state stores nothing new.
    const bool wraps = pane->currentLineWrapState();
    pane->toggleLineWrapAction();
    pane->toggleLineWrapAction();
    EXPECT_EQ(pane->currentLineWrapState(), wraps);
    EXPECT_EQ(viewer.viewerScopeDefaults().value(Viewer::LineWrapsKey).toBool(), wraps);
}

// Settings changed while the viewer is open: its options of those keys, the
// tab width and line height; reader mode hides its strip.
TEST(TSTextScopeViewerTest, SettingsChangedWhileOpenReachTheViewer)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    TSTextScopeFontController &fonts = TSTextScopeFontController::defaultController();
    // Both values belong to the shared font controller and are kept so that they can be put back
    // below.
    const qint64 tabWidth = fonts.tabWidth();
    const qint64 lineHeight = fonts.lineHeightMultipleInPercent();
    Viewer viewer(TSScopeViewControlling::TSTextScopeIdentifier);
    viewer.view();
    TSTextScopeViewerContainerViewController *pane = viewer.detailViewController();
    VLTextView *text = pane->textViewController()->textView();
    // An absent key counts as true, so going through false first makes both writes real changes.
    for (const bool show : {false, true}) {
        // Storing the value is all that happens here: the open viewer has to notice it without
        // being told, and update the pane's state, the line number view and the button together.
        defaults.setObject(show, TSShowLineNumbersUserDefaultsKey);
        EXPECT_EQ(pane->currentShowLineNumbersState(), show);
        EXPECT_EQ(pane->textViewController()->lineNumbersView()->showLineNumbers(), show);
        EXPECT_EQ(
            pane->viewOptionsControl()->stateOfAnySegment(TSTextScopeViewerContainerViewController::LineNumbersSegment),
            show ? 1 : 0);
    }
    // The new width is chosen to differ from the current one, so the setter has a real change to
    // pass on: 7 becomes 3, and everything else becomes 7.
    fonts.setTabWidth(tabWidth == 7 ? 3 : 7);
    EXPECT_EQ(qint64(text->tabWidth()), fonts.tabWidth());
    fonts.setLineHeightMultipleInPercent(lineHeight == 150 ? 125 : 150);
    // The controller holds a percentage and the text view a factor, so 150 arrives as 1.5.
    EXPECT_DOUBLE_EQ(text->lineHeightMultiple(), double(fonts.lineHeightMultipleInPercent()) / 100.0);
    fonts.setTabWidth(tabWidth);
    fonts.setLineHeightMultipleInPercent(lineHeight);

    auto *container = qobject_cast<TSTextScopeContainerView *>(viewer.view());
    // The checks below go through this pointer, so a view of another class stops the test.
    ASSERT_TRUE(container);
    defaults.setObject(true, TSScopeViewController::TSReaderViewUserDefaultsKey);
    EXPECT_TRUE(container->toolbarView()->isHidden());
    // Switching back is checked too, since the strip has to return without the viewer being
    // rebuilt.
    defaults.setObject(false, TSScopeViewController::TSReaderViewUserDefaultsKey);
    EXPECT_FALSE(container->toolbarView()->isHidden());
    defaults.removeObjectForKey(TSScopeViewController::TSReaderViewUserDefaultsKey);
    defaults.removeObjectForKey(TSShowLineNumbersUserDefaultsKey);
}

// The viewer's lines have no spacing before them, so its numbers sit 2 points higher than a comparison's.
TEST(TSTextScopeViewerTest, LineNumbersSitOnTheViewersBaseline)
{
    Viewer viewer(TSScopeViewControlling::TSTextScopeIdentifier);
    viewer.view();
    TSTextScopeViewerTextViewController *pane = viewer.detailViewController()->textViewController();
    EXPECT_EQ(pane->textView()->paragraphSpacingBefore(), 0.0);
    EXPECT_EQ(pane->textView()->paragraphSpacing(), 0.0);
    for (const int size : {8, 13, 30}) {
        QFont font = TSTextScopeFontController::defaultController().font();
        font.setPixelSize(size);
        // A gutter left at its own settings stands for the comparison, and both get the same font,
        // so spacing is the only difference being measured.
        TSTextLineNumbersView comparisonGutter;
        comparisonGutter.setFont(font);
        pane->lineNumbersView()->setFont(font);
        // The offset is lowered by 2 but does not go below 0, so a comparison offset of 1.5 would
        // give 0 rather than -0.5.
        EXPECT_DOUBLE_EQ(pane->lineNumbersView()->baselineOffset(),
                         std::max(0.0, comparisonGutter.baselineOffset() - 2))
            << size;
    }
}

// A search that goes round the end of the text says so over the document.
TEST(TSTextScopeViewerTest, LoopedSearchShowsTheOverlayOfTheDocument)
{
    Viewer viewer(TSScopeViewControlling::TSTextScopeIdentifier);
    TSDocumentViewController document;
    viewer.setDocumentViewController(&document);
    viewer.view();
    // Sending the signal directly takes the place of a search that really wraps, so no text has to
    // be loaded. The overlay must then appear over the document's view, not the viewer's.
    emit viewer.detailViewController()->textViewController()->searchResults().interactionOverlayRequested(1);
    TSLInteractionOverlayViewController *overlay = document.interactionOverlayViewController();
    EXPECT_EQ(overlay->imageName(), TSLInteractionOverlayViewController::imageNameForOverlayType(1));
    EXPECT_EQ(overlay->presentingView(), document.view());
    // The document is declared after the viewer and is therefore destroyed first. Detaching it
    // here means the viewer is no longer set to a document that is gone.
    viewer.setDocumentViewController(nullptr);
}

namespace {

// Runs the event loop until the condition holds, for at most 400 turns. The pauses alone add up to
// 400 x 5 ms = 2 s before it gives up. It returns without a result, so callers check the condition
// again afterwards.
void waitForViewer(const std::function<bool()> &done)
{
    for (int turn = 0; turn < 400 && !done(); ++turn) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
}

} // namespace

TEST(TSTextScopeViewerTest, ShowsTheFileFindsJumpsAndCopiesItsExactText)
{
    Viewer viewer(TSScopeViewControlling::TSTextScopeIdentifier);
    QWidget window;
    window.resize(700, 300);
    viewer.view()->setParent(&window);
    viewer.view()->setGeometry(window.rect());
    window.show();
    QString file;
    // Every tenth line from 10 to 80 carries the word, which gives the 8 results expected below.
    for (int line = 1; line <= 80; ++line)
        file += QStringLiteral("line %1 of the viewer%2\n")
                    .arg(line)
                    .arg(line % 10 == 0 ? QStringLiteral(" needle") : QString());
    file.chop(1);
    auto rep = std::make_shared<TSPlainTextRep>(file, TSStringEncoding());
    // Starting from the current state keeps the viewer's theme. Source 4 presents a text only when
    // both theme and text are set; a state with the text alone would show the loading placeholder.
    TSTextScopeViewerState state = viewer.dataController().currentState();
    state.plainTextRep = rep;
    viewer.dataController().updateViewControllerToReflectState(viewer.detailViewController(), state, 4);
    TSTextScopeViewerTextViewController *pane = viewer.detailViewController()->textViewController();
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->textView()->string(), QStringLiteral("\n") + file + rep->trailingLineBreakString());

    // Select All, then Copy: the file's exact text.
    pane->textView()->setFocus();
    pane->textView()->selectAll();
    // Select All proposes the whole shown text, but the selection is narrowed to the file's
    // characters, so neither the added break in front nor a trailing one is part of it.
    const VLRange all = pane->textView()->selectedRange();
    EXPECT_EQ(pane->textView()->string().mid(qsizetype(all.location), qsizetype(all.length)), file);

    // Find: the bar appears, the search runs over the one text.
    QAction find;
    // The item's tag picks the find command: 1 opens the search bar, 2 further down goes to the
    // next result.
    find.setProperty("tag", 1);
    viewer.performFindPanelAction(&find);
    waitForViewer([&] { return viewer.isSearchViewVisible(); });
    EXPECT_TRUE(viewer.isSearchViewVisible());
    // The file has the word in lower case, so the 8 results also show that the search ignores
    // case.
    viewer.searchViewController()->searchField()->setText(QStringLiteral("NEEDLE"));
    viewer.searchViewController()->searchFieldAction(true);
    TSTextSearchController *search = viewer.dataController().textSearchController();
    // The results arrive while events are being processed, so the count is waited for rather than
    // read at once.
    waitForViewer([&] { return search->resultsControllerUnified()->arrangedObjects().size() == 8; });
    EXPECT_EQ(search->resultsControllerUnified()->arrangedObjects().size(), 8);
    EXPECT_TRUE(pane->searchResults().overlayViewController());
    // The results lie over the text, but a click goes to the text.
    const QPoint inText = pane->textView()->mapTo(&window, pane->textView()->rect().center());
    // childAt returns the widget that would receive the mouse at that point, so an overlay that
    // took clicks would be found here instead of the text view.
    EXPECT_EQ(window.childAt(inText), pane->textView());
    EXPECT_EQ(viewer.searchViewController()->primarySummaryString().endsWith(QStringLiteral(" of 8 results")), true);
    QAction next;
    next.setProperty("tag", 2);
    // The index is remembered rather than assumed, so the check depends only on moving forward by
    // one.
    const qsizetype before = search->resultsControllerUnified()->selectionIndex();
    viewer.performFindPanelAction(&next);
    waitForViewer([&] { return search->resultsControllerUnified()->selectionIndex() != before; });
    EXPECT_EQ(search->resultsControllerUnified()->selectionIndex(), before + 1);

    // Jump to line 70: it comes into view, the search bar goes.
    viewer.jumpToLineAction();
    waitForViewer([&] { return !viewer.isSearchViewVisible(); });
    EXPECT_FALSE(viewer.isSearchViewVisible());
    // Closing the search must also take its result overlay off the text.
    EXPECT_FALSE(pane->searchResults().overlayViewController());
    viewer.jumpToLineViewControllerEndedWithLine(70, 1);
    const VLRange line70 = pane->textStorage()->lineRanges()[70];
    const VLRange visible = pane->textView()->visibleCharactersRange();
    EXPECT_TRUE(visible.contains(line70.location)) << visible.location << "+" << visible.length;

    // A live resize keeps the first visible line at its place.
    TSTextScopeViewerContainerViewController *container = viewer.detailViewController();
    const VLInteger firstBefore = pane->textView()->visibleCharactersRange().location;
    container->viewWillStartLiveResize(nullptr);
    // Only the width shrinks, from 700 to 500. Narrower text may wrap differently and shift the
    // lines, which the calls before and after have to make up for.
    window.resize(500, 300);
    viewer.view()->setGeometry(window.rect());
    // The layout for the new width has to run between the start and the end of the resize, so
    // events are processed here and not only afterwards.
    QApplication::processEvents();
    container->viewDidEndLiveResize(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(pane->textView()->visibleCharactersRange().location, firstBefore);
}
