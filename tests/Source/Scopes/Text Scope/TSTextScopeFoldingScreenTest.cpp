#include "TSRecordedAnalytics.h"
#include "TextScopeScreenSupport.h"

#include "TSBlocksTextViewController.h"
#include "TSMainMenu.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowController.h"
#include "TSTextPaneFolding.h"
#include "VLLayoutManager.h"
#include "VLLineFoldingTextAttachment.h"
#include "VLTextAttributes.h"
#include "VLTextStorage.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

// Folding unchanged lines in a real comparison window: the setting, its menu
// item, one place opened by the user, Alt, the context lines and the setting
// turning itself off when nothing folds.
class TSTextScopeFoldingScreenTest : public TextScopeScreenTest
{
protected:
    void TearDown() override
    {
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(TSTextViewController::FoldUnchangedDefaultsKey);
        defaults.removeObjectForKey(TSTextViewController::FoldingContextLinesDefaultsKey);
        // The next comparison opens in the layout shown last.
        defaults.removeObjectForKey(TSTextScopeViewController::TS2UpInitialDetailControllerKey);
        TextScopeScreenTest::TearDown();
    }
};

// Lines "line 1" ... "line N"; B changes the listed lines to "changed K".
QByteArray numberedLines(int count, std::initializer_list<int> changed = {})
{
    QByteArray text;
    for (int line = 1; line <= count; ++line) {
        const bool isChanged = std::find(changed.begin(), changed.end(), line) != changed.end();
        text += (isChanged ? "changed " : "line ") + QByteArray::number(line) + '\n';
    }
    return text;
}

std::vector<VLRange> foldedLines(TSTextViewController *pane)
{
    const std::shared_ptr<const TSLineFolding> folding = pane->folding().currentLineFolding();
    return folding && folding->linesIndexSet() ? *folding->linesIndexSet() : std::vector<VLRange>();
}

// How far below the top of the pane's visible area the line that reads text starts.
double offsetInVisibleArea(VLTextView *pane, const QString &text)
{
    const qsizetype at = pane->string().indexOf(QLatin1Char('\n') + text + QLatin1Char('\n'));
    if (at < 0)
        return -1e9;
    return pane->layoutManager()->lineFragmentRectForCharacterIndex(VLInteger(at + 1)).top()
        - pane->visibleRect().top();
}

// Whether the View menu would enable the item now: the menus ask the
// receiver they find in the window in front.
bool mainMenuEnables(QAction *item)
{
    TSMainMenu::validateItem(item);
    return item->isEnabled();
}

std::unique_ptr<QAction> foldItem()
{
    auto item = std::make_unique<QAction>();
    item->setProperty(TSMainWindowController::ActionPropertyName, QByteArray("toggleFoldedAction"));
    TSSetMenuItemTag(item.get(), 750);
    return item;
}

// Changes at lines 20, 100 and 180 of 200: with 3 context lines the leading
// run folds up to 3 lines before the first change, the runs between keep 3
// lines on either side, the closing run keeps 3 after the last change.
const std::vector<VLRange> kFoldedWithThreeContextLines{{1, 16}, {24, 73}, {104, 73}, {184, 17}};

