/*
 * Drives the comparison of a merge's base text with side A or side B, from the selected change to
 * the popover that shows it. The plain tests check size, line range, snippet and label
 * calculations on fixed values, without opening a merge. The fixture tests open a real three-way
 * merge, select a change, toggle a base comparison and then read the popover's strings, line
 * number offsets, widgets and snippet files. Showing, refreshing and closing are awaited with
 * spinUntil, so a test has to wait for the popover before it reads it. The selection comes before
 * the toggle, since the commands are enabled only while a change is selected.
 */
#include "TextScopeMergeSupport.h"

#include "TS3UpBlocksContainerViewController.h"
#include "TSDocumentCreationContext.h"
#include "TSDynamicFileResource.h"
#include "TSLCommitHashView.h"
#include "TSLGitHistoryItem.h"
#include "TSLGitReference.h"
#include "TSLMiniTextComparisonViewController.h"
#include "TSLPopover.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowController.h"
#include "TSTextPaneChoiceMenu.h"
#include "TSTextRep.h"
#include "TSTextToolbarViewController.h"
#include "TSTextViewController.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarView.h"
#include "VLLineNumbersView.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Numbered lines differ from one another, so a snippet's text shows exactly which file lines it
// was cut from. With "head " and 10 the result runs from "head 1" to "head 10", each line ending
// in a line break.
QByteArray baseComparisonLines(const char *prefix, int count)
{
    QByteArray lines;
    for (int line = 1; line <= count; ++line)
        lines += prefix + QByteArray::number(line) + '\n';
    return lines;
}

// Ten shared lines, then a conflict on line 11 (one base line, two lines in
// A, one in B), shared lines, and a second conflict further down.
const QByteArray kBaseHead = baseComparisonLines("head ", 10);
// Twenty shared lines keep the two conflicts apart as separate changes, far beyond the single line
// of context a snippet adds around each.
const QByteArray kBaseMiddle = baseComparisonLines("middle ", 20);
const QByteArray kComparisonBase = kBaseHead + "base line\n" + kBaseMiddle + "late base\n" + "end\n";
const QByteArray kComparisonOurs = kBaseHead + "ours one\nours two\n" + kBaseMiddle + "late ours\n" + "end\n";
const QByteArray kComparisonTheirs = kBaseHead + "theirs line\n" + kBaseMiddle + "late theirs\n" + "end\n";

