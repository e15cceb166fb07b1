/*
 * Tests one folder pane and the pair of panes that share an outline model, with a fake data source
 * supplying rows, counts and sort state. Clicks, column widths and settings go in through the
 * header, the view or the user defaults, and the results are read back from the widgets or from
 * the requests the fake source recorded. Several tests act on one side and check the other, since
 * column widths are mirrored between them. The outline's key, drag and focus handling is tested
 * through small delegates and a parent widget that count or record what reaches them.
 */
#include "FolderComparisonTestSupport.h"
#include "FolderSidesFixture.h"
#include "PLUserDefaults.h"
#include "TSFolderOutlineView.h"
#include "TSFolderView.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One row of the overlay table: the state of the data source, then the overlay expected on each
// side. unfinishedImports holds side positions, 0 for A and 1 for B.
struct OverlayCase
{
    const char *name;
    QList<quint64> unfinishedImports;
    bool diffsNeeded;
    bool diffsPresent;
    quint64 countA;
    quint64 countB;
    bool overlayA;
    bool overlayB;
};

class FolderOverlayTest : public testing::TestWithParam<OverlayCase>
{
};

} // namespace

// A side shows the overlay while its own import is unfinished, or while differences are needed but
// absent and that side has no rows. With 2 rows on A and 0 on B and differences pending, only B is
// covered.
TEST_P(FolderOverlayTest, OverlayShowsWhileASideIsReadOrHasNothingYet)
{
    const OverlayCase &c = GetParam();
    FakeFolderDataSource source;
    source.hasDelegate = true;
    source.unfinishedImports = c.unfinishedImports;
    source.diffsNeeded = c.diffsNeeded;
    source.diffsPresent = c.diffsPresent;
    source.countA = c.countA;
    source.countB = c.countB;
    FolderSides sides(source);
    EXPECT_EQ(sides.a.folderView()->showsImportingOverlay(), c.overlayA);
    EXPECT_EQ(sides.b.folderView()->showsImportingOverlay(), c.overlayB);
    // isVisibleTo asks whether the indicator would show if the folder view did, so the answer does
    // not depend on the window being on screen.
    EXPECT_EQ(sides.b.folderView()->importProgressIndicator()->isVisibleTo(sides.b.folderView()), c.overlayB);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FolderOverlayTest,
    testing::Values(OverlayCase{"SideBStillBeingRead", {1}, false, false, 3, 0, false, true},
                    OverlayCase{"DifferencesPendingAndNoRowsOnEitherSide", {}, true, false, 0, 0, true, true},
                    OverlayCase{"DifferencesPendingRowsOnAOnly", {}, true, false, 2, 0, false, true},
                    OverlayCase{"DifferencesPresent", {}, true, true, 0, 0, false, false},
                    OverlayCase{"NoDifferencesNeeded", {}, false, false, 0, 0, false, false}),
    [](const testing::TestParamInfo<OverlayCase> &info) { return info.param.name; });

TEST(FolderViewController, WithoutADataSourceThereAreNoRowsAndNoOverlay)
{
    TSFolderOutlineModel model;
    TSFolderViewController side;
    side.setOutlineModel(&model);
    side.view();
    side.reloadData();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(side.folderView()->showsImportingOverlay());
}

namespace {

// Two files, 1 and 8 bytes long and equal on both sides, shown in panes 1000 points wide.
class FolderColumnsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        pair.a.writeFile(QStringLiteral("small.txt"), "a");
        pair.a.writeFile(QStringLiteral("large.txt"), "aaaaaaaa");
        pair.b.writeFile(QStringLiteral("small.txt"), "a");
        pair.b.writeFile(QStringLiteral("large.txt"), "aaaaaaaa");
        pair.compare();
        source.rows = pair.rows;
        // Built last, once the source has its rows, so that the panes start out with content.
        sides = std::make_unique<FolderSides>(source, QSize(1000, 300));
    }

    QHeaderView *header(int position) { return sides->side(position).outlineView()->header(); }

    FolderPairFixture pair;
    FakeFolderDataSource source;
    // Declared after the source and the pair so that it is destroyed before them; the panes are
    // built on that source.
    std::unique_ptr<FolderSides> sides;
};

} // namespace

