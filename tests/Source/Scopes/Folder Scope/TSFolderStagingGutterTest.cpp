/*
 * Tests the strip between two folder views where each row is given a direction to be merged in. A
 * merge choice is a set of bits; tables of cases check the static functions that turn it into
 * arrow images and into the next choice after a click. Other tests drive a live control, then a
 * whole gutter over a fake data source that supplies possibilities and choices and records what is
 * staged. Changes to that source must come before the gutter is built or be followed by a reload.
 * The last test covers the progress panel.
 */
#include "FolderScopeTestSupport.h"
#include "FolderSidesFixture.h"
#include "TSFileSystemItemRep.h"
#include "TSFolderOutlineExpansion.h"
#include "TSFolderOutlineView.h"
#include "TSFolderScopeStagingProgressViewController.h"
#include "TSFolderStagingGutterTableCellView.h"
#include "TSFolderStagingGutterView.h"
#include "TSFolderStagingGutterViewController.h"
#include "TSLFolderGutterDirectionControl.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using Control = TSLFolderGutterDirectionControl;
using Tint = Control::Tint;
using Configuration = Control::SymbolConfiguration;

namespace {

// A possibility says what a row allows, in the same bits as a choice. FileBoth lacks the clone
// bit, so an Alt click on it stages a copy.
constexpr TSFolderMergeChoice FileBoth = TSMergeItemKindFile | TSMergeOperationCopy | TSMergeDirectionBoth;
constexpr TSFolderMergeChoice FolderBothClone
    = TSMergeItemKindFolder | TSMergeOperationCopy | TSMergeOperationClone | TSMergeDirectionBoth;

Control::SideDrawing filled(const QString &symbol, double alpha)
{
    return {symbol, Tint::Accent, Configuration::Base, alpha};
}

// The four inputs of drawingFor with the drawing expected on each side. The name becomes part of
// the test name, so it must be unique.
struct DrawingCase
{
    const char *name;
    TSFolderMergeChoice choice;
    TSFolderMergeChoice possibility;
    bool hovered;
    bool pressed;
    Control::SideDrawing left;
    Control::SideDrawing right;
};

class DirectionControlDrawingTest : public testing::TestWithParam<DrawingCase>
{
};

const Control::SideDrawing GrayLeft{Control::LeftOutlinedArrowSymbol, Tint::Gray, Configuration::Base, 0.5};
const Control::SideDrawing GrayRight{Control::RightOutlinedArrowSymbol, Tint::Gray, Configuration::Base, 0.5};
// A hidden side keeps its plain arrow and is hidden by alpha 0 alone, so going from none to a copy
// changes no symbol.
const Control::SideDrawing HiddenLeft = filled(Control::LeftArrowSymbol, 0);
const Control::SideDrawing HiddenRight = filled(Control::RightArrowSymbol, 0);

} // namespace

TEST_P(DirectionControlDrawingTest, ImagesFollowTheChoice)
{
    const DrawingCase &c = GetParam();
    // Hover and press each add 0.2 to a side that the possibility allows. For 0x11 with both, the
    // left goes from 0 to 0.4 and the right from 1 to 1.4, so the result is not capped at 1. An
    // inherited choice is not raised: 0x10021 stays at 0.5.
    const Control::Drawing drawing = Control::drawingFor(c.choice, c.possibility, c.hovered, c.pressed);
    EXPECT_EQ(drawing.left.symbolName, c.left.symbolName);
    EXPECT_EQ(drawing.left.tint, c.left.tint);
    EXPECT_EQ(drawing.left.configuration, c.left.configuration);
    EXPECT_NEAR(drawing.left.alpha, c.left.alpha, 1e-9);
    EXPECT_EQ(drawing.right.symbolName, c.right.symbolName);
    EXPECT_EQ(drawing.right.tint, c.right.tint);
    EXPECT_EQ(drawing.right.configuration, c.right.configuration);
    EXPECT_NEAR(drawing.right.alpha, c.right.alpha, 1e-9);
}