// Each test gets a freshly opened merge in the 3-up Blocks layout with at least two changes, so
// select(0) and select(1) are valid. A failed assertion in SetUp skips the test body, but TearDown
// still runs.
class TSTextScopeBaseComparisonTest : public TextScopeMergeTest
{
protected:
    void SetUp() override
    {
        TextScopeMergeTest::SetUp();
        ASSERT_TRUE(openMerge(kComparisonBase, kComparisonOurs, kComparisonTheirs)) << "the merge never opened";
        document = qobject_cast<TSMergeDocument *>(firstDocument());
        ASSERT_TRUE(document);
        // The layout is switched through the window's action dispatch, as a menu choice would do
        // it: the item carries the selector name as a property and the layout as its tag. It needs
        // to live only for the call.
        auto item = std::make_unique<QAction>();
        item->setProperty(TSMainWindowController::ActionPropertyName, QByteArray("detailViewMenuAction"));
        TSSetMenuItemTag(item.get(), 200);
        document->windows().mainWindowController()->performActionSelector("detailViewMenuAction", item.get());
        // The new container can exist before its merged pane has its text, so both are awaited.
        // Without the text check a test could start on a half-loaded layout.
        ASSERT_TRUE(spinUntil([&] {
            VLTextView *merged = scope->detailViewController()->textViewWithComparisonIndex(VLComparisonIndexMergedKey);
            return qobject_cast<TS3UpBlocksContainerViewController *>(scope->detailViewController()) && merged
                && merged->string() == mergedText();
        }));
        // The tests index changes 0 and 1 directly; stopping here gives a clear failure instead of
        // an out-of-range access later.
        ASSERT_GE(changes().size(), 2);
    }
    void TearDown() override
    {
        // The popover is hidden while the scope behind it still exists, before the base class
        // tears the merge down. The scope can be null here when SetUp failed early.
        if (TSLMiniTextComparisonViewController *popover = scope ? scope->baseComparison().popover() : nullptr)
            popover->hide();
        TextScopeMergeTest::TearDown();
        // The stored initial layout is removed so that this fixture's 3-up choice does not decide
        // the layout in tests that run afterwards.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSTextScopeViewController::TS3UpInitialDetailControllerKey);
    }
    // Replaces the whole selection with this one change. The index must be below changes().size().
    void select(qsizetype index)
    {
        scope->dataController().changeSelectionController().setSelectedObjects({changes().at(index)});
    }
    // The popover shown with its comparison presented; null when it never came.
    TSLMiniTextComparisonViewController *shownPopover()
    {
        TSLMiniTextComparisonViewController *popover = nullptr;
        // The popover is fetched anew on each pass, because it may not exist at first. Visible is
        // not enough: its data controller and at least one arranged change must be there too,
        // which means the comparison has been computed.
        const bool shown = spinUntil([&] {
            popover = scope->baseComparison().popover();
            return popover && popover->isVisible() && popover->textScopeDataController()
                && !popover->textScopeDataController()->changeSelectionController().arrangedObjects().isEmpty();
        });
        return shown ? popover : nullptr;
    }
    // Reads the text the popover's own comparison loaded, not the strings it was given. The base
    // is always the popover's A side, even when it is compared with the merge's side B. Gives a
    // null string when no text rep is loaded.
    static QString shownText(TSLMiniTextComparisonViewController *popover, bool base)
    {
        TSTextScopeDataController *data = popover->textScopeDataController();
        TSObjectController &controller = base ? data->plainTextRepControllerA() : data->plainTextRepControllerB();
        const auto text = std::dynamic_pointer_cast<TSTextRep>(controller.contentAs<std::shared_ptr<TSDataRep>>());
        return text ? text->rawText() : QString();
    }
    // Picks items by their action name, such as "toggleBaseA", not by title, and keeps their
    // order, so callers can compare by position.
    static QList<QAction *> baseItems(const QList<QAction *> &items)
    {
        QList<QAction *> found;
        for (QAction *item : items) {
            const QByteArray action = item->property(TSMainWindowController::ActionPropertyName).toByteArray();
            if (action.contains("Base"))
                found << item;
        }
        return found;
    }

    TSMergeDocument *document = nullptr;
};

} // namespace

