/*
 * Checks the folder scope from its single rules up to the working view. Table tests pass literal
 * values to static functions for filters, titles, merge commands and error texts. The view tests
 * write two real folders, open them through the scope's data controller, then select, stage and
 * commit as a user would, looking at both the widgets and the files on disk. Asynchronous work is
 * handled by waiting for a condition, by a gate that holds a file operation, or by a timer the
 * test runs by hand. Preferences are shared by the process, so tests that write them also clear
 * them.
 */
#include "TSFolderScopeViewController.h"
#include "FolderComparisonTestSupport.h"
#include "FolderCopyTestSupport.h"
#include "FolderScopeFixture.h"
#include "GRNLFileManagerErrors.h"
#include "PLUserDefaults.h"
#include "TSFile.h"
#include "TSFolderABView.h"
#include "TSFolderABViewController.h"
#include "TSFolderFilterPlaceholderViewController.h"
#include "TSFolderFilterRules.h"
#include "TSFolderMergeCommands.h"
#include "TSFolderMergeErrors.h"
#include "TSFolderOutlineExpansion.h"
#include "TSFolderOutlineView.h"
#include "TSFolderScopeStagingProgressViewController.h"
#include "TSFolderStagingGutterViewController.h"
#include "TSFolderToolbarCopyControl.h"
#include "TSFolderToolbarCopyControlSegment.h"
#include "TSFolderToolbarViewController.h"
#include "TSFolderUpdateNote.h"
#include "TSFolderViewController.h"
#include "TSImageAdditions.h"
#include "TSLFolderConfirmationData.h"
#include "TSLFolderConfirmationSheetViewController.h"
#include "TSLPreviewPanel.h"
#include "TSLSymbolImage.h"
#include "TSMainMenuIdentifiers.h"
#include "TSOrigin.h"
#include "TSPlaceholderViewController.h"
#include "TSResource.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using Scope = TSFolderScopeViewController;

TEST(FolderScopeTables, FilterItemsToggleTheirBits)
{
    struct Case
    {
        TSFolderFilterType filter;
        qint64 tag;
        bool menu;
        TSFolderFilterType result;
    };
    // Menu tags 200, 201 and 202 toggle the bits 4, 8 and 2, while a toolbar tag is the bit
    // itself. So 14 with menu tag 200 becomes 10, and 10 with toolbar tag 4 becomes 14 again. Menu
    // tag 203 leaves the filter as it was.
    const Case cases[] = {
        {14, 200, true, 10}, {14, 201, true, 6}, {14, 202, true, 12}, {0, 200, true, 4}, {14, 203, true, 14},
        {14, 4, false, 10},  {10, 4, false, 14}, {14, 2, false, 12},  {14, 8, false, 6},
    };
    for (const Case &c : cases) {
        const TSFolderFilterType result = c.menu ? TSFolderFilterRules::filterTypeAfterMenuItem(c.filter, c.tag)
                                                 : TSFolderFilterRules::filterTypeAfterToolbarItem(c.filter, c.tag);
        EXPECT_EQ(result, c.result) << c.filter << " tag " << c.tag;
    }
}

TEST(FolderScopeTables, SubtitleCountsEachKindAndMarksHiddenOnes)
{
    // The counts are given as different, equal, unmatched and ignored. The ignored part is left
    // out when its count is 0, while the other three are listed even at 0.
    EXPECT_EQ(TSFolderFilterRules::subtitleForCounts({3, 5, 1, 0}, 14),
              QStringLiteral("3 Different, 5 Equal, 1 Unmatched"));
    // Filter 4 keeps only the bit for different items, so the other two kinds are marked as not
    // shown. Ignored items get no such mark, whatever the filter.
    EXPECT_EQ(TSFolderFilterRules::subtitleForCounts({3, 5, 1, 2}, 4),
              QStringLiteral("3 Different, 5 Equal (not shown), 1 Unmatched (not shown), 2 ignored"));
    EXPECT_EQ(TSFolderFilterRules::subtitleForCounts({0, 0, 0, 0}, 0),
              QStringLiteral("0 Different (not shown), 0 Equal (not shown), 0 Unmatched (not shown)"));
}

TEST(FolderScopeTables, ProgressLabels)
{
    struct Case
    {
        const char *name;
        std::optional<double> a;
        std::optional<double> b;
        bool importing;
        std::optional<double> difference;
        int operations;
        Scope::ProgressStatus expected;
    };
    // The sides' progress is averaged over those that report any: 0.5 and 0.3 give 40, but 0.25
    // alone gives 25, not 12.5. Two sides at 0 are raised to 0.01 so that the work counts as
    // begun. Once both are at 1 the difference takes over, and running operations without one give
    // a negative percentage, meaning indeterminate.
    const Case cases[] = {
        {"BothStartingAreRaised", 0.0, 0.0, true, std::nullopt, 0, {"Importing", 0.01}},
        {"MeanOfBoth", 0.5, 0.3, false, std::nullopt, 0, {"Processing", 40}},
        {"OneSide", 0.25, std::nullopt, true, std::nullopt, 0, {"Importing", 25}},
        {"NoSides", std::nullopt, std::nullopt, false, std::nullopt, 0, {"Processing", 0}},
        {"Diffing", 1.0, 1.0, false, 0.6, 0, {"Diffing", 60}},
        {"Done", 1.0, 1.0, false, 1.0, 0, {"Done", 100}},
        {"UpdatingIsIndeterminate", 1.0, 1.0, false, std::nullopt, 2, {"Updating", -100}},
    };
    for (const Case &c : cases) {
        const Scope::ProgressStatus status = Scope::progressStatus(c.a, c.b, c.importing, c.difference, c.operations);
        EXPECT_EQ(status.label, c.expected.label) << c.name;
        // The percentage comes from floating-point arithmetic such as 0.6 times 100, so it is
        // compared with a tolerance.
        EXPECT_NEAR(status.percentage, c.expected.percentage, 1e-9) << c.name;
    }
}

TEST(FolderScopeTables, PlaceholderNeedsRowsOnBothSidesAndNothingShown)
{
    // The first two arguments are the row counts of the two sides, the last whether the filters
    // leave nothing to show. All three must agree before the placeholder appears.
    EXPECT_TRUE(TSFolderFilterRules::filterPlaceholderShown(3, 2, true));
    EXPECT_FALSE(TSFolderFilterRules::filterPlaceholderShown(3, 0, true)) << "one side only";
    EXPECT_FALSE(TSFolderFilterRules::filterPlaceholderShown(3, 2, false));
}

TEST(FolderScopeTables, UpdateNoteShowsUntilDismissed)
{
    // A first argument of 1 shows the note even when the previous build is unknown, and 2 hides it
    // even for a build as old as 100. At 0 the previous build decides: 8589 still gets the note
    // and 8590 does not.
    EXPECT_TRUE(TSFolderUpdateNote::updateNoteShown(1, std::nullopt));
    EXPECT_TRUE(TSFolderUpdateNote::updateNoteShown(0, 8589));
    EXPECT_FALSE(TSFolderUpdateNote::updateNoteShown(0, 8590));
    EXPECT_FALSE(TSFolderUpdateNote::updateNoteShown(2, 100)) << "dismissed";
    EXPECT_FALSE(TSFolderUpdateNote::updateNoteShown(0, std::nullopt)) << "the previous build is not known";
}