TEST_F(TSTextScopeFoldingScreenTest, CollapsingKeepsTheSelectedChangeAtItsHeightAndExpandingRestoresTheText)
{
    // A change every 20 lines: folded, the text is still taller than the window.
    TSDocument *document = openComparison(
        numberedLines(400),
        numberedLines(400,
                      {20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300, 320, 340, 360, 380}));
    ASSERT_TRUE(document);
    ShownComparison shown = shownComparison(document);
    QWidget *window = documentWindow(document);
    ASSERT_TRUE(window);
    // The main menu asks the window in front; the window manager makes it so in its own time.
    window->activateWindow();
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }, 20000))
        << "the window never became active";
    TSTextScopeViewController *scope = shown.scope;
    TSTextABViewController *layout = shown.layout;

    // The View menu's text items, by action and tag; the fold item is the one used below.
    std::vector<std::unique_ptr<QAction>> viewItems;
    for (QAction *viewItem : scope->itemsForMenuWithIdentifier(TSMainMenuViewMenuIdentifier))
        viewItems.emplace_back(viewItem);
    const auto itemWithAction = [&](const QByteArray &action) -> QAction * {
        for (const auto &viewItem : viewItems) {
            if (viewItem->property(TSMainWindowController::ActionPropertyName).toByteArray() == action)
                return viewItem.get();
        }
        return nullptr;
    };
    const struct
    {
        const char *action;
        int tag;
        QKeySequence keys;
    } rows[] = {{"increaseTextSizeAction", 610, QKeySequence(Qt::CTRL | Qt::Key_Plus)},
                {"decreaseTextSizeAction", 620, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                {"resetTextSizeAction", 630, QKeySequence(Qt::CTRL | Qt::Key_0)},
                {"toggleFoldedAction", 750, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)}};
    for (const auto &row : rows) {
        QAction *viewItem = itemWithAction(row.action);
        ASSERT_TRUE(viewItem) << row.action;
        EXPECT_EQ(TSMenuItemTag(viewItem), row.tag) << row.action;
        EXPECT_EQ(viewItem->shortcut(), row.keys) << row.action;
    }
    QAction *item = itemWithAction("toggleFoldedAction");
    EXPECT_TRUE(mainMenuEnables(item)) << "the menu item is disabled with something to fold";
    EXPECT_FALSE(item->isChecked());

    // Select the fifth change; the panes scroll to it.
    for (int step = 0; step < 5; ++step) {
        scope->changeStepper().navigateSelectNextAction();
        ASSERT_TRUE(
            spinUntil([&] { return scope->dataController().changeSelectionController().selectionIndex() == step; }));
    }
    spinFor(300);
    const double offsetA = offsetInVisibleArea(shown.paneA(), QStringLiteral("line 100"));
    const double offsetB = offsetInVisibleArea(shown.paneB(), QStringLiteral("changed 100"));
    ASSERT_GT(offsetA, 0);
    const double heightBefore = shown.paneA()->layoutManager()->usedRect().height();

    document->windows().mainWindowController()->performActionSelector("toggleFoldedAction", item);
    EXPECT_TRUE(layout->folding().isFolded());
    EXPECT_TRUE(scope->scopeDefaults()->value(TSTextViewController::FoldUnchangedDefaultsKey).toBool());
    for (TSTextViewController *pane : layout->textViewControllers())
        EXPECT_EQ(foldedLines(pane).front(), (VLRange{1, 16})) << pane->comparisonIndex().toStdString();
    EXPECT_LT(shown.paneA()->layoutManager()->usedRect().height(), heightBefore * 0.6);
    // The anchor stays where it was on the screen, in both panes.
    EXPECT_NEAR(offsetInVisibleArea(shown.paneA(), QStringLiteral("line 100")), offsetA, 1.0);
    EXPECT_NEAR(offsetInVisibleArea(shown.paneB(), QStringLiteral("changed 100")), offsetB, 1.0);
    // The blocks still meet across the folds.
    const auto top = [](VLTextView *pane, const char *line) {
        return offsetInVisibleArea(pane, QString::fromLatin1(line)) + pane->visibleRect().top();
    };
    spinFor(400);
    EXPECT_EQ(top(shown.paneA(), "line 300"), top(shown.paneB(), "changed 300"));
    EXPECT_TRUE(mainMenuEnables(item));
    EXPECT_TRUE(item->isChecked());
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("folding-collapsed.png")));

    document->windows().mainWindowController()->performActionSelector("toggleFoldedAction", item);
    EXPECT_FALSE(layout->folding().isFolded());
    for (TSTextViewController *pane : layout->textViewControllers())
        EXPECT_TRUE(foldedLines(pane).empty());
    EXPECT_NEAR(offsetInVisibleArea(shown.paneA(), QStringLiteral("line 100")), offsetA, 1.0);
    EXPECT_NEAR(shown.paneA()->layoutManager()->usedRect().height(), heightBefore, 1.0);
}