// An estimated text of 200 by 100 gives 2 * 200 = 400 wide for the two-pane views and 200 for the
// unified one, with 30 added to the height in each case.
TEST(TSLMiniTextComparisonSizes, ContentWidthCountsThePanesAndHeightAddsTheChrome)
{
    const struct
    {
        int viewToUse;
        QSizeF expected;
    } cases[] = {
        {TSLMiniTextComparisonViewController::BlocksView, QSizeF(400, 130)},
        {TSLMiniTextComparisonViewController::FluidView, QSizeF(400, 130)},
        {TSLMiniTextComparisonViewController::UnifiedView, QSizeF(200, 130)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TSLMiniTextComparisonViewController::contentSizeForEstimatedTextSize(QSizeF(200, 100), c.viewToUse),
                  c.expected)
            << c.viewToUse;
    // The width limit is twice the scroll view's width plus 300: 2 * 500 + 300 = 1300, and 300 for
    // an empty view. The height passes through unchanged.
    EXPECT_EQ(TSLMiniTextComparisonViewController::limitsForScrollViewSize(QSizeF(500, 700)), QSizeF(1300, 700));
    EXPECT_EQ(TSLMiniTextComparisonViewController::limitsForScrollViewSize(QSizeF(0, 0)), QSizeF(300, 0));
    // 60 is a floor, not an addition: 34 is raised to 60, while 240 stays as it is.
    EXPECT_EQ(TSLMiniTextComparisonViewController::fittedHeightForTallestText(34), 60);
    EXPECT_EQ(TSLMiniTextComparisonViewController::fittedHeightForTallestText(240), 240);
}

TEST(TSLMiniTextComparisonSizes, LineRangesGainOneLineOfContextOnEachSide)
{
    const struct
    {
        VLRange lines;
        VLRange expected;
    } cases[] = {
        {{5, 2}, {4, 4}}, {{1, 1}, {1, 2}}, {{2, 1}, {1, 3}}, {{4, 0}, {3, 2}}, {VLNotFoundRange, VLNotFoundRange},
    };
    for (const auto &c : cases) {
        const VLRange widened = TSTextBaseComparison::lineRangeWithContext(c.lines);
        EXPECT_EQ(widened.location, c.expected.location) << c.lines.location;
        EXPECT_EQ(widened.length, c.expected.length) << c.lines.location;
    }
    const QString text = QStringLiteral("one\ntwo\nthree\n");
    EXPECT_EQ(TSTextBaseComparison::snippet(text, {2, 2}), QStringLiteral("two\nthree\n"));
    // Context past the last line is cut at the text's end.
    EXPECT_EQ(TSTextBaseComparison::snippet(text, {2, 3}), QStringLiteral("two\nthree\n"));
    // QString compares a null string equal to an empty one, so emptiness and nullness are checked
    // separately.
    const QString none = TSTextBaseComparison::snippet(text, VLNotFoundRange);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(none.isNull()) << "a missing range is an empty snippet, not a missing one";
    // A range that starts beyond the last of the three lines gives an empty snippet too.
    EXPECT_TRUE(TSTextBaseComparison::snippet(text, {9, 1}).isEmpty());
}

// The labels are Markdown that sets the branch in bold; the names in them are literal text.
TEST(TSLMiniTextComparisonSizes, HistoryLabelsSetTheBranchInBold)
{
    TSLGitHistoryItem onBranch(TSLGitHistoryItem::Commit, QUrl::fromLocalFile(QStringLiteral("/repo/")),
                               QStringLiteral("src/a.txt"));
    onBranch.setBranchReference(TSLGitReference(nullptr, QStringLiteral("refs/heads/feature")));
    ASSERT_TRUE(onBranch.branchReference());
    EXPECT_EQ(TSLMiniTextComparisonViewController::historyItemLabel(onBranch), QStringLiteral("On branch **feature**"));
    // The underscore and asterisks in the name are escaped so Markdown shows them as typed; the
    // two closing asterisks after them are the bold markup. Each doubled backslash in the expected
    // literal is one backslash in the label.
    onBranch.setBranchReference(TSLGitReference(nullptr, QStringLiteral("refs/heads/fix_*x*")));
    EXPECT_EQ(TSLMiniTextComparisonViewController::historyItemLabel(onBranch),
              QStringLiteral("On branch **fix\\_\\*x\\***"));
    // With no branch reference set, the label falls back to the name of the item's file.
    TSLGitHistoryItem detached(TSLGitHistoryItem::Commit, QUrl::fromLocalFile(QStringLiteral("/repo/")),
                               QStringLiteral("src/a.txt"));
    EXPECT_EQ(TSLMiniTextComparisonViewController::historyItemLabel(detached),
              QFileInfo(detached.fileURL().path()).fileName());
}

TEST_F(TSTextScopeBaseComparisonTest, ShowsTheBaseLinesAgainstTheSidesLinesWithTheirFileLineNumbers)
{
    select(0);
    scope->baseComparison().toggleBaseA();
    TSLMiniTextComparisonViewController *popover = shownPopover();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->comparisonType(), TSLMiniTextComparisonViewController::BaseToA);
    // One line of context before and after the change, in each text.
    EXPECT_EQ(popover->stringA(), QStringLiteral("head 10\nbase line\nmiddle 1\n"));
    EXPECT_EQ(popover->stringB(), QStringLiteral("head 10\nours one\nours two\nmiddle 1\n"));
    EXPECT_EQ(popover->lineNumberOffsetA(), 9);
    EXPECT_EQ(popover->lineNumberOffsetB(), 9);
    EXPECT_EQ(shownText(popover, true), popover->stringA());
    EXPECT_EQ(shownText(popover, false), popover->stringB());
    // Every number in a gutter is the snippet's line number plus its side's offset.
    TSTextABViewController *container = popover->containerViewController();
    ASSERT_TRUE(container);
    EXPECT_TRUE(qobject_cast<TSBlocksContainerViewController *>(container)) << "the merge's layout is Blocks";
    for (const QString &side : {VLComparisonIndexAKey, VLComparisonIndexBKey}) {
        const VLLineNumbersView *gutter = container->textViewControllerWithComparisonIndex(side)->lineNumbersView();
        ASSERT_TRUE(gutter);
        EXPECT_EQ(gutter->lineNumberOffset(), 9) << side.toStdString();
    }
    EXPECT_EQ(popover->leftHeaderImageView()->toolTip(), QStringLiteral("Base File"));
    EXPECT_EQ(popover->rightHeaderImageView()->toolTip(), QStringLiteral("File A"));
    EXPECT_EQ(popover->leftHeaderLabel()->text(), QStringLiteral("base.txt"));
    EXPECT_EQ(popover->rightHeaderLabel()->text(), QStringLiteral("ours.txt"));
    // Files that are not from Git history: no commit chips.
    EXPECT_FALSE(popover->hasHistory());
    // isVisibleTo asks whether the chip would show if the popover's view did, so the result rests
    // on the chip's own hidden state and not on the window's.
    for (TSLCommitHashView *chip : {popover->leftHeaderHashView(), popover->rightHeaderHashView()}) {
        EXPECT_EQ(chip->commit(), nullptr);
        EXPECT_FALSE(chip->isVisibleTo(popover->view()));
    }
    EXPECT_TRUE(popover->openButton()->isVisibleTo(popover->view()));
}