// In the lowest digit of a choice, 1 is A to B and draws on the right, 2 is B to A and draws on
// the left, and 3 is both. The next digit is the operation: 0x10 copy, 0x20 clone, 0x40 delete.
// 0x10000 marks an inherited choice, drawn at alpha 0.5. 0x20000 marks a derived one, drawn with
// outlined arrows except on a file that goes both ways.
INSTANTIATE_TEST_SUITE_P(
    Table, DirectionControlDrawingTest,
    testing::Values(
        DrawingCase{"NoChoice", 0, FileBoth, false, false, HiddenLeft, HiddenRight},
        DrawingCase{"CopyAToB", 0x11, FileBoth, false, false, HiddenLeft, filled(Control::RightArrowSymbol, 1)},
        DrawingCase{"CopyBToA", 0x12, FileBoth, false, false, filled(Control::LeftArrowSymbol, 1), HiddenRight},
        DrawingCase{"BothDirections", 0x13, FileBoth, false, false, filled(Control::LeftArrowSymbol, 1),
                    filled(Control::RightArrowSymbol, 1)},
        DrawingCase{"DeleteOnB",
                    0x41,
                    FileBoth,
                    false,
                    false,
                    HiddenLeft,
                    {Control::TrashSymbol, Tint::Red, Configuration::Scaled, 0.5}},
        DrawingCase{"DeleteOnA",
                    0x42,
                    FileBoth,
                    false,
                    false,
                    {Control::TrashSymbol, Tint::Red, Configuration::Scaled, 0.5},
                    HiddenRight},
        DrawingCase{"CloneAToB",
                    0x21,
                    FolderBothClone,
                    false,
                    false,
                    HiddenLeft,
                    {Control::RightCloneSymbol, Tint::Accent, Configuration::Hierarchical, 1}},
        DrawingCase{"CloneBToA",
                    0x22,
                    FolderBothClone,
                    false,
                    false,
                    {Control::LeftCloneSymbol, Tint::Accent, Configuration::Hierarchical, 1},
                    HiddenRight},
        DrawingCase{"DerivedBothOnAFolder", 0x20013, FolderBothClone, false, false, GrayLeft, GrayRight},
        DrawingCase{"DerivedBothOnAFile", 0x20013, FileBoth, false, false, filled(Control::LeftArrowSymbol, 1),
                    filled(Control::RightArrowSymbol, 1)},
        DrawingCase{"DerivedBToAOnAFolder", 0x20012, FolderBothClone, false, false, GrayLeft, HiddenRight},
        DrawingCase{"DerivedAToBOnAFile", 0x20011, FileBoth, false, false, HiddenLeft, GrayRight},
        DrawingCase{"InheritedBToA", 0x10012, FileBoth, false, false, filled(Control::LeftArrowSymbol, 0.5),
                    HiddenRight},
        DrawingCase{"InheritedAToB", 0x10011, FileBoth, false, false, HiddenLeft,
                    filled(Control::RightArrowSymbol, 0.5)},
        DrawingCase{"InheritedDerivedBToAOnAFolderTakesTheAccent",
                    0x30012,
                    FolderBothClone,
                    false,
                    false,
                    {Control::LeftOutlinedArrowSymbol, Tint::Accent, Configuration::Base, 0.5},
                    HiddenRight},
        DrawingCase{"OperationWithoutDirection", 0x10, FileBoth, false, false, filled(Control::LeftArrowSymbol, 1),
                    filled(Control::RightArrowSymbol, 1)},
        DrawingCase{"HoveredRaisesBothAllowedSides", 0, FileBoth, true, false, filled(Control::LeftArrowSymbol, 0.2),
                    filled(Control::RightArrowSymbol, 0.2)},
        DrawingCase{"PressedRaisesTwice", 0x11, FileBoth, true, true, filled(Control::LeftArrowSymbol, 0.4),
                    filled(Control::RightArrowSymbol, 1.4)},
        DrawingCase{"HoverRaisesOnlyTheAllowedSide", 0, 0x112, true, false, filled(Control::LeftArrowSymbol, 0.2),
                    HiddenRight},
        DrawingCase{"InheritedCloneIsNeverRaised", 0x10021, FolderBothClone, true, true, HiddenLeft,
                    filled(Control::RightArrowSymbol, 0.5)}),
    [](const testing::TestParamInfo<DrawingCase> &info) { return info.param.name; });