TEST_F(TSTextScopeFoldingScreenTest, AnOpenedPlaceStaysOpenUntilAltFoldsItAgain)
{
    TSDocument *document = openComparison(numberedLines(200), numberedLines(200, {20, 100, 180}));
    ASSERT_TRUE(document);
    ShownComparison shown = shownComparison(document);
    TSBlocksContainerViewController *layout = shown.layout;
    TSRecordedAnalytics analytics;
    layout->folding().setFolded(true);
    ASSERT_EQ(foldedLines(shown.layout->textViewControllerA()), kFoldedWithThreeContextLines);
    // Folded, the text is shorter than the window: neither pane may stand past its end.
    EXPECT_EQ(shown.paneA()->visibleRect().top(), 0);
    EXPECT_EQ(shown.paneB()->visibleRect().top(), 0);

    // The placeholder of the run between the first two changes stands at its first character.
    const VLInteger placeholder = shown.paneA()->string().indexOf(QStringLiteral("\nline 24\n")) + 1;
    layout->folding().unfoldLinesAtCharacterIndex(placeholder, QStringLiteral("A"), Qt::NoModifier);
    const std::vector<VLRange> withOneOpen{{1, 16}, {104, 73}, {184, 17}};
    for (TSTextViewController *pane : layout->textViewControllers())
        EXPECT_EQ(foldedLines(pane), withOneOpen) << pane->comparisonIndex().toStdString();
    EXPECT_TRUE(layout->folding().isFolded());

    // Refolding for another reason keeps it open.
    layout->updateFoldingWithAnchorLayoutMarkerPair(nullptr);
    EXPECT_EQ(foldedLines(layout->textViewControllerA()), withOneOpen);

    // Alt folds every opened place again and leaves the setting on.
    layout->folding().toggleFolded(Qt::AltModifier);
    EXPECT_TRUE(layout->folding().isFolded());
    for (TSTextViewController *pane : layout->textViewControllers())
        EXPECT_EQ(foldedLines(pane), kFoldedWithThreeContextLines);

    // Alt on a folded place turns folding off altogether.
    layout->folding().unfoldLinesAtCharacterIndex(placeholder, QStringLiteral("A"), Qt::AltModifier);
    EXPECT_FALSE(layout->folding().isFolded());
    EXPECT_TRUE(foldedLines(layout->textViewControllerB()).empty());

    // The toggle folds and unfolds the whole text.
    layout->folding().toggleFolded(Qt::NoModifier);
    EXPECT_TRUE(layout->folding().isFolded());
    layout->folding().toggleFolded(Qt::NoModifier);
    EXPECT_FALSE(layout->folding().isFolded());

    // Each step the user took is recorded: one place opened (partly), every
    // opened place folded again, folding turned off from a place, then on and
    // off with the toggle.
    QStringList recorded;
    for (const TSLRecordingAnalyticsSink::Event &event : analytics.sink().events()) {
        if (!event.name.startsWith(QStringLiteral("UnchangedLines")))
            continue;
        const QVariant partial = event.properties.value_or(QVariantMap()).value(QStringLiteral("Partial"));
        recorded << event.name
                + (partial.isValid() ? (partial.toBool() ? QStringLiteral(" partial") : QStringLiteral(" whole"))
                                     : QString());
    }
    EXPECT_EQ(
        recorded,
        QStringList({QStringLiteral("UnchangedLines Expanded partial"), QStringLiteral("UnchangedLines Collapsed"),
                     QStringLiteral("UnchangedLines Expanded whole"), QStringLiteral("UnchangedLines Collapsed"),
                     QStringLiteral("UnchangedLines Expanded whole")}));
}

TEST_F(TSTextScopeFoldingScreenTest, ChangingTheContextLinesRefoldsAndForgetsOpenedPlaces)
{
    TSDocument *document = openComparison(numberedLines(200), numberedLines(200, {20, 100, 180}));
    ASSERT_TRUE(document);
    TSBlocksContainerViewController *layout = shownComparison(document).layout;
    layout->folding().setFolded(true);
    const VLInteger placeholder
        = layout->textViewControllerA()->textView()->string().indexOf(QStringLiteral("\nline 104\n")) + 1;
    layout->folding().unfoldLinesAtCharacterIndex(placeholder, QStringLiteral("A"), Qt::NoModifier);

    PLUserDefaults::standardUserDefaults().setObject(qint64(7), TSTextViewController::FoldingContextLinesDefaultsKey);
    ASSERT_TRUE(spinUntil([&] { return foldedLines(layout->textViewControllerA()).size() == 4; }));
    // Seven context lines: at least five lines must be left to fold.
    const std::vector<VLRange> withSeven{{1, 12}, {28, 65}, {108, 65}, {188, 13}};
    for (TSTextViewController *pane : layout->textViewControllers())
        EXPECT_EQ(foldedLines(pane), withSeven) << pane->comparisonIndex().toStdString();
}