TEST_F(TSTextScopeBaseComparisonTest, TheFittedHeightIsAtLeastSixtyAndTheWidthTwoPanes)
{
    select(0);
    scope->baseComparison().toggleBaseB();
    TSLMiniTextComparisonViewController *popover = shownPopover();
    ASSERT_TRUE(popover);
    QWidget *container = popover->containerViewController()->view()->parentWidget();
    // The width is read before fitting, so the last check can tell that fitting left it alone.
    const int widthBefore = container->minimumWidth();
    EXPECT_GE(widthBefore, 2 * 90) << "two panes of at least the smallest estimated width";
    bool fitted = false;
    // Connected before fixLayout() is called, so the signal is caught even if it is emitted during
    // that call.
    QObject::connect(popover, &TSLMiniTextComparisonViewController::layoutFitted, popover, [&] { fitted = true; });
    popover->fixLayout();
    ASSERT_TRUE(spinUntil([&] { return fitted; }));
    // Four short lines: the fitted height is the tallest pane's text, and never below 60.
    EXPECT_GE(container->minimumHeight(), 60);
    // Equal minimum and maximum fix the height, so the surrounding layout can't stretch or shrink
    // it.
    EXPECT_EQ(container->maximumHeight(), container->minimumHeight());
    EXPECT_EQ(container->minimumWidth(), widthBefore) << "fitting changes the height only";
}