TEST_F(FolderColumnsTest, HeaderClicksSortByTheColumnAndTheSameTwiceReverses)
{
    // Emits the header's own signal, which stands in for a mouse click and needs no section
    // position.
    header(1)->sectionClicked(TSFolderOutlineModel::SizeColumn);
    header(1)->sectionClicked(TSFolderOutlineModel::SizeColumn);
    header(0)->sectionClicked(TSFolderOutlineModel::StateColumn);
    header(0)->sectionClicked(TSFolderOutlineModel::DateColumn);
    header(0)->sectionClicked(TSFolderOutlineModel::NameColumn);
    // Each pair is a sort type and the side that was clicked. Five clicks give four requests,
    // because the State column asks for no sorting. The second Size click sends the same pair
    // again, so the request itself carries no direction.
    const QList<std::pair<qint64, qint64>> expected{{1, 1}, {1, 1}, {2, 0}, {0, 0}};
    EXPECT_EQ(source.sortRequests, expected);
    EXPECT_EQ(header(0)->sortIndicatorSection(), TSFolderOutlineModel::NameColumn);
}

TEST_F(FolderColumnsTest, SortIndicatorFollowsTheDataSource)
{
    // The type and direction are changed behind the pane's back; the header picks them up when the
    // side reloads. Type 1 marks the Size column and type 2 the Date column.
    source.type = 1;
    source.ascending = false;
    sides->a.reloadData();
    EXPECT_EQ(header(0)->sortIndicatorSection(), TSFolderOutlineModel::SizeColumn);
    EXPECT_EQ(header(0)->sortIndicatorOrder(), Qt::DescendingOrder);
    source.type = 2;
    sides->a.reloadData();
    EXPECT_EQ(header(0)->sortIndicatorSection(), TSFolderOutlineModel::DateColumn);
}

TEST_F(FolderColumnsTest, ResizingAColumnOnOneSideGivesTheOtherTheSameWidthAndRefitsBothDates)
{
    // Both sides start from a width with ample room, where dates use the regular font. Without
    // this start, the monospaced font expected below could have been there before the resize.
    sides->a.cellStyle().updateFileDateFormatterToColumnWidth(1000);
    sides->b.cellStyle().updateFileDateFormatterToColumnWidth(1000);
    ASSERT_EQ(sides->b.cellStyle().dateFieldFont(), sides->b.cellStyle().regularFont());
    header(0)->resizeSection(TSFolderOutlineModel::DateColumn, 90);
    EXPECT_EQ(header(1)->sectionSize(TSFolderOutlineModel::DateColumn), 90);
    // 90 points fit only the numeric templates, which use digits of one width.
    EXPECT_EQ(sides->a.cellStyle().dateFieldFont(), sides->a.cellStyle().monospacedNumberFont());
    EXPECT_EQ(sides->b.cellStyle().dateFieldFont(), sides->b.cellStyle().monospacedNumberFont());
    // The same mirroring is tried in the other direction, from B to A.
    header(1)->resizeSection(TSFolderOutlineModel::SizeColumn, 120);
    EXPECT_EQ(header(0)->sectionSize(TSFolderOutlineModel::SizeColumn), 120);
}

TEST_F(FolderColumnsTest, NameColumnFillsTheRoomWidensPastTenPointsAndNeverHidesTheOtherColumns)
{
    TSFolderView *view = sides->a.folderView();
    const auto nameWidth = [&] { return header(0)->sectionSize(TSFolderOutlineModel::NameColumn); };
    // The room left for the name column: the view's width less the other columns, and less the
    // vertical scroller if it takes part in the layout.
    const auto spare = [&] {
        int others = 0;
        for (int column = 1; column < header(0)->count(); ++column)
            others += header(0)->sectionSize(column);
        const QScrollBar *scroller = sides->a.outlineView()->verticalScrollBar();
        return view->width() - others - (scroller->isVisibleTo(sides->a.outlineView()) ? scroller->width() : 0);
    };
    // The first fit must be done already, because the steps below rely on the rules that apply
    // after it.
    EXPECT_TRUE(view->initiallyAdjusted());
    EXPECT_EQ(nameWidth(), spare());
    const int fitted = nameWidth();
    struct Step
    {
        int grow;
        int expectedWidth;
    };
    // Widths accumulate over the steps. Growing by 5 leaves the column alone; 6 more makes 11
    // spare points, past the limit of ten, and all 11 are taken. Shrinking has no such slack: 4
    // less gives 11 - 4 = 7 above the fitted width, and 40 less gives 7 - 40 = -33.
    for (const Step step : {Step{5, fitted}, Step{6, fitted + 11}, Step{-4, fitted + 7}, Step{-40, fitted - 33}}) {
        view->resize(view->width() + step.grow, view->height());
        EXPECT_EQ(nameWidth(), step.expectedWidth) << step.grow;
    }
}