TEST(FolderScopeTables, CommitTitlesFollowTheState)
{
    struct Case
    {
        TSFolderScopeCopying::CommitState state;
        const char *label;
        const char *control;
        bool active;
        bool enabled;
        const char *item;
        bool itemEnabled;
    };
    // A state lists, in order: cancelling, copying, the number of staged items, whether a
    // confirmation is asked, and the tools that made temporary copies of A and B. The ellipsis in
    // "Apply…" depends on the confirmation flag. Cancelling wins over copying, and a staged count
    // wins over the snapshot text, as the last case shows.
    const Case cases[] = {
        {{false, false, 0, true}, "Select items to copy", "Apply…", false, false, "Confirm and Apply…", false},
        {{false, false, 1, true}, "1 item to copy", "Apply…", true, true, "Confirm and Apply…", true},
        {{false, false, 7, false}, "7 items to copy", "Apply", true, true, "Apply Immediately", true},
        {{false, true, 0, true}, "Copying…", "Cancel", false, true, "Cancel Copying", true},
        {{true, true, 3, true}, "Cancelling", "Cancel", false, false, "Cancelling…", false},
        // A snapshot takes no copies: the bar says who made it.
        {{false, false, 0, true, "git difftool", "git difftool"},
         "This is a temporary copy made by git difftool",
         "Apply…",
         false,
         false,
         "Confirm and Apply…",
         false},
        {{false, false, 0, true, "Mercurial", ""},
         "A is a temporary copy made by Mercurial",
         "Apply…",
         false,
         false,
         "Confirm and Apply…",
         false},
        {{false, false, 2, true, "git difftool", ""},
         "2 items to copy",
         "Apply…",
         true,
         true,
         "Confirm and Apply…",
         true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TSFolderScopeCopying::commitLabelTitle(c.state), QString::fromUtf8(c.label));
        EXPECT_EQ(TSFolderScopeCopying::commitControlTitle(c.state), QString::fromUtf8(c.control)) << c.label;
        EXPECT_EQ(TSFolderScopeCopying::commitControlActive(c.state), c.active) << c.label;
        EXPECT_EQ(TSFolderScopeCopying::commitControlEnabled(c.state), c.enabled) << c.label;
        const TSFolderScopeCopying::MenuItemState item = TSFolderScopeCopying::startStopCopyingItem(c.state);
        EXPECT_EQ(item.title, QString::fromUtf8(c.item)) << c.label;
        EXPECT_EQ(item.enabled, c.itemEnabled) << c.label;
    }
    // The shortcut changes with the state as well: Escape while copying, Ctrl+Return when there is
    // something to start, and none once cancelling has begun.
    EXPECT_EQ(TSFolderScopeCopying::startStopCopyingItem({false, true, 0, true}).keyEquivalent,
              QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(TSFolderScopeCopying::startStopCopyingItem({false, false, 1, true}).keyEquivalent,
              QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Return)));
    EXPECT_TRUE(TSFolderScopeCopying::startStopCopyingItem({true, true, 1, true}).keyEquivalent.isEmpty());
}