// From 0x12 to 0x11 both symbols stay the same, but the alphas go from 1 and 0 to 0 and 1, so the
// alphas cause the flip. From 0x11 to 0x41 the right alpha moves by only 0.5, so there the new
// symbol causes it.
TEST(DirectionControl, FlipsWhenASymbolChangesOrTheAlphasMoveByMoreThanHalf)
{
    const auto drawing = [](TSFolderMergeChoice choice) { return Control::drawingFor(choice, FileBoth, false, false); };
    EXPECT_TRUE(Control::changeFlips(drawing(0x12), drawing(0x11))) << "B to A straight to A to B";
    EXPECT_TRUE(Control::changeFlips(drawing(0x11), drawing(0x12)));
    EXPECT_TRUE(Control::changeFlips(drawing(0x11), drawing(0x41))) << "the arrow becomes a trash";
    EXPECT_FALSE(Control::changeFlips(drawing(0x11), drawing(0x11))) << "nothing changed";
    // Built by hand to hit the limit: 1 minus 0.5 is exactly 0.5 in floating point, and only more
    // than that flips.
    Control::Drawing half = drawing(0x11);
    half.right.alpha = 0.5;
    EXPECT_FALSE(Control::changeFlips(half, drawing(0x11))) << "one side by exactly 0.5";
    EXPECT_TRUE(Control::changeFlips(drawing(0), drawing(0x11))) << "none to A to B is a whole alpha";
}

TEST(DirectionControl, ANewControlShowsNothingAndChangesOutsideAWindowApplyAtOnce)
{
    // This control has no parent and is never shown, so a change asked to be animated must still
    // be complete when setMergeChoice returns.
    Control control;
    EXPECT_EQ(control.mergeChoice(), 0u);
    EXPECT_DOUBLE_EQ(control.shownLeftAlpha(), 0);
    EXPECT_DOUBLE_EQ(control.shownRightAlpha(), 0);

    control.setMergePossibility(FileBoth);
    control.setMergeChoice(0x12, true);
    EXPECT_FALSE(control.isFlipping());
    EXPECT_DOUBLE_EQ(control.shownLeftAlpha(), 1);
    EXPECT_DOUBLE_EQ(control.shownRightAlpha(), 0);
}

TEST(DirectionControl, AnAnimatedChangeInAWindowFlipsAndFades)
{
    QWidget window;
    auto *control = new Control(&window);
    window.show();
    control->setMergePossibility(FileBoth);
    // Sets the starting point without animation, so that the next change moves both alphas by a
    // whole step.
    control->setMergeChoice(0x12);
    EXPECT_FALSE(control->isFlipping()) << "not animated";
    control->setMergeChoice(0x11, true);
    EXPECT_TRUE(control->isFlipping());
    // Read before the event loop runs again, while the fade is unfinished. The QTRY macros then
    // run the loop until the animation ends or they time out.
    EXPECT_LT(control->shownRightAlpha(), 1) << "fading in";
    QTRY_COMPARE(control->shownRightAlpha(), 1.0);
    QTRY_VERIFY(!control->isFlipping());
    EXPECT_DOUBLE_EQ(control->shownLeftAlpha(), 0);
}

TEST(DirectionControl, TheSameChoiceAgainChangesNothingButNoneAlwaysRedraws)
{
    QWidget window;
    auto *control = new Control(&window);
    window.show();
    control->setMergePossibility(FileBoth);
    control->setMergeChoice(0x11);
    control->setMergeChoice(0x11, true);
    EXPECT_FALSE(control->isFlipping()) << "an equal choice does nothing";
    // From 0x11 to none the right alpha drops from 1 to 0. The check before this one shows that
    // the flip was not already running.
    control->setMergeChoice(0, true);
    EXPECT_TRUE(control->isFlipping()) << "none goes through every time";
}