TEST_F(TSTextScopeBaseComparisonTest, ClosingDeletesTheSnippetFilesAndAShowingAgainReleasesThePreviousOnes)
{
    select(0);
    scope->baseComparison().toggleBaseA();
    TSLMiniTextComparisonViewController *popover = shownPopover();
    ASSERT_TRUE(popover);
    // The paths are copied out now because the refresh replaces the popover's resources, after
    // which the old files could no longer be named.
    const QString firstA = popover->stringAResource()->dataURL().toLocalFile();
    const QString firstB = popover->stringBResource()->dataURL().toLocalFile();
    EXPECT_TRUE(QFile::exists(firstA));
    EXPECT_TRUE(QFile::exists(firstB));

    // The first conflict is one change (its lines follow the base); stepping
    // to a change the popover does not show refreshes it in place.
    ASSERT_EQ(popover->representedABChanges().size(), 1);
    ASSERT_EQ(changes().size(), 2);
    select(1);
    ASSERT_TRUE(spinUntil([&] { return popover->stringA().contains(QStringLiteral("late base")); }))
        << popover->stringA().toStdString();
    // The same controller is reused for the second change; only its content and files are
    // replaced.
    EXPECT_EQ(scope->baseComparison().popover(), popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_FALSE(QFile::exists(firstA)) << "the previous comparison's files go at once";
    EXPECT_FALSE(QFile::exists(firstB));
    // Read before closing, since the popover pointer must not be used once the scope has dropped
    // the controller.
    const QString secondA = popover->stringAResource()->dataURL().toLocalFile();
    EXPECT_TRUE(QFile::exists(secondA));

    // Toggling either side closes it; the scope drops the controller.
    scope->baseComparison().toggleBaseB();
    EXPECT_TRUE(spinUntil([&] { return !scope->baseComparison().popover(); }));
    EXPECT_FALSE(QFile::exists(secondA));
}

TEST_F(TSTextScopeBaseComparisonTest, TheBaseButtonsFollowThePopoverAndTheMenusCarryTheBaseItems)
{
    TSTextToolbarViewController *toolbar = scope->bottomToolbar().controller();
    ASSERT_TRUE(toolbar);
    const QList<QWidget *> centre = scope->bottomToolbar().centerItemsForDetailViewInToolbarController(toolbar);
    ASSERT_GE(centre.size(), 3);
    // The Base to A control sits at the start of the centre items and Base to B at the end, with
    // the others between them.
    auto *baseToA = qobject_cast<TSToolbarSegmentedControl *>(centre.first());
    auto *baseToB = qobject_cast<TSToolbarSegmentedControl *>(centre.last());
    ASSERT_TRUE(baseToA && baseToB);
    EXPECT_EQ(baseToA->action(), QByteArray("toggleBaseA"));
    EXPECT_EQ(baseToB->action(), QByteArray("toggleBaseB"));
    EXPECT_EQ(baseToA->segmentAtIndex(0)->label(), QStringLiteral("Toggle Base to A Comparison"));
    EXPECT_EQ(baseToA->segmentAtIndex(0)->alternateLabel(),
              QStringLiteral("Open Base to A Comparison in new Document"));

    const QList<QAction *> viewItems = scope->itemsForMenuWithIdentifier(TSMainMenuViewMenuIdentifier);
    const QList<QAction *> base = baseItems(viewItems);
    ASSERT_EQ(base.size(), 4);
    const QStringList titles
        = {QStringLiteral("Show Base to A Comparison"), QStringLiteral("Open Base to A Comparison"),
           QStringLiteral("Show Base to B Comparison"), QStringLiteral("Open Base to B Comparison")};
    // The tags go up by ten in menu order: 510 and 520 for showing and opening A, 530 and 540 for
    // B.
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(base.at(index)->text(), titles.at(index));
        EXPECT_EQ(TSMenuItemTag(base.at(index)), 510 + 10 * index);
    }
    // On macOS Qt::CTRL stands for the Command key and Qt::META for the Control key.
    EXPECT_EQ(base.at(0)->shortcut(), QKeySequence(Qt::META | Qt::CTRL | Qt::SHIFT | Qt::Key_Left));

    // Enabled only with a selected change.
    scope->dataController().changeSelectionController().setSelectedObjects({});
    EXPECT_FALSE(scope->validateUserInterfaceItem(base.at(0)));
    EXPECT_FALSE(scope->validateUserInterfaceItem(static_cast<QObject *>(baseToA->segmentAtIndex(0))));
    select(0);
    EXPECT_TRUE(scope->validateUserInterfaceItem(base.at(0)));
    EXPECT_TRUE(scope->validateUserInterfaceItem(base.at(3)));

    // Called with the segment as its sender, as a click would do. The first call opens the popover
    // and turns A's segment on while B's stays off; the second closes it.
    scope->baseComparison().toggleBaseA(baseToA->segmentAtIndex(0));
    ASSERT_TRUE(shownPopover());
    EXPECT_EQ(baseToA->segmentAtIndex(0)->state(), 1);
    EXPECT_EQ(baseToB->segmentAtIndex(0)->state(), 0);
    scope->baseComparison().toggleBaseA(baseToA->segmentAtIndex(0));
    // The button's state is read only after the popover is gone, because closing finishes in the
    // event loop.
    ASSERT_TRUE(spinUntil([&] { return !scope->baseComparison().popover(); }));
    EXPECT_EQ(baseToA->segmentAtIndex(0)->state(), 0);
    // The test owns the items it asked for. The list of base items points at the same actions, so
    // they are freed once, after their last use.
    qDeleteAll(viewItems);
}