TEST(FolderScopeTables, MergeItemsNeedAFreeSelectionThatAllowsThem)
{
    // The low bits 1 and 2 are the directions A to B and B to A, so 3 allows both. The bit 0x10
    // allows a copy and 0x20 a clone, which is why the clone commands are enabled for 0x233 but
    // not for 0x113.
    constexpr TSFolderMergeChoice FileBoth = 0x113;
    constexpr TSFolderMergeChoice FolderBoth = 0x233;
    struct Case
    {
        const char *action;
        TSFolderMergeChoice p;
        TSFolderMergeChoice c;
        bool contents;
        bool enabled;
    };
    // A current choice with the bit 0x10000 blocks choosing and resetting alike: 0x11 can be
    // reset, 0x10011 cannot. 0x10 has no direction, so there is nothing to reset. Resetting
    // everything depends only on there being contents, and an action the rules do not know stays
    // enabled.
    const Case cases[] = {
        {"chooseAMenuItemAction", FileBoth, 0, true, true},
        {"chooseAMenuItemAction", 0x112, 0, true, false},
        {"chooseAMenuItemAction", FileBoth, 0x10011, true, false},
        {"chooseBMenuItemAction", 0x112, 0, true, true},
        {"chooseCloneAMenuItemAction", FolderBoth, 0, true, true},
        {"chooseCloneAMenuItemAction", FileBoth, 0, true, false},
        {"chooseCloneBMenuItemAction", FolderBoth, 0, true, true},
        {"chooseNoneMenuItemAction", FileBoth, 0x11, true, true},
        {"chooseNoneMenuItemAction", FileBoth, 0x10, true, false},
        {"chooseNoneMenuItemAction", FileBoth, 0x10011, true, false},
        {"resetAllMenuItemAction", 0, 0, true, true},
        {"resetAllMenuItemAction", 0, 0, false, false},
        {"navigateAlternateSelectNextAction", 0, 0, true, false},
        {"jumpToLineAction", 0, 0, true, false},
        {"somethingElse", 0, 0, false, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TSFolderMergeCommands::mergeActionEnabled(c.action, c.p, c.c, c.contents), c.enabled)
            << c.action << std::hex << c.p;

    struct Segment
    {
        int index;
        bool alt;
        TSFolderMergeChoice p;
        TSFolderMergeChoice c;
        bool contents;
        bool enabled;
    };
    // Segment 1 needs the direction A to B and segment 3 needs B to A, so 0x111 enables the first
    // and not the second. Segment 2 needs a current choice to reset, but with alt it looks only at
    // whether there are contents, as the reset-all command does. Index 5 lies past the five
    // segments and is left enabled.
    const Segment segments[] = {
        {0, false, FileBoth, 0, true, true},        {0, false, 0x111, 0, true, false},
        {1, false, 0x111, 0, true, true},           {3, false, 0x111, 0, true, false},
        {2, false, FileBoth, 0, true, false},       {2, false, FileBoth, 0x12, true, true},
        {2, true, FileBoth, 0, true, true},         {2, true, FileBoth, 0x12, false, false},
        {4, false, FileBoth, 0x10013, true, false}, {5, false, 0, 0, false, true},
    };
    for (const Segment &s : segments)
        EXPECT_EQ(TSFolderMergeCommands::mergeSegmentEnabled(s.index, s.alt, s.p, s.c, s.contents), s.enabled)
            << s.index << " alt " << s.alt;
    // The tag gives the direction and alt turns a copy into a clone: 1001 gives 17 (0x11) or, with
    // alt, 33 (0x21), and 1003 gives 18 (0x12) or 34 (0x22).
    EXPECT_EQ(TSFolderMergeCommands::choiceForMergeSegment(1001, false), 17u);
    EXPECT_EQ(TSFolderMergeCommands::choiceForMergeSegment(1001, true), 33u);
    EXPECT_EQ(TSFolderMergeCommands::choiceForMergeSegment(1003, false), 18u);
    EXPECT_EQ(TSFolderMergeCommands::choiceForMergeSegment(1003, true), 34u);
}

TEST(FolderScopeTables, MergeSegmentsEnabledAfterACopyAndTheirArrows)
{
    struct Case
    {
        TSFolderMergeChoice p;
        std::optional<QSet<int>> indexes;
    };
    // An empty set and no value are different answers: 0 enables no segment, while 0x4 gives no
    // set at all. One direction enables its own two segments plus the middle one, and both
    // directions enable all five.
    const Case cases[] = {
        {0, QSet<int>()},
        {0x111, QSet<int>{0, 1, 2}},
        {0x112, QSet<int>{2, 3, 4}},
        {0x233, QSet<int>{0, 1, 2, 3, 4}},
        {0x4, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TSFolderMergeCommands::enabledMergeSegmentIndexes(c.p), c.indexes) << std::hex << c.p;
    // The arrow is filled for files alone. The bit 0x200 makes it an outline even when 0x100 is
    // set too, as in 0x311.
    EXPECT_EQ(TSFolderMergeCommands::copyArrowSymbol(1, 0x111), QStringLiteral("arrowtriangle.right.fill"))
        << "plain files";
    EXPECT_EQ(TSFolderMergeCommands::copyArrowSymbol(1, 0x311), QStringLiteral("arrowtriangle.right"))
        << "folders among them";
    EXPECT_EQ(TSFolderMergeCommands::copyArrowSymbol(2, 0x112), QStringLiteral("arrowtriangle.left.fill"));
    EXPECT_EQ(TSFolderMergeCommands::copyArrowSymbol(2, 0x212), QStringLiteral("arrowtriangle.left"));
    EXPECT_EQ(symbolNameForArrow(1, 32, 256), QStringLiteral("Folder/arrowtriangle.right.fill.and.outline"));
    // Symbols are passed around as plain names, so a wrong one would show up only as an empty
    // icon. Each name is therefore resolved to a real icon here.
    for (const QString &symbol :
         {TSFolderMergeCommands::copyArrowSymbol(1, 0x311), symbolNameForArrow(2, 32, 256), QStringLiteral("ellipsis"),
          QStringLiteral("xmark.circle.fill"), QStringLiteral("chevron.down.circle.fill")})
        EXPECT_FALSE(TSLSymbolImage::iconForSymbol(symbol).isNull()) << symbol.toStdString();
}

TEST(FolderToolbarTables, StatusTextsAndOverflowTitle)
{
    using Toolbar = TSFolderToolbarViewController;
    // The percentage appears only on request and with two decimals, so 0.4567 reads 45.67% and
    // 0.05 reads 5.00%. Negative progress is indeterminate and never gets a number, even when one
    // is asked for.
    EXPECT_EQ(Toolbar::statusText(QStringLiteral("Diffing"), 0.4567, false), QStringLiteral("Diffing…"));
    EXPECT_EQ(Toolbar::statusText(QStringLiteral("Diffing"), 0.4567, true), QStringLiteral("Diffing… (45.67%)"));
    EXPECT_EQ(Toolbar::statusText(QStringLiteral("Updating"), -1, true), QStringLiteral("Updating…"));
    EXPECT_EQ(Toolbar::statusText(QStringLiteral("Diffing"), 0.05, true), QStringLiteral("Diffing… (5.00%)"));
    EXPECT_EQ(Toolbar::statusToolTip(QStringLiteral("Importing"), 0.5), QStringLiteral("Importing (50.00%)"));
    EXPECT_EQ(Toolbar::statusToolTip(QStringLiteral("Updating"), -1), QStringLiteral("Updating…"));
    // When the copy control is active the overflow entry joins its title with the item count.
    // Otherwise the hint stands alone, because there is nothing to apply.
    EXPECT_EQ(Toolbar::overflowCopyTitle(QStringLiteral("Apply…"), QStringLiteral("3 items to copy"), true),
              QStringLiteral("Apply… (3 items to copy)"));
    EXPECT_EQ(Toolbar::overflowCopyTitle(QStringLiteral("Apply…"), QStringLiteral("Select items to copy"), false),
              QStringLiteral("Select items to copy"));

    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    using Segment = TSFolderToolbarCopyControlSegment;
    // QColor stores alpha in integer steps, so a value read back may differ slightly from the
    // constant.
    EXPECT_NEAR(Segment::lookFor(true, light).fill.alphaF(), Segment::ActiveFillAlpha, 1e-3);
    EXPECT_NEAR(Segment::lookFor(false, light).fill.alphaF(), Segment::InactiveFillAlpha, 1e-3);
    for (const QPalette &palette : {light, dark})
        EXPECT_EQ(Segment::lookFor(false, palette).text, palette.color(QPalette::Disabled, QPalette::WindowText))
            << "a disabled Apply looks like an enabled one";
}

TEST(FolderToolbarTables, StatusAreaShowsTheLatestRequestAtMostOnceIn300Ms)
{
    // The last argument of setProgressAt is the time in seconds. Passing it in lets the
    // five-second rule be tested without waiting, while the delay before the area changes still
    // runs in real time.
    TSFolderToolbarViewController toolbar;
    toolbar.view()->show();
    toolbar.setProgressAt(QStringLiteral("Importing"), 0, 100);
    EXPECT_FALSE(toolbar.hasPendingVisibilityChange()) << "a first 0 equals the starting progress";
    EXPECT_TRUE(toolbar.statusLabel()->isHidden());

    toolbar.setProgressAt(QStringLiteral("Importing"), 0.2, 100.0);
    // This request arrives within the delay of the one before and replaces it, so the spinner for
    // unknown progress appears and the bar of the 20% request never does.
    toolbar.setProgressAt(QStringLiteral("Updating"), -1, 100.1);
    EXPECT_TRUE(toolbar.hasPendingVisibilityChange());
    EXPECT_TRUE(toolbar.statusLabel()->isHidden()) << "nothing changes before the delay";
    waitUntil([&toolbar] { return !toolbar.hasPendingVisibilityChange(); });
    EXPECT_FALSE(toolbar.statusLabel()->isHidden());
    EXPECT_FALSE(toolbar.statusProgressSpinner()->isHidden());
    EXPECT_TRUE(toolbar.statusProgressBar()->isHidden()) << "the second request, indeterminate";
    EXPECT_EQ(toolbar.statusLabel()->text(), QStringLiteral("Updating…"));

    // The same status for more than five seconds gains its percentage, until the work ends.
    toolbar.setProgressAt(QStringLiteral("Diffing"), 0.25, 200);
    // 204 is four seconds after the status first appeared, which is too early for a percentage.
    // 206 is six seconds after and passes the limit.
    toolbar.setProgressAt(QStringLiteral("Diffing"), 0.5, 204);
    EXPECT_FALSE(toolbar.showsPercentage());
    toolbar.setProgressAt(QStringLiteral("Diffing"), 0.75, 206);
    EXPECT_TRUE(toolbar.showsPercentage());
    EXPECT_EQ(toolbar.progressString(), QStringLiteral("Diffing… (75.00%)"));
    waitUntil([&toolbar] { return !toolbar.hasPendingVisibilityChange(); });
    EXPECT_EQ(toolbar.statusProgressBar()->value(), 75);
    EXPECT_FALSE(toolbar.statusProgressBar()->isHidden());
    toolbar.setProgressAt(QStringLiteral("Done"), 1, 207);
    EXPECT_FALSE(toolbar.showsPercentage());
    // The end shows at once, without the delay: the bar never reads "Diffing…" once the work is done.
    EXPECT_FALSE(toolbar.hasPendingVisibilityChange());
    EXPECT_TRUE(toolbar.statusLabel()->isHidden());
    EXPECT_TRUE(toolbar.statusProgressSpinner()->isHidden());
    EXPECT_TRUE(toolbar.statusProgressBar()->isHidden());

    // Work that ends within the delay never shows the bar at all.
    toolbar.setProgressAt(QStringLiteral("Importing"), 0.3, 250);
    EXPECT_TRUE(toolbar.hasPendingVisibilityChange());
    toolbar.setProgressAt(QStringLiteral("Done"), 1, 250.1);
    EXPECT_FALSE(toolbar.hasPendingVisibilityChange()) << "the held-back start is dropped";
    // This waits longer than the 300 ms delay, so a start that was still held back would have
    // appeared by now.
    QTest::qWait(400);
    EXPECT_TRUE(toolbar.statusLabel()->isHidden());
    EXPECT_TRUE(toolbar.statusProgressBar()->isHidden());
    toolbar.setProgressAt(QStringLiteral("Diffing"), 0.1, 300);
    EXPECT_EQ(toolbar.progressString(), QStringLiteral("Diffing…")) << "the next run starts without a percentage";
}

TEST(FolderScopeTables, StageTexts)
{
    const char *texts[] = {"Analyzing", "Preparing Move to Trash", "Moving to Trash", "Preparing to Move",
                           "Moving",    "Preparing to Copy",       "Copying"};
    // Stages are numbered from 0 in the order of the texts. Stage 7 is one past the last and gives
    // an empty string.
    for (int stage = 0; stage < 7; ++stage)
        EXPECT_EQ(TSFolderScopeCopying::stringForMergeStage(stage), QString::fromLatin1(texts[stage]));
    EXPECT_TRUE(TSFolderScopeCopying::stringForMergeStage(7).isEmpty());
}

namespace {

// Returns the headline of the error as it would be presented, after the internal error has been
// turned into user wording.
QString errorDescription(const PLError &error)
{
    return TSFolderScopeCopying::presentableCopyError(error).localizedDescription();
}

// Returns the reason shown below the headline. If the presented error carries none, the missing
// entry converts to an empty string.
QString errorSuggestion(const PLError &error)
{
    return TSFolderScopeCopying::presentableCopyError(error)
        .userInfo()
        .value(QStringLiteral("NSLocalizedRecoverySuggestion"))
        .toString();
}

} // namespace

TEST(FolderScopeTables, CopyErrorTextsNameTheItemAndBothPlaces)
{
    FolderPairFixture pair;
    pair.a.makeFolder(QStringLiteral("docs"));
    pair.b.makeFolder(QStringLiteral("docs"));
    pair.a.writeFile(QStringLiteral("docs/notes.txt"), "a");
    pair.b.writeFile(QStringLiteral("docs/notes.txt"), "b");
    // Both files stand for the "docs" folders, not for the item being copied. That is why the
    // expected text names the places as root/docs and takes the item from the relative path.
    const auto from = TSFile::makeWithResource(
        TSResource::makeResource(pair.a.url(QStringLiteral("docs")), false, TSOrigin::FileOpen));
    const auto to = TSFile::makeWithResource(
        TSResource::makeResource(pair.b.url(QStringLiteral("docs")), false, TSOrigin::FileOpen));
    const PLError reason(PLError::POSIXDomain, 28,
                         {{PLError::LocalizedDescriptionKey, QStringLiteral("No space left on device")}});
    // This starts with every entry the wording can use. Later steps remove entries one at a time
    // to reach the fallbacks, so the order of the checks below matters.
    QVariantMap info{{TSFileMergeErrorRelativeFilePathKey, QStringLiteral("docs/notes.txt")},
                     {TSFileMergeErrorFileNameKey, QStringLiteral("notes.txt")},
                     {TSFileMergeErrorFromFileKey, QVariant::fromValue(from)},
                     {TSFileMergeErrorToFileKey, QVariant::fromValue(to)},
                     {TSFileMergeUnderlyingErrorsKey, QVariant::fromValue(QList<PLError>{reason})}};
    // The fixture roots have names that are known only at run time, so the expected text takes
    // them from the paths on disk.
    const QString folderA = QFileInfo(QString::fromLocal8Bit(pair.a.nativePath())).fileName();
    const QString folderB = QFileInfo(QString::fromLocal8Bit(pair.b.nativePath())).fileName();
    // A failure to move the old file to the Trash reads the same as a failure to copy, because to
    // the user both mean that the item was not copied.
    for (qint64 code : {TSFileMergeErrorCopyFailed, TSFileMergeErrorTrashFailed}) {
        const PLError error(TSFileMergeErrorDomain, code, info);
        EXPECT_EQ(errorDescription(error),
                  QStringLiteral("Tessellarium could not copy docs/notes.txt from %1/docs to %2/docs.")
                      .arg(folderA, folderB));
        EXPECT_EQ(errorSuggestion(error), QStringLiteral("No space left on device"));
    }
    // The file system's description names the hidden copy written in the
    // item's place and repeats the reason: only the reason is told, once, and
    // the item's path reads as the user knows it.
    const PLError denied(
        GRNLFileManagerErrorDomain, -5000,
        {{PLError::LocalizedDescriptionKey,
          QStringLiteral("Could not write “%1/docs/.app.tessellarium.partial-c680”: Permission denied.").arg(folderB)},
         {GRNLFileManagerFailureReasonKey, QStringLiteral("Permission denied.")}});
    QVariantMap deniedInfo = info;
    // The leading slash must not reach the message: "/docs/notes.txt" is expected to read
    // "docs/notes.txt".
    deniedInfo.insert(TSFileMergeErrorRelativeFilePathKey, QStringLiteral("/docs/notes.txt"));
    deniedInfo.insert(TSFileMergeUnderlyingErrorsKey, QVariant::fromValue(QList<PLError>{denied}));
    for (qint64 code : {TSFileMergeErrorCopyFailed, TSFileMergeErrorTrashFailed}) {
        const PLError error(TSFileMergeErrorDomain, code, deniedInfo);
        EXPECT_EQ(errorDescription(error),
                  QStringLiteral("Tessellarium could not copy docs/notes.txt from %1/docs to %2/docs.")
                      .arg(folderA, folderB));
        EXPECT_EQ(errorSuggestion(error), QStringLiteral("Permission denied."));
    }
    // Without the relative path the text falls back to the bare file name, now in quotation marks.
    info.remove(TSFileMergeErrorRelativeFilePathKey);
    EXPECT_TRUE(errorDescription(PLError(TSFileMergeErrorDomain, 5, info))
                    .startsWith(QStringLiteral("Tessellarium could not copy “notes.txt” from")));
    // Without a destination the sentence can no longer name both places, so it drops the item as
    // well and speaks of files in general.
    info.remove(TSFileMergeErrorToFileKey);
    EXPECT_EQ(errorDescription(PLError(TSFileMergeErrorDomain, 5, info)),
              QStringLiteral("Tessellarium could not copy files."));
    EXPECT_EQ(errorSuggestion(PLError(TSFileMergeErrorDomain, 2, {})), QStringLiteral("An unknown error occurred."));
    // The error's own description moves into the reason below the general headline, and "An
    // unknown error occurred." is used only when there is none.
    const PLError overlap(TSFileMergeErrorDomain, 2, {{PLError::LocalizedDescriptionKey, QStringLiteral("Busy.")}});
    EXPECT_EQ(errorDescription(overlap), QStringLiteral("Tessellarium could not copy files."));
    EXPECT_EQ(errorSuggestion(overlap), QStringLiteral("Busy."));
}

namespace {

// A folder scope shown in a window over two folders fed as the data observer would.
class FolderScopeViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A filter stored by an earlier test would hide rows here, so the preference is cleared
        // before the view is shown.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(Scope::FilterKey);
        files.setDocument(&document);
        scope.view()->resize(900, 500);
        scope.view()->show();
    }
    void TearDown() override
    {
        // The data controller lets go of the file list while all members still exist. They are
        // destroyed afterwards in reverse order, the scope first and the folders last.
        scope.dataController().setFileArrayController(nullptr);
        PLUserDefaults::standardUserDefaults().removeObjectForKey(Scope::FilterKey);
        PLUserDefaults::standardUserDefaults().removeObjectForKey(Scope::ShowCopyConfirmationKey);
    }

    // Writes one item of each kind: equal, different, and present in A only. The filter counts of
    // 1 each and the total of 3 in the tests come from here.
    void writeFolders()
    {
        pair.a.writeFile(QStringLiteral("same.txt"), "x");
        pair.b.writeFile(QStringLiteral("same.txt"), "x");
        pair.a.writeFile(QStringLiteral("changed.txt"), "new");
        pair.b.writeFile(QStringLiteral("changed.txt"), "old");
        pair.a.writeFile(QStringLiteral("only-a.txt"), "a");
    }
    void open() { openFolderPair(scope.dataController(), pair, files); }
    // Searches the unfiltered contents, so a row is found even when the filters hide it. Before
    // any contents have been loaded it searches an empty list.
    std::shared_ptr<TSFolderScopeRowData> row(const QString &path)
    {
        return findRow(scope.dataController().unfilteredContents().value_or(TSFolderScopeRowData::Rows()), path);
    }
    QByteArray pathB(const QString &name) const { return pair.b.nativePath(name); }
    // Whether side A's outline shows the folder at the top level open.
    bool expanded(const char *name)
    {
        return scope.detailViewController()->viewControllerA()->expansion().isOutlineViewExpandedForRowItem(
            row(QLatin1String("/") + QLatin1String(name)).get());
    }
    // Stages changed.txt from A to B and copies it without the sheet; the copy is held before its item goes to the
    // Trash.
    void startHeldCopy(FileOperationGate &gate, std::optional<bool> &reported)
    {
        PLUserDefaults::standardUserDefaults().setObject(false, Scope::ShowCopyConfirmationKey);
        writeFolders();
        open();
        scope.changeMergeChoice(0x11, {row(QStringLiteral("/changed.txt"))});
        // The callback keeps a reference to the caller's variable and writes to it when the copy
        // ends, so that variable must outlive the copy.
        scope.copying().confirmAndCommitFolderDiff([&reported](bool done) { reported = done; });
        // On return the copy is running but stopped at the gate, and changed.txt in B still has
        // its old contents.
        waitUntil([&gate] { return gate.reached(); });
    }

    FolderPairFixture pair;
    FolderTestDocument document;
    TSFileArrayController files;
    Scope scope{TSScopeViewControlling::TSFileSystemItemScopeIdentifier};
};

} // namespace