TEST(DirectionControl, AClickNeedsPressAndReleaseOverTheEnabledControl)
{
    QWidget window;
    window.resize(200, 100);
    auto *control = new Control(&window);
    control->setGeometry(10, 10, 40, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    control->setMergePossibility(FileBoth);
    int clicks = 0;
    QObject::connect(control, &Control::clicked, [&clicks] { ++clicks; });

    const QPoint inside(20, 12);
    QTest::mousePress(control, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(control->isPressed());
    QTest::mouseRelease(control, Qt::LeftButton, {}, inside);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(control->isPressed());

    QTest::mousePress(control, Qt::LeftButton, {}, inside);
    // Positions are in the control's own coordinates, and 100, 60 lies outside its 40 by 24 area.
    // The control still receives this release, which ends the press without counting as a click.
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(clicks, 1) << "released away from the control";

    QTest::mouseRelease(control, Qt::LeftButton, {}, inside);
    EXPECT_EQ(clicks, 1) << "a release without a press";

    control->setEnabled(false);
    QTest::mousePress(control, Qt::LeftButton, {}, inside);
    EXPECT_FALSE(control->isPressed());
    QTest::mouseRelease(control, Qt::LeftButton, {}, inside);
    EXPECT_EQ(clicks, 1) << "disabled";
}

TEST(DirectionControl, PossibilityNoneEndsHoverAndPress)
{
    QWidget window;
    auto *control = new Control(&window);
    control->setGeometry(0, 0, 40, 24);
    window.show();
    control->setMergePossibility(FileBoth);
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
    // Without these two checks the last ones would also pass on a control that was never pressed
    // or hovered.
    ASSERT_TRUE(control->isPressed());
    ASSERT_TRUE(control->isHovered());
    control->setMergePossibility(0);
    EXPECT_FALSE(control->isPressed());
    EXPECT_FALSE(control->isHovered());
}

namespace {

struct ClickCase
{
    const char *name;
    TSFolderMergeChoice possibility;
    TSFolderMergeChoice choice;
    Qt::KeyboardModifiers modifiers;
    TSFolderMergeChoice staged;
};

class GutterClickTest : public testing::TestWithParam<ClickCase>
{
};

constexpr TSFolderMergeChoice FileAToBOnly = TSMergeItemKindFile | TSMergeOperationCopy | TSMergeDirectionAToB;
constexpr TSFolderMergeChoice FileBToAOnly = TSMergeItemKindFile | TSMergeOperationCopy | TSMergeDirectionBToA;

} // namespace

TEST_P(GutterClickTest, StagesTheNextChoice)
{
    const ClickCase &c = GetParam();
    // The operation is settled first because the direction depends on it: a click that changes the
    // operation keeps the direction. For 0x21 without a key, the operation becomes 0x10, the
    // direction stays 1, and 0x11 is staged.
    const TSFolderMergeChoice operation
        = TSFolderStagingGutterViewController::mergeOperationToApplyForPossibility(c.possibility, c.modifiers);
    const TSFolderMergeChoice direction
        = TSFolderStagingGutterViewController::directionAfterClick(c.possibility, c.choice, operation);
    EXPECT_EQ(direction | operation, c.staged) << std::hex << (direction | operation);
}

// With both directions allowed, clicks go from none to A to B, to B to A and back to none; with
// one allowed, they alternate. None after a click is 0x10, not 0, because the operation stays in.
// A direction outside the possibility is left alone, so 0x12 on a file that allows only A to B
// stays 0x12. Derived choices lose their upper bits: 0x22012 becomes 0x12, since only the
// operation changes, and 0x24013 becomes 0x10.
INSTANTIATE_TEST_SUITE_P(
    Table, GutterClickTest,
    testing::Values(
        ClickCase{"BothNoneToAToB", FileBoth, 0, {}, 0x11}, ClickCase{"BothAToBToBToA", FileBoth, 0x11, {}, 0x12},
        ClickCase{"BothBToAToNone", FileBoth, 0x12, {}, 0x10}, ClickCase{"BothStaysBoth", FileBoth, 0x13, {}, 0x13},
        ClickCase{"AToBOnlyAlternates", FileAToBOnly, 0, {}, 0x11},
        ClickCase{"AToBOnlyBackToNone", FileAToBOnly, 0x11, {}, 0x10},
        ClickCase{"AToBOnlyLeavesBToA", FileAToBOnly, 0x12, {}, 0x12},
        ClickCase{"BToAOnlyAlternates", FileBToAOnly, 0, {}, 0x12},
        ClickCase{"BToAOnlyBackToNone", FileBToAOnly, 0x12, {}, 0x10},
        ClickCase{"NeitherAllowed", TSMergeItemKindFile | TSMergeOperationCopy, 0x11, {}, 0x11},
        ClickCase{"AltWithoutCloneIsCopy", FileBoth, 0, Qt::AltModifier, 0x11},
        ClickCase{"AltOnAFolderClones", FolderBothClone, 0, Qt::AltModifier, 0x21},
        ClickCase{"FolderDerivedMixedBothGoesToNone", FolderBothClone, 0x24013, {}, 0x10},
        ClickCase{"FolderDerivedPartialKeepsItsDirection", FolderBothClone, 0x22012, {}, 0x12},
        ClickCase{"AltOnACopiedFolderOnlySwitchesToClone", FolderBothClone, 0x11, Qt::AltModifier, 0x21},
        ClickCase{"PlainClickOnAClonedFolderSwitchesBackToCopy", FolderBothClone, 0x21, {}, 0x11},
        ClickCase{"PlainClickOnACopiedFolderCycles", FolderBothClone, 0x11, {}, 0x12},
        ClickCase{"NoCopyAllowedStagesNoOperation", TSMergeItemKindFile | TSMergeDirectionBoth, 0, {}, 0x1}),
    [](const testing::TestParamInfo<ClickCase> &info) { return info.param.name; });

namespace {

// The two folder sides with the staging gutter between them over a fake data source.
class StagingGutterTest : public testing::Test
{
protected:
    // Gives an equal pair, a changed pair inside a folder and a file only A has. The files must
    // exist before compare builds the rows.
    void SetUp() override
    {
        pair.a.writeFile(QStringLiteral("same.txt"), "x");
        pair.b.writeFile(QStringLiteral("same.txt"), "x");
        pair.a.makeFolder(QStringLiteral("dir"));
        pair.b.makeFolder(QStringLiteral("dir"));
        pair.a.writeFile(QStringLiteral("dir/changed.txt"), "a");
        pair.b.writeFile(QStringLiteral("dir/changed.txt"), "b");
        pair.a.writeFile(QStringLiteral("only-a.txt"), "a");
        pair.compare();
        source.rows = pair.rows;
        source.hasDelegate = true;
    }

    // Kept out of SetUp so that a test can fill the source first. The sides come before the gutter
    // because it uses their model and sync controller.
    void makeGutter()
    {
        sides = std::make_unique<FolderSides>(source);
        gutter.setDataSource(&source);
        gutter.setOutlineModel(&sides->model);
        gutter.setSyncController(&sides->sync);
        // Index 1 puts the gutter between the two sides. The cast is unchecked and relies on the
        // window having a QHBoxLayout.
        static_cast<QHBoxLayout *>(sides->window.layout())->insertWidget(1, gutter.view());
        gutter.reloadData();
        // Only side 0 is expanded. The gutter has to follow, or no cell would be found for
        // /dir/changed.txt.
        sides->side(0).expansion().expandAllItems();
        QApplication::processEvents();
    }

    // Row paths start with a slash, unlike the names given to writeFile. The result can be null,
    // which control passes on.
    TSFolderStagingGutterTableCellView *cell(const QString &path)
    {
        return gutter.cellForRowItem(pair.row(path).get());
    }
    Control *control(const QString &path)
    {
        TSFolderStagingGutterTableCellView *found = cell(path);
        return found ? found->directionControl() : nullptr;
    }

    // Members are destroyed in reverse order, so the gutter goes while the sides and the source it
    // was given still exist.
    FolderPairFixture pair;
    FakeFolderDataSource source;
    std::unique_ptr<FolderSides> sides;
    TSFolderStagingGutterViewController gutter;
};

} // namespace

TEST_F(StagingGutterTest, ControlsShowWhatMayBeStagedAndHowFreely)
{
    source.possibilities[pair.row(QStringLiteral("/dir")).get()] = FolderBothClone;
    source.possibilities[pair.row(QStringLiteral("/dir/changed.txt")).get()] = FileBoth;
    // An inherited clone from A to B: the control shows it but cannot be clicked.
    source.choices[pair.row(QStringLiteral("/dir/changed.txt")).get()] = 0x10021;
    source.possibilities[pair.row(QStringLiteral("/only-a.txt")).get()] = FileBoth;
    makeGutter();

    ASSERT_TRUE(control(QStringLiteral("/same.txt")));
    // This row has no entry in source.possibilities, and its control is hidden, not merely
    // disabled.
    EXPECT_TRUE(control(QStringLiteral("/same.txt"))->isHidden()) << "no direction possible";
    EXPECT_FALSE(control(QStringLiteral("/only-a.txt"))->isHidden());
    EXPECT_TRUE(control(QStringLiteral("/only-a.txt"))->isEnabled());
    ASSERT_TRUE(control(QStringLiteral("/dir/changed.txt")));
    EXPECT_FALSE(control(QStringLiteral("/dir/changed.txt"))->isEnabled()) << "inherited";
    EXPECT_EQ(control(QStringLiteral("/dir/changed.txt"))->mergeChoice(), 0x10021u);

    gutter.setEnabled(false);
    EXPECT_FALSE(control(QStringLiteral("/only-a.txt"))->isEnabled());
    EXPECT_FALSE(control(QStringLiteral("/dir"))->isEnabled());
    // Enabling the gutter must not enable every control: a row with an inherited choice stays
    // disabled.
    gutter.setEnabled(true);
    EXPECT_TRUE(control(QStringLiteral("/only-a.txt"))->isEnabled());
    EXPECT_FALSE(control(QStringLiteral("/dir/changed.txt"))->isEnabled()) << "still inherited";
}

TEST_F(StagingGutterTest, ClicksCycleAndRefreshTheRowItsContentsAndItsFolders)
{
    const auto file = pair.row(QStringLiteral("/dir/changed.txt"));
    const auto folder = pair.row(QStringLiteral("/dir"));
    source.possibilities[file.get()] = FileBoth;
    source.possibilities[folder.get()] = FolderBothClone;
    makeGutter();
    // This pointer serves all three clicks, so the refresh after a click has to keep the row's
    // cell.
    Control *fileControl = control(QStringLiteral("/dir/changed.txt"));
    ASSERT_TRUE(fileControl);

    QList<TSFolderMergeChoice> staged;
    for (int click = 0; click < 3; ++click) {
        // Calls the action directly, without mouse events. Each click starts from the choice
        // staged by the one before: 0x11, 0x12, then 0x10.
        gutter.mergeDirectionButtonClickedAction(fileControl);
        staged << source.stagings.last().first;
        EXPECT_EQ(source.stagings.last().second, TSFolderScopeRowData::Rows{file});
        EXPECT_EQ(fileControl->mergeChoice(), staged.last());
        if (click == 0) {
            // The folder's derived choice changes with its file's: the folder's control shows it at once.
            source.choices[folder.get()] = TSMergeDerived | 0x11;
            // Names only the file, so the reload has to reach the folder above it by itself.
            gutter.reloadDataForRowItems({file});
            EXPECT_EQ(control(QStringLiteral("/dir"))->mergeChoice(), TSMergeDerived | 0x11);
        }
    }
    EXPECT_EQ(staged, (QList<TSFolderMergeChoice>{0x11, 0x12, 0x10}));
}

TEST_F(StagingGutterTest, ARealClickOnTheControlStages)
{
    source.possibilities[pair.row(QStringLiteral("/only-a.txt")).get()] = FileBoth;
    makeGutter();
    Control *onlyA = control(QStringLiteral("/only-a.txt"));
    ASSERT_TRUE(onlyA);
    // The window must be exposed before it gets mouse input. This covers the way from the mouse to
    // staging, which calling the action directly skips.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sides->window));
    QTest::mouseClick(onlyA, Qt::LeftButton, {}, onlyA->rect().center());
    ASSERT_EQ(source.stagings.size(), 1);
    EXPECT_EQ(source.stagings[0].first, 0x11u);
}

TEST_F(StagingGutterTest, PendingRowsSpinUnlessTheyAreOneSidedFiles)
{
    makeGutter();
    // The fixture's rows are hashed to content; a fresh comparison of unhashed items is not.
    for (const QString &path : {QStringLiteral("/same.txt"), QStringLiteral("/only-a.txt")}) {
        ASSERT_TRUE(cell(path));
        EXPECT_FALSE(cell(path)->isSpinning()) << path.toStdString();
        EXPECT_TRUE(cell(path)->toolTip().isEmpty());
    }
    const auto same = pair.row(QStringLiteral("/same.txt"));
    ASSERT_EQ(same->fileRepA()->granularity(), FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent);
    const auto unhashed = [](const QUrl &url) { return TSFileSystemItemRep::makeWithURL(url, {}, false, false); };
    const TSFolderScopeRowData unhashedPair(unhashed(pair.a.url(QStringLiteral("same.txt"))),
                                            unhashed(pair.b.url(QStringLiteral("same.txt"))), nullptr, nullptr);
    // Equally unhashed but without a B side: a lone file has no counterpart to be compared with,
    // so it must not spin.
    const TSFolderScopeRowData unhashedOneSided(unhashed(pair.a.url(QStringLiteral("only-a.txt"))), nullptr, nullptr,
                                                nullptr);
    // Granularity values are ordered. If these items were already hashed to content, the pending
    // check below would prove nothing.
    ASSERT_LT(unhashedPair.fileRepA()->granularity(), FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent);
    EXPECT_TRUE(TSFolderStagingGutterViewController::rowShowsPendingHashes(unhashedPair));
    EXPECT_FALSE(TSFolderStagingGutterViewController::rowShowsPendingHashes(unhashedOneSided));
    EXPECT_FALSE(TSFolderStagingGutterViewController::rowShowsPendingHashes(*same));
}

TEST_F(StagingGutterTest, OverlayOnlyWhileBothSidesAreStillRead)
{
    source.unfinishedImports = {0, 1};
    makeGutter();
    EXPECT_TRUE(gutter.isOverlayVisible());
    // One finished side is enough to remove the overlay; the reload makes the gutter look at the
    // imports again.
    source.unfinishedImports = {1};
    gutter.reloadData();
    EXPECT_FALSE(gutter.isOverlayVisible());
}

TEST_F(StagingGutterTest, TheGutterNeverTakesTheFocusAndScrollsWithTheSides)
{
    pair.a.makeFolder(QStringLiteral("many"));
    // Names run from 00 to 59 with a leading zero, so sorting by name keeps them in number order.
    for (int i = 0; i < 60; ++i)
        pair.a.writeFile(QStringLiteral("many/%1.txt").arg(i, 2, 10, QLatin1Char('0')), "x");
    // SetUp gave the source the rows of the first comparison, which lack the new files, so both
    // steps are repeated.
    pair.compare();
    source.rows = pair.rows;
    makeGutter();
    EXPECT_EQ(gutter.outlineView()->focusPolicy(), Qt::NoFocus);
    QTreeView *sideA = sides->side(0).outlineView();
    sideA->verticalScrollBar()->setValue(sideA->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(gutter.outlineView()->verticalScrollBar()->value(), sideA->verticalScrollBar()->value());
    // Equal scroll values do not prove that rows line up, so the row at the top edge must also
    // start at the same height.
    EXPECT_EQ(gutter.outlineView()->visualRect(gutter.outlineView()->indexAt(QPoint(1, 1))).top(),
              sideA->visualRect(sideA->indexAt(QPoint(1, 1))).top());
}

TEST(FolderStagingProgressPanel, ValuesAreClampedAndMissingTextsAreEmpty)
{
    TSFolderScopeStagingProgressViewController panel;
    // Each pair is the given and the shown value. The range is 0 to 100, and 42.5 keeps its
    // fraction.
    for (auto [given, shown] : {std::pair{-5.0, 0.0}, std::pair{250.0, 100.0}, std::pair{42.5, 42.5}}) {
        panel.setProgressValue(given);
        EXPECT_DOUBLE_EQ(panel.progressValue(), shown) << given;
    }
    panel.setFileNameString(QStringLiteral("notes.txt"));
    panel.setActionString(QStringLiteral("Copying"));
    EXPECT_EQ(panel.fileNameTextField()->text(), QStringLiteral("notes.txt"));
    EXPECT_EQ(panel.actionTextField()->text(), QStringLiteral("Copying"));
    // A null string must clear the earlier name. QString treats null and empty as equal, so either
    // passes here.
    panel.setFileNameString(QString());
    EXPECT_EQ(panel.fileNameTextField()->text(), QString());
    EXPECT_TRUE(panel.fileNameTextField()->text().isEmpty());
}