TEST_F(TSTextScopeBaseComparisonTest, TheMergedPanesMenuOffersBothBaseComparisons)
{
    TSTextViewController *merged
        = scope->detailViewController()->textViewControllerWithComparisonIndex(VLComparisonIndexMergedKey);
    ASSERT_TRUE(merged);
    QMenu menu;
    const QList<QAction *> items
        = TSTextPaneChoiceMenu(merged->comparisonIndex(), merged->is3UpScope(), merged->textView())
              .itemsForLayoutMarker(mergedMarker(0), &menu);
    QStringList titles;
    for (QAction *item : items)
        titles << item->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Show Base to A Comparison")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Show Base to B Comparison")));
    select(0);
    // Titles alone don't show what an item does. Triggering the B item and finding BaseToB proves
    // it is not wired to side A.
    for (QAction *item : items) {
        if (item->text() == QStringLiteral("Show Base to B Comparison"))
            item->trigger();
    }
    TSLMiniTextComparisonViewController *popover = shownPopover();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->comparisonType(), TSLMiniTextComparisonViewController::BaseToB);
}

TEST_F(TSTextScopeBaseComparisonTest, OpeningComparesTheBaseFileWithTheSidesFileUnderTheMerge)
{
    const QList<TSStagedURL> urls = scope->baseComparison().fileURLs(VLSideB);
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(QFileInfo(urls.at(0).url.toLocalFile()).fileName(), QStringLiteral("base.txt"));
    EXPECT_EQ(QFileInfo(urls.at(1).url.toLocalFile()).fileName(), QStringLiteral("theirs.txt"));
    EXPECT_TRUE(scope->baseComparison().historyItems(VLSideB).isEmpty()) << "no Git merge here";
    // The count is taken before opening, so the wait ends when exactly one more document exists;
    // the new one is then read from the end of the list.
    const qsizetype before = TSDocumentController::sharedDocumentController().documents().size();
    select(0);
    scope->baseComparison().openBaseB();
    ASSERT_TRUE(
        spinUntil([&] { return TSDocumentController::sharedDocumentController().documents().size() == before + 1; }));
    TSDocument *opened = TSDocumentController::sharedDocumentController().documents().last();
    ASSERT_TRUE(opened->creationContext());
    // The opened comparison must name the merge as its parent document, which ties it to the merge
    // it came from.
    EXPECT_EQ(opened->creationContext()->parentDocument, document);
}