TEST_F(FolderScopeViewTest, FiltersHidingEverythingShowThePlaceholderWhoseResetKeepsTheDefault)
{
    writeFolders();
    open();
    EXPECT_EQ(scope.countOfUnfilteredDataMatchingFilterType(TSFolderFilterDifferent), 1u);
    EXPECT_EQ(scope.countOfUnfilteredDataMatchingFilterType(TSFolderFilterEqual), 1u);
    EXPECT_EQ(scope.countOfUnfilteredDataMatchingFilterType(TSFolderFilterUnmatched), 1u);
    EXPECT_FALSE(scope.isFilterPlaceholderShown());

    QAction different(QStringLiteral("Show Different Items"));
    TSSetMenuItemTag(&different, 200);
    QAction equal(QStringLiteral("Show Equal Items"));
    TSSetMenuItemTag(&equal, 201);
    QAction unmatched(QStringLiteral("Show Unmatched Items"));
    TSSetMenuItemTag(&unmatched, 202);
    // Each action toggles the bit for its tag, so the filter goes from 14 to 10, then 2, then 0.
    for (QAction *item : {&different, &equal, &unmatched})
        scope.filterAction(item);
    EXPECT_EQ(scope.dataController().filterType(), 0);
    EXPECT_EQ(PLUserDefaults::standardUserDefaults().integerForKey(Scope::FilterKey), 0) << "the filter action writes";
    scope.reloadData();
    ASSERT_TRUE(scope.isFilterPlaceholderShown());
    EXPECT_EQ(scope.filterPlaceholderViewController()->label()->text(),
              QStringLiteral("All 3 Items are hidden due to Filters"));

    // The reset changes only the filter in use. The stored preference stays at the 0 written by
    // the last filter action, so the two differ from here on.
    scope.filterPlaceholderViewController()->resetButtonAction();
    EXPECT_EQ(scope.dataController().filterType(), TSFolderFilterAll);
    EXPECT_EQ(PLUserDefaults::standardUserDefaults().integerForKey(Scope::FilterKey), 0) << "reset does not write";
    scope.reloadData();
    EXPECT_FALSE(scope.isFilterPlaceholderShown());
}