// Opening a comparison while the setting is on folds it at once; when
// nothing can fold, the setting turns itself off rather than stay on unseen.
TEST_F(TSTextScopeFoldingScreenTest, TheSettingTurnsItselfOffWhenNothingFolds)
{
    const struct
    {
        const char *name;
        int lineCount;
        QByteArray b;
        bool staysOn;
    } cases[] = {
        {"changes far apart", 200, numberedLines(200, {20, 100, 180}), true},
        {"a change every third line", 12, numberedLines(12, {3, 6, 9, 12}), false},
    };
    for (const auto &testCase : cases) {
        PLUserDefaults::standardUserDefaults().setObject(true, TSTextViewController::FoldUnchangedDefaultsKey);
        TSDocument *document = openComparison(numberedLines(testCase.lineCount), testCase.b);
        ASSERT_TRUE(document) << testCase.name;
        ShownComparison shown = shownComparison(document);
        EXPECT_EQ(shown.layout->folding().isFolded(), testCase.staysOn) << testCase.name;
        EXPECT_EQ(foldedLines(shown.layout->textViewControllerA()).empty(), !testCase.staysOn) << testCase.name;
        QWidget *window = documentWindow(document);
        window->activateWindow();
        ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window->window(); })) << testCase.name;
        const auto item = foldItem();
        EXPECT_EQ(mainMenuEnables(item.get()), testCase.staysOn) << testCase.name;
        closeAllDocuments();
    }
}

// The labels of the pane's folded places, in text order.
QStringList foldLabels(TSTextViewController *pane)
{
    QStringList labels;
    const std::shared_ptr<VLTextStorage> storage = pane->textStorage();
    const VLLineRangeTable &lines = storage->lineRanges();
    for (const VLRange &folded : foldedLines(pane)) {
        if (std::size_t(folded.location) >= lines.size())
            continue;
        const auto placeholder
            = storage->attribute(VLAttachmentAttributeName, lines[std::size_t(folded.location)].location)
                  .value<std::shared_ptr<VLLineFoldingTextAttachment>>();
        labels.append(placeholder ? placeholder->text() : QStringLiteral("(no label)"));
    }
    return labels;
}