TEST(FolderViewController, TheFirstFitMayNarrowTheNameColumn)
{
    FakeFolderDataSource source;
    TSFolderOutlineModel model;
    model.setDataSource(&source);
    TSFolderViewController side;
    side.setOutlineModel(&model);
    side.setDataSource(&source);
    TSFolderView *view = side.folderView();
    QHeaderView *header = view->outlineView()->header();
    // The Date, Size and State columns' widths follow the font: the pane is sized from them.
    const int others = header->sectionSize(TSFolderOutlineModel::DateColumn)
        + header->sectionSize(TSFolderOutlineModel::SizeColumn)
        + header->sectionSize(TSFolderOutlineModel::StateColumn);
    // Far wider than the 250 points the pane will leave for it, so the first fit has to narrow the
    // column rather than widen it.
    header->resizeSection(TSFolderOutlineModel::NameColumn, 900);
    view->resize(others + 250, 200);
    view->show();
    const int fitted = view->outlineView()->header()->sectionSize(TSFolderOutlineModel::NameColumn);
    // An upper bound and not an exact width, since a vertical scroller may take some of the 250
    // points.
    EXPECT_LE(fitted, 250) << "narrowed from 900 at the first fit";
    EXPECT_TRUE(view->initiallyAdjusted());
    // The pane loses 50 points, and the name column gives up exactly those 50 while the other
    // columns keep their widths.
    view->resize(others + 200, 200);
    EXPECT_EQ(view->outlineView()->header()->sectionSize(TSFolderOutlineModel::NameColumn), fitted - 50)
        << "narrowed as far as the other columns need";
    // With so little room the column stops at its minimum width instead of shrinking further.
    view->resize(200, 200);
    EXPECT_EQ(view->outlineView()->header()->sectionSize(TSFolderOutlineModel::NameColumn),
              TSFolderView::NameColumnMinimumWidth);
    view->hide();
}

namespace {

// Answers the next-change command along the responder chain, as the folder scope does.
class NextChangeResponder : public QWidget
{
    Q_OBJECT

public:
    // Must be set before a key is sent, because the next-change action uses it without a check.
    TSFolderViewController *side = nullptr;
    QList<QByteArray> received;

    // Q_INVOKABLE puts the method into the meta-object, so it can be found by name; the name
    // matches what actionForControlKey returns for "j".
    Q_INVOKABLE void navigateSelectNextAction(QObject *)
    {
        received << "next";
        side->selectNextChange();
    }
    Q_INVOKABLE void chooseAMenuItemAction(QObject *) { received << "chooseA"; }
    Q_INVOKABLE void chooseBMenuItemAction(QObject *) { received << "chooseB"; }
};

// Counts previews and offers one extra drag item whatever the modifiers are, so any filtering by
// Shift has to come from the outline itself.
class PreviewingDelegate : public TSFolderOutlineViewDelegate
{
public:
    bool answersQuickLookSelection() const override { return answers; }
    void quickLookSelection(QKeyEvent *) override { ++previews; }
    QList<QUrl> outlineViewAdditionalPasteboardItemsForEvent(TSFolderOutlineView *, Qt::KeyboardModifiers) override
    {
        return {QUrl(QStringLiteral("file:///extra"))};
    }
    bool answers = true;
    int previews = 0;
};

} // namespace