TEST_F(FolderScopeViewTest, RootsThatStagedCopiesWriteInto)
{
    EXPECT_TRUE(scope.rootURLsWithUncommittedChangesOnly(false).isEmpty()) << "no file list";
    writeFolders();
    open();
    // Without the restriction both roots are returned, whether or not anything is staged.
    EXPECT_EQ(scope.rootURLsWithUncommittedChangesOnly(false),
              (QList<QUrl>{files.selectionA()->displayURL(), files.selectionB()->displayURL()}));
    EXPECT_TRUE(scope.rootURLsWithUncommittedChangesOnly(true).isEmpty()) << "nothing staged";
    scope.changeMergeChoice(0x11, {row(QStringLiteral("/changed.txt"))});
    // A copy from A to B writes only into B, so only B's root has uncommitted changes. Staging one
    // the other way adds A, and the result lists A first although its copy was staged second.
    EXPECT_EQ(scope.rootURLsWithUncommittedChangesOnly(true), QList<QUrl>{files.selectionB()->displayURL()});
    scope.changeMergeChoice(0x12, {row(QStringLiteral("/same.txt"))});
    EXPECT_EQ(scope.rootURLsWithUncommittedChangesOnly(true),
              (QList<QUrl>{files.selectionA()->displayURL(), files.selectionB()->displayURL()}));
}

TEST_F(FolderScopeViewTest, ConfirmAndCommitReportsWhetherEveryCopyWasMade)
{
    writeFolders();
    open();
    std::optional<bool> reported;
    // With nothing staged the callback runs before the call returns and reports success, since no
    // copy was left undone.
    scope.copying().confirmAndCommitFolderDiff([&reported](bool done) { reported = done; });
    EXPECT_EQ(reported, true) << "nothing staged";

    scope.changeMergeChoice(0x11, {row(QStringLiteral("/changed.txt"))});
    int sheets = 0;
    // Stands in for the sheet and answers at once, so the test needs no window and can count how
    // often the question was asked.
    scope.copying().setConfirmationPresenter([&sheets](std::function<void(bool)> answer) {
        ++sheets;
        answer(false);
    });
    reported.reset();
    scope.copying().confirmAndCommitFolderDiff([&reported](bool done) { reported = done; });
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(reported, false) << "declined";
    EXPECT_EQ(scope.dataController().mergeChoiceCount(), 1u) << "the choice stays staged";

    scope.copying().setConfirmationPresenter([](std::function<void(bool)> answer) { answer(true); });
    // The earlier answer must be cleared, or the wait below would end at once on the old value.
    reported.reset();
    scope.copying().confirmAndCommitFolderDiff([&reported](bool done) { reported = done; });
    // Saying yes only starts the work. The copy is still running when the call returns, and the
    // gutter is disabled so that choices cannot be changed under it.
    EXPECT_TRUE(scope.isCopying());
    EXPECT_TRUE(scope.copying().stagingProgressViewController());
    EXPECT_FALSE(scope.detailViewController()->stagingGutterViewController()->isEnabled());
    waitUntil([&reported] { return reported.has_value(); });
    EXPECT_EQ(reported, true);
    EXPECT_EQ(fileContents(pathB(QStringLiteral("changed.txt"))), "new");
    // The progress panel may outlast the report, so its closing is waited for separately.
    waitUntil([this] { return !scope.copying().stagingProgressViewController(); });
}

TEST_F(FolderScopeViewTest, ACancelledCopyReportsNoAndClosingMidCopyOffersToStop)
{
    std::optional<bool> reported;
    // B's old file must go to the Trash before the new one takes its place, so holding that step
    // stops the copy before anything in B has changed.
    FileOperationGate gate(GRNLFileOperation::Trash);
    startHeldCopy(gate, reported);

    TSScopeCloseError refusal;
    EXPECT_FALSE(scope.canCloseWithError(&refusal));
    // Callers that only need the yes or no may pass no place for the error.
    EXPECT_FALSE(scope.canCloseWithError(nullptr));
    EXPECT_EQ(refusal.recoveryOptions, (QStringList{QStringLiteral("Stop Copying"), QStringLiteral("Continue")}));
    EXPECT_TRUE(refusal.description.startsWith(QStringLiteral("Tessellarium is still copying files.")));
    // The argument is the position in recoveryOptions: 1 continues the copy and 0 stops it.
    refusal.attemptRecovery(1);
    EXPECT_TRUE(scope.isCopying()) << "Continue";
    refusal.attemptRecovery(0);
    // The gate opens only after the stop was requested. Opened earlier, the copy could finish
    // first and report success.
    gate.release();
    waitUntil([&reported] { return reported.has_value(); });
    EXPECT_EQ(reported, false) << "a cancelled copy did not make the copies";
    EXPECT_EQ(fileContents(pathB(QStringLiteral("changed.txt"))), "old");
    EXPECT_TRUE(scope.canCloseWithError(nullptr));
}