// Folded with the last change selected, each layout switch keeps the places
// the user opened, labels the folded ones alike and shows the change.
TEST_F(TSTextScopeFoldingScreenTest, FoldsAndTheSelectedChangeSurviveLayoutSwitches)
{
    // The main menu, whose layout items hold the keys.
    delegate.applicationDidFinishLaunching();
    const struct
    {
        const char *keys;
        const char *layout;
    } switches[] = {{"ctrl+2", "TSFluidContainerViewController"},
                    {"ctrl+3", "TSUnifiedContainerViewController"},
                    {"ctrl+2", "TSFluidContainerViewController"},
                    {"ctrl+1", "TSBlocksContainerViewController"}};
    // Changes at lines 20, 330 and 640 of 700: 303 lines fold between two changes.
    TSDocument *document = openComparison(numberedLines(700), numberedLines(700, {20, 330, 640}));
    ASSERT_TRUE(document);
    ShownComparison shown = shownComparison(document);
    TSTextScopeViewController *scope = shown.scope;
    QWidget *window = documentWindow(document);
    shown.layout->folding().setFolded(true);
    // The user opens the run between the first two changes; the one after the second stays folded.
    const VLInteger placeholder = shown.paneA()->string().indexOf(QStringLiteral("\nline 24\n")) + 1;
    shown.layout->folding().unfoldLinesAtCharacterIndex(placeholder, QStringLiteral("A"), Qt::NoModifier);
    const QStringList labels{QStringLiteral("16 Unchanged Lines"), QStringLiteral("303 Unchanged Lines"),
                             QStringLiteral("57 Unchanged Lines")};
    for (TSTextViewController *pane : shown.layout->textViewControllers())
        ASSERT_EQ(foldLabels(pane), labels) << pane->comparisonIndex().toStdString();
    scope->dataController().changeSelectionController().setSelectionIndex(2);

    for (const auto &step : switches) {
        SCOPED_TRACE(step.layout);
        window->activateWindow();
        ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
        ASSERT_TRUE(pressKeys(QString::fromLatin1(step.keys)));
        TSTextABViewController *layout = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            layout = scope->detailViewController();
            return layout && qstrcmp(layout->metaObject()->className(), step.layout) == 0
                && layout->textViewControllers().first()->textView()->isVisible()
                && layout->textViewControllers().first()->folding().currentLineFolding();
        })) << "no switch to "
            << step.layout;
        EXPECT_TRUE(layout->folding().isFolded());
        EXPECT_EQ(scope->dataController().changeSelectionController().selectionIndex(), 2);
        for (TSTextViewController *pane : layout->textViewControllers()) {
            SCOPED_TRACE(pane->comparisonIndex().toStdString());
            EXPECT_EQ(foldLabels(pane), labels);
            // Right after the switch the last change shows, and the pane stands within its text.
            VLTextView *text = pane->textView();
            const QRectF visible = text->visibleRect();
            const QString changed = VLComparisonIndexIsB(pane->comparisonIndex()) ? QStringLiteral("changed 640")
                                                                                  : QStringLiteral("line 640");
            const double changeTop = offsetInVisibleArea(text, changed);
            EXPECT_GE(changeTop, 0);
            EXPECT_LT(changeTop, visible.height());
            EXPECT_LE(visible.bottom(), text->layoutManager()->usedRect().height() + visible.height())
                << "past the end";
        }
    }
}

// With every unchanged run folded and the last change selected, each layout
// shows the change right after the switch, within its text: no pane stands
// past the end of what it shows, not even until a later resize.
TEST_F(TSTextScopeFoldingScreenTest, EveryRunFoldedEachLayoutStandsWithinItsTextRightAfterTheSwitch)
{
    delegate.applicationDidFinishLaunching();
    TSDocument *document = openComparison(numberedLines(700), numberedLines(700, {20, 330, 640}));
    ASSERT_TRUE(document);
    ShownComparison shown = shownComparison(document);
    TSTextScopeViewController *scope = shown.scope;
    QWidget *window = documentWindow(document);
    shown.layout->folding().setFolded(true);
    scope->dataController().changeSelectionController().setSelectionIndex(2);

    for (const char *keys : {"ctrl+2", "ctrl+3", "ctrl+1", "ctrl+2", "ctrl+1"}) {
        SCOPED_TRACE(keys);
        window->activateWindow();
        ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
        const TSTextABViewController *before = scope->detailViewController();
        ASSERT_TRUE(pressKeys(QString::fromLatin1(keys)));
        TSTextABViewController *layout = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            layout = scope->detailViewController();
            return layout && layout != before && layout->textViewControllers().first()->textView()->isVisible()
                && layout->textViewControllers().first()->folding().currentLineFolding();
        }));
        for (TSTextViewController *pane : layout->textViewControllers()) {
            SCOPED_TRACE(pane->comparisonIndex().toStdString());
            VLTextView *text = pane->textView();
            const QRectF visible = text->visibleRect();
            const double end = std::max(text->layoutManager()->usedRect().bottom(), visible.height());
            EXPECT_LE(visible.bottom(), end + 2) << "past the end of the text: " << visible.top() << "-"
                                                 << visible.bottom() << " shown, text laid out to " << end;
            const QString changed = VLComparisonIndexIsB(pane->comparisonIndex()) ? QStringLiteral("changed 640")
                                                                                  : QStringLiteral("line 640");
            const double changeTop = offsetInVisibleArea(text, changed);
            EXPECT_GE(changeTop, 0);
            EXPECT_LT(changeTop, visible.height());
        }
    }
}

} // namespace