TEST(FolderOutlineKeys, ControlJStepsToTheNextChangeLikeTheCommand)
{
    // Wrapping is turned off so that the step is a plain move forwards.
    PLUserDefaults::standardUserDefaults().setObject(false, TSFolderViewController::WrapAroundKey);
    FolderPairFixture pair;
    for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
        pair.a.writeFile(QString::fromUtf8(name), "x");
        // Only c.txt differs, which makes row 2 the single change to land on.
        pair.b.writeFile(QString::fromUtf8(name), QByteArray(name) == "c.txt" ? "y" : "x");
    }
    pair.compare();
    FakeFolderDataSource source;
    source.rows = pair.rows;
    FolderSides sides(source);
    NextChangeResponder responder;
    responder.side = &sides.a;
    // Puts the panes below the responder in the widget tree, so a command the outline passes up
    // its parents arrives there.
    sides.window.setParent(&responder);
    responder.show();
    sides.a.outlineView()->setFocus();
    QApplication::setActiveWindow(&responder);

    // On macOS Qt reports the Control key as MetaModifier and the Command key as ControlModifier,
    // hence Meta here and the check further down that Ctrl+J does nothing.
    QTest::keyClick(sides.a.outlineView(), Qt::Key_J, Qt::MetaModifier);
    EXPECT_EQ(responder.received, QList<QByteArray>{"next"});
    EXPECT_EQ(sides.selectedRows(0), QList<int>{2});
    QTest::keyClick(sides.a.outlineView(), Qt::Key_H, Qt::MetaModifier);
    QTest::keyClick(sides.a.outlineView(), Qt::Key_L, Qt::MetaModifier);
    EXPECT_EQ(responder.received, (QList<QByteArray>{"next", "chooseA", "chooseB"}));
    QTest::keyClick(sides.a.outlineView(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(responder.received.size(), 3) << "Ctrl is not the Control key here";
    // The responder is declared after the panes and so is destroyed first. It would delete the
    // window as its child, although the window belongs to sides.
    sides.window.setParent(nullptr);
}

TEST(FolderOutlineKeys, SpacePreviewsOnlyThroughADelegateThatAnswers)
{
    TSFolderOutlineView outline;
    PreviewingDelegate delegate;
    outline.setOutlineDelegate(&delegate);
    QTest::keyClick(&outline, Qt::Key_Space);
    QTest::keyClick(&outline, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(delegate.previews, 2);
    // Once the delegate says it does not answer, the outline must not call quickLookSelection, so
    // the count stays at 2.
    delegate.answers = false;
    QTest::keyClick(&outline, Qt::Key_Space);
    EXPECT_EQ(delegate.previews, 2);
}

TEST(FolderOutlineKeys, ControlKeysMapToTheirActions)
{
    EXPECT_EQ(TSFolderOutlineView::actionForControlKey("h"), "chooseAMenuItemAction");
    EXPECT_EQ(TSFolderOutlineView::actionForControlKey("j"), "navigateSelectNextAction");
    EXPECT_EQ(TSFolderOutlineView::actionForControlKey("k"), "navigateSelectPreviousAction");
    EXPECT_EQ(TSFolderOutlineView::actionForControlKey("l"), "chooseBMenuItemAction");
    EXPECT_TRUE(TSFolderOutlineView::actionForControlKey("x").isEmpty());
}

TEST(FolderOutlineDrag, ShiftKeepsTheDelegatesItemsOut)
{
    TSFolderOutlineView outline;
    PreviewingDelegate delegate;
    outline.setOutlineDelegate(&delegate);
    const QList<QUrl> own{QUrl(QStringLiteral("file:///own"))};
    // With Shift only the outline's own items are dragged; without it the delegate's items are
    // appended after them.
    EXPECT_EQ(outline.itemsToDrag(own, Qt::ShiftModifier), own);
    EXPECT_EQ(outline.itemsToDrag(own, Qt::NoModifier), (QList<QUrl>{own[0], QUrl(QStringLiteral("file:///extra"))}));
}

TEST(FolderOutlineFocus, TakingTheFocusIsReportedAndAnEarlyRequestWaitsForTheWindow)
{
    struct FocusDelegate : TSFolderOutlineViewDelegate
    {
        void outlineViewDidBecomeFirstResponder(TSFolderOutlineView *) override { ++focused; }
        int focused = 0;
    } delegate;
    FakeFolderDataSource source;
    TSFolderOutlineModel model;
    model.setDataSource(&source);
    TSFolderViewController side;
    side.setOutlineModel(&model);
    QWidget window;
    side.view()->setParent(&window);
    // The window is not shown yet, so the focus cannot be taken now. The request is remembered in
    // wantsInitialFirstResponder and cleared once the window is shown and active.
    side.makeTableViewFirstResponder();
    EXPECT_TRUE(side.outlineView()->wantsInitialFirstResponder());
    side.outlineView()->setOutlineDelegate(&delegate);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_FALSE(side.outlineView()->wantsInitialFirstResponder());
    // Focus can arrive through the event loop, so the test waits for it rather than checking at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return side.outlineView()->hasFocus(); }));
    // At least one report is required, not exactly one, since the focus may be gained more than
    // once while the window is activated.
    EXPECT_GE(delegate.focused, 1);
}

TEST(FolderViewController, AlternatingRowsSettingReloadsBothSides)
{
    FakeFolderDataSource source;
    FolderSides sides(source);
    // Created after the panes, so that layout changes from setting them up are not counted. Both
    // sides share this model, and each reload adds one signal: two in all.
    QSignalSpy layouts(&sides.model, &QAbstractItemModel::layoutChanged);
    PLUserDefaults::standardUserDefaults().setObject(false, TSFolderViewController::AlternatingRowsKey);
    EXPECT_EQ(layouts.count(), 2);
    // Removed once the count has been read, so the setting does not carry over into later tests.
    PLUserDefaults::standardUserDefaults().removeObjectForKey(TSFolderViewController::AlternatingRowsKey);
}

#include "TSFolderViewControllerTest.moc"