TEST_F(FolderScopeViewTest, BottomToolbarFollowsStagingAndItsSegmentsStageAndReset)
{
    writeFolders();
    open();
    TSFolderToolbarViewController *toolbar = scope.bottomToolbarController();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(scope.containerView()->toolbarView(), toolbar->view());
    EXPECT_EQ(toolbar->commitStagedChoicesLabel()->text(), QStringLiteral("Select items to copy"));
    TSToolbarSegmentedControlSegment *apply = toolbar->commitStagedChoicesControl()->segmentAtIndex(0);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(toolbar->commitStagedChoicesControl()->active());

    TSToolbarSegmentedControl *merge = toolbar->mergeSegmentedControl();
    ASSERT_EQ(merge->numberOfSegments(), 5);
    QList<int> tags;
    for (int index = 0; index < 5; ++index)
        tags << merge->segmentAtIndex(index)->tag();
    // Tags are not positions: the reset segment in the middle has 1006, between 1001 for a copy to
    // B and 1003 for a copy to A.
    EXPECT_EQ(tags, (QList<int>{1000, 1001, 1006, 1003, 1004}));

    // Select the changed row in side A: the copy segments follow its possibility.
    TSFolderViewController *sideA = scope.detailViewController()->viewControllerA();
    // Reloads are normally delayed, so this one is forced. The rows must be in the outline before
    // they can be selected.
    scope.detailViewController()->reloadDataNow();
    sideA->setSelectedRowItems({row(QStringLiteral("/changed.txt"))});
    ASSERT_EQ(scope.detailViewController()->selectedRowItems().size(), 1);
    // Brings the segments' enabled state up to date now, so that the checks below do not read the
    // state from before the selection.
    merge->validateImmediately();
    EXPECT_TRUE(merge->segmentAtIndex(1)->isEnabled());
    EXPECT_TRUE(merge->segmentAtIndex(3)->isEnabled());
    EXPECT_FALSE(merge->segmentAtIndex(2)->isEnabled()) << "nothing to reset";

    merge->segmentAtIndex(1)->click();
    // The mask keeps only the low bits, which hold the direction, and 1 is A to B.
    EXPECT_EQ(scope.dataController().mergeChoiceForRowItem(row(QStringLiteral("/changed.txt")).get()) & 0xF, 1u);
    EXPECT_EQ(toolbar->commitStagedChoicesLabel()->text(), QStringLiteral("1 item to copy"));
    EXPECT_EQ(apply->label(), QStringLiteral("Apply…"));
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_TRUE(toolbar->commitStagedChoicesControl()->active());
    EXPECT_TRUE(merge->segmentAtIndex(2)->isEnabled());
    merge->segmentAtIndex(2)->click();
    EXPECT_EQ(scope.dataController().mergeChoiceCount(), 0u);
    EXPECT_EQ(toolbar->commitStagedChoicesLabel()->text(), QStringLiteral("Select items to copy"));

    // The copy button runs the staged copies; while they run the merge segments are off.
    PLUserDefaults::standardUserDefaults().setObject(false, Scope::ShowCopyConfirmationKey);
    // Segment 3 stages a copy from B to A. That is why A's file holds "old" at the end of the
    // test.
    merge->segmentAtIndex(3)->click();
    // With the confirmation turned off no sheet follows, so the title loses its ellipsis.
    EXPECT_EQ(apply->label(), QStringLiteral("Apply"));
    // The gate has to exist before the click, or the copy could pass the Trash step without being
    // held.
    FileOperationGate gate(GRNLFileOperation::Trash);
    apply->click();
    waitUntil([&gate] { return gate.reached(); });
    EXPECT_TRUE(scope.isCopying());
    EXPECT_EQ(toolbar->commitStagedChoicesLabel()->text(), QStringLiteral("Copying…"));
    EXPECT_EQ(apply->label(), QStringLiteral("Cancel"));
    merge->validateImmediately();
    for (int index = 0; index < 5; ++index)
        EXPECT_FALSE(merge->segmentAtIndex(index)->isEnabled()) << index;
    gate.release();
    // The copy ending and its panel closing are separate events, and the test waits for both
    // before it reads the file.
    waitUntil([this] { return !scope.isCopying() && !scope.copying().stagingProgressViewController(); });
    EXPECT_EQ(fileContents(pair.a.nativePath(QStringLiteral("changed.txt"))), "old");
}

TEST_F(FolderScopeViewTest, EscapeOnTheProgressPanelCancelsTheCopy)
{
    std::optional<bool> reported;
    FileOperationGate gate(GRNLFileOperation::Trash);
    startHeldCopy(gate, reported);
    ASSERT_TRUE(scope.copying().stagingProgressViewController());
    scope.view()->activateWindow();
    // Qt delivers key shortcuts only to the active window, so the key press has to wait until the
    // window really is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(scope.view()));
    QTest::keyClick(scope.view(), Qt::Key_Escape);
    // The cancel is visible at once, although the copy itself is still held at the gate. The
    // callback reports only after the release.
    EXPECT_TRUE(scope.copying().isCancelingCommit());
    EXPECT_EQ(scope.bottomToolbarController()->commitStagedChoicesLabel()->text(), QStringLiteral("Cancelling"));
    gate.release();
    waitUntil([&reported] { return reported.has_value(); });
    EXPECT_EQ(reported, false);
    EXPECT_EQ(fileContents(pathB(QStringLiteral("changed.txt"))), "old");
}

TEST_F(FolderScopeViewTest, PreviewShowsTheFocusedSidesFilesOfTheSelection)
{
    writeFolders();
    open();
    scope.detailViewController()->reloadDataNow();
    TSFolderViewController *sideA = scope.detailViewController()->viewControllerA();
    TSFolderViewController *sideB = scope.detailViewController()->viewControllerB();
    // The selection is mirrored to side B, but each side previews its own files, so the row that
    // exists only in A adds nothing to B's list.
    sideA->setSelectedRowItems({row(QStringLiteral("/changed.txt")), row(QStringLiteral("/only-a.txt"))});
    EXPECT_EQ(sideA->preview().items(),
              (QList<QUrl>{pair.a.url(QStringLiteral("changed.txt")), pair.a.url(QStringLiteral("only-a.txt"))}));
    EXPECT_EQ(sideB->preview().items(), QList<QUrl>{pair.b.url(QStringLiteral("changed.txt"))})
        << "B has no only-a.txt";

    sideA->outlineView()->setFocus();
    QTest::keyClick(sideA->outlineView(), Qt::Key_Space);
    // There is one panel for the whole program, so the two sides take turns supplying its items.
    TSLPreviewPanel *panel = TSLPreviewPanel::sharedPreviewPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->previewItems(), sideA->preview().items());
    sideA->setSelectedRowItems({row(QStringLiteral("/same.txt"))});
    EXPECT_EQ(panel->previewItems(), QList<QUrl>{pair.a.url(QStringLiteral("same.txt"))})
        << "the open panel follows the side that previews, not the mirrored one";
    // Clicking into side B: its window comes back to the front and B's outline takes the focus.
    scope.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(scope.view()));
    sideB->outlineView()->setFocus();
    EXPECT_EQ(panel->previewItems(), QList<QUrl>{pair.b.url(QStringLiteral("same.txt"))})
        << "taking the focus takes the panel";
    // The same call closes an open panel and opens a closed one. When opening, it uses the side
    // that has the focus, here B.
    scope.quickLookSelection(nullptr);
    EXPECT_FALSE(panel->isVisible()) << "Ctrl+Y toggles it shut";
    scope.quickLookSelection(nullptr);
    EXPECT_EQ(panel->previewItems(), QList<QUrl>{pair.b.url(QStringLiteral("same.txt"))})
        << "the focused side opens it";
    // The panel is shared and outlives this test, so it is hidden before the next one runs.
    panel->hide();
}

TEST_F(FolderScopeViewTest, SheetPreviewsFileRowsAndOpensFolderRowsWithSpace)
{
    pair.a.makeFolder(QStringLiteral("docs"));
    pair.a.writeFile(QStringLiteral("docs/notes.txt"), "notes");
    writeFolders();
    open();
    scope.changeMergeChoice(0x11, {row(QStringLiteral("/changed.txt")), row(QStringLiteral("/docs"))});
    // The sheet is built from a snapshot of the staged choices, so the staging has to come first.
    const TSLFolderConfirmationData data(scope.dataController().mergeChoicesSnapshot());
    std::unique_ptr<TSLFolderConfirmationSheetViewController> sheet(
        TSLFolderConfirmationSheetViewController::confirmationSheetWithConfirmationData(data, nullptr));
    sheet->show();
    QTreeWidget *list = sheet->outlineView();
    QTreeWidgetItem *header = list->topLevelItem(0);
    ASSERT_NE(header, nullptr);
    // Header rows start out open, so the first Space closes this one and the second opens it
    // again.
    list->setCurrentItem(header);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(header->isExpanded()) << "Space closes a header row";
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(header->isExpanded());

    QTreeWidgetItem *file = nullptr;
    // Searches the whole tree by name, because the file's position depends on how the sheet groups
    // its rows.
    for (QTreeWidgetItemIterator walk(list); *walk; ++walk) {
        if ((*walk)->text(0) == QStringLiteral("changed.txt"))
            file = *walk;
    }
    ASSERT_NE(file, nullptr);
    list->setCurrentItem(file);
    // The preview shows the file in A, which is the version about to be copied.
    EXPECT_EQ(sheet->previewItems(), QList<QUrl>{pair.a.url(QStringLiteral("changed.txt"))});
    QTest::keyClick(list, Qt::Key_Space);
    TSLPreviewPanel *panel = TSLPreviewPanel::sharedPreviewPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->previewItems(), sheet->previewItems());
    sheet->quickLookSelection();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(FolderScopeViewTest, AMissingSideShowsItsPlaceholder)
{
    TSFolderABViewController *detail = scope.detailViewController();
    ASSERT_NE(detail->placeholderViewControllerA(), nullptr);
    EXPECT_EQ(detail->placeholderViewControllerB()->placeholderViewControllerMode(),
              TSPlaceholderViewController::DropFilesHere);
    EXPECT_EQ(detail->placeholderViewControllerB()->textString(), QStringLiteral("Drag Folder(s) Here"));
    struct Case
    {
        int mode;
        bool placeholderA;
        bool placeholderB;
    };
    // Mode 0 puts the placeholder in A's place, mode 1 in B's, and mode 2 shows none because both
    // sides are there.
    for (const Case &c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
        detail->setPresentationMode(c.mode);
        EXPECT_EQ(detail->placeholderViewControllerA()->view()->isVisible(), c.placeholderA) << c.mode;
        EXPECT_EQ(detail->placeholderViewControllerB()->view()->isVisible(), c.placeholderB) << c.mode;
    }
}

TEST(FolderABTables, SidesShareTheWidthBesideTheGutterAndAGetsTheOddPoint)
{
    struct Case
    {
        int width;
        int gutter;
        bool sideB;
        TSFolderABView::SideWidths widths;
    };
    // The gutter is taken off first and the rest is halved: 801 less 40 is 761, which gives A 381
    // and B 380. Without side B, A takes the full 801 and no room is kept for the gutter. A width
    // no larger than the gutter leaves both sides at 0.
    for (const Case &c : {Case{801, 40, true, {381, 380}}, Case{800, 40, true, {380, 380}},
                          Case{801, 40, false, {801, 0}}, Case{801, 0, true, {401, 400}}, Case{40, 40, true, {0, 0}}}) {
        EXPECT_EQ(TSFolderABView::sideWidths(c.width, c.gutter, c.sideB), c.widths)
            << c.width << " with a gutter of " << c.gutter << (c.sideB ? "" : ", no side B");
    }
    TSFolderABView view;
    QWidget a, gutter, b;
    gutter.resize(40, 10);
    view.setContentViewA(&a);
    view.setGutterView(&gutter);
    view.setContentViewB(&b);
    view.resize(801, 300);
    view.layoutColumns();
    EXPECT_EQ(a.geometry(), QRect(0, 0, 381, 300));
    EXPECT_EQ(gutter.geometry(), QRect(381, 0, 40, 300));
    // B starts where the gutter ends, at 381 plus 40.
    EXPECT_EQ(b.geometry(), QRect(421, 0, 380, 300));
    // A QWidget deletes its children, and these three live on the stack, so they are taken back
    // before anything is destroyed.
    for (QWidget *child : {&a, &gutter, &b})
        child->setParent(nullptr);
}

TEST(FolderABViewController, APresentationModeBeforeTheFirstReloadOpensNoWindowOfItsOwnAndHoldsAfterIt)
{
    TSFolderABViewController detail;
    detail.view()->resize(600, 300);
    detail.setPresentationMode(1);
    // A widget that is shown without a parent becomes a window of its own. The mode was set before
    // the sides were placed, so neither may be visible yet.
    for (TSFolderViewController *side : {detail.viewControllerA(), detail.viewControllerB()})
        EXPECT_FALSE(side->view()->isVisible()) << "not shown as a window of its own";
    detail.view()->show();
    detail.reloadDataNow();
    EXPECT_TRUE(detail.viewControllerA()->view()->isVisible());
    EXPECT_FALSE(detail.viewControllerB()->view()->isVisible());
    EXPECT_TRUE(detail.placeholderViewControllerB()->view()->isVisible());
    EXPECT_FALSE(detail.stagingGutterViewController()->view()->isVisible());
    // After the first reload the side has been placed inside the detail view, so showing it no
    // longer opens a window.
    EXPECT_EQ(detail.viewControllerA()->view()->parentWidget(), detail.view());
}

namespace {

// Runs the coalesced reload when the test says so.
class HandRunReloadTimer : public TSFolderABViewController::ReloadTimer
{
public:
    // Keeps only the latest callback, as a restarted timer would, and records the delay without
    // waiting for it.
    void start(int milliseconds, std::function<void()> fire) override
    {
        ++starts;
        delay = milliseconds;
        pending = std::move(fire);
    }
    void stop() override { pending = nullptr; }
    bool isActive() const override { return pending != nullptr; }
    void run()
    {
        // The callback is taken out and the pending slot cleared before it runs. It may therefore
        // start the timer again without losing the new request, and the timer reads as inactive
        // while it runs. With nothing pending, this does nothing.
        auto fire = std::move(pending);
        pending = nullptr;
        if (fire)
            fire();
    }

    int starts = 0;
    int delay = 0;
    std::function<void()> pending;
};

} // namespace

TEST_F(FolderScopeViewTest, ReloadsComeTogetherIntoOneAfterTheLastRequest)
{
    TSFolderABViewController *detail = scope.detailViewController();
    auto timer = std::make_unique<HandRunReloadTimer>();
    // The detail controller takes ownership of the timer in the next call, so the test keeps a
    // plain pointer to go on driving it.
    HandRunReloadTimer *reloads = timer.get();
    detail->setReloadTimer(std::move(timer));
    writeFolders();
    open();
    // Runs a reload that opening the folders may have requested, so it is not counted with those
    // below.
    reloads->run();
    QSignalSpy layouts(&detail->outlineModel(), &QAbstractItemModel::layoutChanged);
    // What one reload tells the model's views (each side and the gutter reload).
    detail->reloadDataNow();
    // One reload may announce several layout changes, so the number is measured here instead of
    // being assumed to be 1.
    const qsizetype changesOfOneReload = layouts.count();
    ASSERT_GT(changesOfOneReload, 0);
    layouts.clear();
    const int startsBefore = reloads->starts;
    for (int request = 0; request < 3; ++request)
        detail->reloadData();
    // Three requests start the timer three times, but each start replaces the callback before it,
    // so a single run performs one reload.
    EXPECT_EQ(reloads->starts - startsBefore, 3) << "each request starts the delay again";
    EXPECT_EQ(reloads->delay, 200);
    EXPECT_EQ(layouts.count(), 0);
    EXPECT_TRUE(detail->hasPendingReload());
    reloads->run();
    EXPECT_EQ(layouts.count(), changesOfOneReload) << "one reload for the three requests";
    EXPECT_FALSE(detail->hasPendingReload());
}

TEST_F(FolderScopeViewTest, AReloadKeepsTheSelection)
{
    writeFolders();
    open();
    TSFolderABViewController *detail = scope.detailViewController();
    detail->reloadDataNow();
    detail->viewControllerA()->setSelectedRowItems({row(QStringLiteral("/only-a.txt"))});
    // The second reload is the one under test. The first only puts the rows in the outline so that
    // one can be selected.
    detail->reloadDataNow();
    ASSERT_EQ(detail->selectedRowItems().size(), 1);
    EXPECT_EQ(detail->selectedRowItems().first()->fileName(), QStringLiteral("only-a.txt"));
}

TEST_F(FolderScopeViewTest, FinishedContentsExpandAsRememberedAllWhileSearchingOrTheChangedOnes)
{
    for (FolderFixture *side : {&pair.a, &pair.b}) {
        side->makeFolder(QStringLiteral("changed"));
        side->makeFolder(QStringLiteral("same"));
        side->writeFile(QStringLiteral("same/y.txt"), "y");
    }
    pair.a.writeFile(QStringLiteral("changed/x.txt"), "new");
    pair.b.writeFile(QStringLiteral("changed/x.txt"), "old");
    open();
    TSFolderScopeDataController &data = scope.dataController();
    TSFolderABViewController *detail = scope.detailViewController();
    TSFolderViewController *sideA = detail->viewControllerA();
    auto &defaults = PLUserDefaults::standardUserDefaults();
    ASSERT_TRUE(data.finalizedContents());

    struct Case
    {
        const char *name;
        bool automaticallyExpandChanges;
        bool remembered;
        bool changedExpanded;
        bool sameExpanded;
    };
    // A remembered state wins over the setting: in the last case the setting is on, yet only
    // "same" opens because only that folder is in the state.
    const Case cases[] = {
        {"the changed folders, by the setting", true, false, true, false},
        {"nothing without the setting", false, false, false, false},
        {"the remembered state", true, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        detail->reloadDataNow();
        // The order matters: folders opened by the previous case are closed first and the state is
        // set afterwards, so the final reload starts from this case's setting and state alone.
        sideA->expansion().collapseAllItems();
        defaults.setObject(c.automaticallyExpandChanges, TSFolderABViewController::AutomaticallyExpandChangesKey);
        std::shared_ptr<TSFolderExpansionState> state;
        if (c.remembered) {
            state = std::make_shared<TSFolderExpansionState>();
            state->setExpanded(true, row(QStringLiteral("/same")).get());
        }
        data.setCurrentExpansionState(state);
        detail->reloadDataNow();
        EXPECT_EQ(expanded("changed"), c.changedExpanded);
        EXPECT_EQ(expanded("same"), c.sameExpanded);
    }

    sideA->expansion().collapseAllItems();
    data.setCurrentExpansionState(nullptr);
    data.setSearchFilterString(QStringLiteral(".txt"));
    // Filtering finishes later, so the test waits until the contents are final for the new search
    // text.
    waitUntil([&data] { return data.finalizedContents() && data.searchFilterString() == QStringLiteral(".txt"); });
    ASSERT_FALSE(data.currentExpansionState()) << "no state yet for this search";
    // The setting alone would open only the changed folder. With it on, the unchanged folder
    // opening too shows that the search takes precedence.
    defaults.setObject(true, TSFolderABViewController::AutomaticallyExpandChangesKey);
    detail->reloadDataNow();
    EXPECT_TRUE(expanded("changed"));
    EXPECT_TRUE(expanded("same")) << "a search shows every folder open";
    // TearDown does not clear this preference, so the test removes it itself.
    defaults.removeObjectForKey(TSFolderABViewController::AutomaticallyExpandChangesKey);
}

TEST_F(FolderScopeViewTest, ASearchTypedWhileChangedFoldersOpenShowsEveryFolderOpenAndRemembersNothingForIt)
{
    // "first" opens more rows than one slice does, so "then" waits for the next slice.
    for (FolderFixture *side : {&pair.a, &pair.b}) {
        side->makeFolder(QStringLiteral("first"));
        side->makeFolder(QStringLiteral("then"));
        side->makeFolder(QStringLiteral("same"));
        side->writeFile(QStringLiteral("same/x.txt"), "same");
        // Together with changed.dat this makes one row more than a slice holds, so opening "first"
        // uses up the whole first slice.
        for (qsizetype file = 0; file < TSFolderOutlineExpansion::ExpansionSliceRows; ++file)
            side->writeFile(QStringLiteral("first/%1.txt").arg(file), "same");
    }
    // The different contents make "first" a changed folder, while neither this name nor the
    // numbered files match the later search for x.txt.
    pair.a.writeFile(QStringLiteral("first/changed.dat"), "new");
    pair.b.writeFile(QStringLiteral("first/changed.dat"), "old");
    pair.a.writeFile(QStringLiteral("then/x.txt"), "new");
    pair.b.writeFile(QStringLiteral("then/x.txt"), "old");
    auto &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(true, TSFolderABViewController::AutomaticallyExpandChangesKey);
    open();
    TSFolderScopeDataController &data = scope.dataController();
    TSFolderABViewController *detail = scope.detailViewController();
    TSFolderViewController *sideA = detail->viewControllerA();
    ASSERT_TRUE(data.finalizedContents());
    // Closes what opening the folders expanded and drops any remembered state, so the next reload
    // goes by the setting and starts its slices afresh.
    sideA->expansion().collapseAllItems();
    data.setCurrentExpansionState(nullptr);
    detail->reloadDataNow();
    ASSERT_TRUE(expanded("first"));
    ASSERT_FALSE(expanded("then")) << "the test needs a slice still to come";

    // The search begins while "then" still waits for its slice, so the unfinished expansion of
    // changed folders meets the new contents.
    data.setSearchFilterString(QStringLiteral("x.txt"));
    // Final contents are not enough: the delayed reload that expands the folders must have run as
    // well.
    waitUntil([&] { return data.finalizedContents() && !detail->hasPendingReload(); });
    EXPECT_FALSE(data.currentExpansionState())
        << "the search shows every folder open, and that is not a choice to remember";
    EXPECT_TRUE(expanded("then"));
    EXPECT_TRUE(expanded("same")) << "a folder without changes opens too";
    // Only "then" and "same" hold an x.txt. "first" drops out, although it was open a moment ago.
    EXPECT_EQ(detail->outlineModel().rowCount(), 2) << "only the folders holding x.txt are shown";

    // Closing the search shows the changed folders open again.
    data.setSearchFilterString(QString());
    waitUntil([&] { return data.finalizedContents() && !detail->hasPendingReload(); });
    // "then" opens in a later slice, so it has to be waited for. Once it is open, "first" must be
    // open too, and "same", which only the search had opened, must be closed again.
    waitUntil([&] { return expanded("then"); });
    EXPECT_TRUE(expanded("first"));
    EXPECT_FALSE(expanded("same"));
    defaults.removeObjectForKey(TSFolderABViewController::AutomaticallyExpandChangesKey);
}
