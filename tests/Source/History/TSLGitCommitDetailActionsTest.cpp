/*
 * Checks the buttons of the commit details: which comparisons the open-changeset button offers,
 * which revisions each one opens, and how the spot switcher reports to its delegate. The tests
 * share one small git history and build a controller of their own, give it a commit or an entry,
 * call configureContent and then read the widgets. Nothing is really opened, because
 * CommitActionRecorder takes the place of both changeset openers and keeps the revisions it is
 * handed. The entries must be kept alive by the test while the controller shows them.
 */
#include "HistoryTestSupport.h"
#include "TGCDifftoolConfiguration.h"
#include "TSLComboButton.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitCommitDetailViewControllerFactory.h"
#include "TSLGitHistoryCellView.h"
#include "TSLGitHistoryTableEntry.h"
#include "TSLHistoryChangesetOpener.h"
#include "TSLSelectionSpotSwitcher.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// main: root → one → merge of side → head; side branches from one.
class CommitActionRepository
{
public:
    // The order of the steps makes the shape of the history. The side branch starts at "One
    // parent", and main gets no commit of its own before the merge.
    CommitActionRepository()
        : folder(QStringLiteral("actions"))
    {
        folder.write(QStringLiteral("a.txt"), "a\n");
        root = folder.commitAll(QStringLiteral("Root"));
        folder.write(QStringLiteral("a.txt"), "a2\n");
        one = folder.commitAll(QStringLiteral("One parent"));
        folder.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("side")});
        folder.write(QStringLiteral("b.txt"), "b\n");
        side = folder.commitAll(QStringLiteral("Side"));
        folder.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        // Main has not moved since side left it, so a plain merge would only fast-forward. With
        // --no-ff a merge commit with two parents is made.
        folder.git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("--no-ff"), QStringLiteral("-m"),
                    QStringLiteral("Merge side"), QStringLiteral("side")});
        head = folder.commitAll(QStringLiteral("Head"));
        // The repository opens only now, so it knows every commit made above.
        merge = folder.commit(head)->firstParentHash();
    }

    HistoryTestGitFolder folder;
    // The hashes come from commitAll, except merge, which is read back as head's first parent
    // because the merge is made by a plain git call.
    QString root, one, side, merge, head;
};

// Built on first use and never deleted, so the tests of this file share it and git runs only once.
// Tests must leave it as it is: a new commit would mean that head is no longer HEAD, and the
// expected menus depend on that.
CommitActionRepository &commitActionRepository()
{
    static auto *repository = new CommitActionRepository();
    return *repository;
}

// Records the changesets the details open and the spots they ask for.
class CommitActionRecorder : public TSLGitHistoryCellDelegate
{
public:
    // Both openers are set through static calls and outlive any controller. Their lambdas hold a
    // pointer to this recorder, so the recorder has to stay in place while something may be
    // opened.
    CommitActionRecorder()
    {
        TSLHistoryChangesetOpener::setOpener(
            [this](const TGCDifftoolConfiguration::Pointer &configuration, TSFileArrayControllerDocument *) {
                // A configuration without revisions is recorded as an empty list, so such an
                // opening still shows up in the count.
                opened.append(configuration->revisions().value_or(QStringList()));
            });
        // A commit's own items open through the commit.
        TSLGitCommit::setChangesetOpener(
            [this](const QUrl &, const QStringList &revisions) { opened.append(revisions); });
    }
    // Takes both lambdas away again, since they would otherwise point to a destroyed recorder in
    // the next test.
    ~CommitActionRecorder() override
    {
        TSLHistoryChangesetOpener::setOpener(nullptr);
        TSLGitCommit::setChangesetOpener(nullptr);
    }

    void showEntryInSelectionSpot(const std::shared_ptr<TSLGitHistoryTableEntry> &, quint64 spot) override
    {
        spots.append(spot);
    }
    bool entryLeftMouseDown(const std::shared_ptr<TSLGitHistoryTableEntry> &, QMouseEvent *) override { return false; }
    bool entryRightMouseDown(const std::shared_ptr<TSLGitHistoryTableEntry> &, QMouseEvent *) override { return false; }
    void cellOpenChangesetForHashes(TSLGitHistoryCellView *, const QStringList &) override { }

    // One list of revisions for each opening, in the order they happen, whichever of the two
    // openers was called.
    QList<QStringList> opened;
    QList<quint64> spots;
};

// "root", "one", "merge" or "head", else a full hash.
QString commitActionHash(const QString &name)
{
    // An unknown name comes back unchanged, which lets callers pass a full hash. "side" is not in
    // the table, so tests take that hash from the repository.
    const CommitActionRepository &repository = commitActionRepository();
    const QHash<QString, QString> hashes
        = {{"root", repository.root}, {"one", repository.one}, {"merge", repository.merge}, {"head", repository.head}};
    return hashes.value(name, name);
}

// Makes a history entry for a.txt at the given commit. The caller has to keep the returned
// pointer, because the controller does not keep the entry alive.
std::shared_ptr<TSLGitHistoryTableEntry> commitActionEntry(const QString &revision)
{
    const auto commit = commitActionRepository().folder.commit(commitActionHash(revision));
    return TSLGitHistoryTableEntry::entryWithHistoryItem(
        *TSLGitHistoryItem::withCommit(commit, QStringLiteral("a.txt"), QString(), 3));
}

// A button without a menu gives an empty list, which is how the expected rows write "no menu".
// Separators appear as "-" in those lists.
QStringList comboMenuTitles(TSLComboButton *button)
{
    return button->menu() ? historyMenuTitles(*button->menu()) : QStringList();
}

// One row of the table below: which commit is shown, which entry came before it, and what the
// button should then look like.
struct OpenChangesetCase
{
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    const char *revision;
    // The previous history entry's revision; none for a commit on its own.
    const char *previous;
    TSLComboButton::Style style;
    // True when a click should pop the menu up. When it is false, the test also performs the
    // click's action and checks what was opened.
    bool showsMenu;
    QStringList menuTitles;
};

class CommitDetailOpenChangesetTest : public testing::TestWithParam<OpenChangesetCase>
{
};

} // namespace

// Unified and menu-less when there is nothing to choose, split otherwise;
// a merge's click pops its menu up; the previous entry comes last, after a
// separator only when the commit's own items are two or more.
TEST_P(CommitDetailOpenChangesetTest, TheButtonOffersTheOtherSides)
{
    const OpenChangesetCase &row = GetParam();
    CommitActionRepository &repository = commitActionRepository();
    const QString hash = commitActionHash(QString::fromLatin1(row.revision));
    const HistoryTestWithoutAvatars withoutAvatars;
    // Declared before the controller and so destroyed after it, because the controller is given a
    // pointer to it as its delegate.
    CommitActionRecorder recorder;
    TSLGitCommitDetailViewController controller;
    controller.setDelegate(&recorder);
    // Entries are held weakly.
    std::shared_ptr<TSLGitHistoryTableEntry> previousEntry;
    if (row.previous) {
        previousEntry = commitActionEntry(QString::fromLatin1(row.previous));
        controller.setPreviousEntry(previousEntry);
        // The action does nothing here; what the menu's last item opens is read from the recorder.
        controller.setCompareWithPreviousAction([](QObject *) {});
    }
    const auto entry = commitActionEntry(QString::fromLatin1(row.revision));
    controller.setEntry(entry);
    controller.configureContent();
    TSLComboButton *button = controller.openChangesetButton();
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->comboButtonStyle(), row.style);
    EXPECT_EQ(controller.openChangesetButtonShowsMenu(), row.showsMenu);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Open Changeset with First Parent"));
    EXPECT_EQ(comboMenuTitles(button), row.menuTitles);
    if (!row.menuTitles.isEmpty()) {
        EXPECT_EQ(button->menu()->title(), QStringLiteral("Open Changeset"));
    }

    // A click opens the first parent against the commit, older first.
    if (!row.showsMenu) {
        controller.openChangesetAction(button);
        // For "one" this is root, so {root, one} is expected. The root commit has an empty first
        // parent, and then nothing may be opened.
        const QString parent = repository.folder.commit(hash)->firstParentHash();
        const QList<QStringList> expected
            = parent.isEmpty() ? QList<QStringList>() : QList<QStringList>{{parent, hash}};
        EXPECT_EQ(recorder.opened, expected);
    }
    if (row.previous) {
        QAction *item = button->menu()->actions().last();
        item->trigger();
        const QString previous = commitActionHash(QString::fromLatin1(row.previous));
        // Only the last opening is compared, since the click above has been recorded too. For head
        // after one, the list holds {merge, head} and then {one, head}.
        EXPECT_EQ(recorder.opened.last(), QStringList({previous, hash}));
        EXPECT_EQ(
            item->toolTip(),
            QStringLiteral("Open Changeset [%1] .. [%2]")
                .arg(repository.folder.commit(previous)->shortHash(), repository.folder.commit(hash)->shortHash()));
    }
}

// The head commit gets no "Compare with HEAD", which would compare it with itself; with one choice
// left it needs no menu. A previous entry makes two items, still without a separator, as only one
// of them is the commit's own. The function at the end names each test after its row, for example
// ".../head_with_previous".
INSTANTIATE_TEST_SUITE_P(
    Commits, CommitDetailOpenChangesetTest,
    testing::Values(
        OpenChangesetCase{
            "root", "root", nullptr, TSLComboButton::Split, false, {"Compare with Parent", "-", "Compare with HEAD"}},
        OpenChangesetCase{"one_parent",
                          "one",
                          nullptr,
                          TSLComboButton::Split,
                          false,
                          {"Compare with Parent", "-", "Compare with HEAD"}},
        OpenChangesetCase{"head", "head", nullptr, TSLComboButton::Unified, false, {}},
        OpenChangesetCase{"head_with_previous",
                          "head",
                          "one",
                          TSLComboButton::Split,
                          false,
                          {"Compare with Parent", "Compare with Previous History Entry"}},
        OpenChangesetCase{
            "one_parent_with_previous",
            "one",
            "root",
            TSLComboButton::Split,
            false,
            {"Compare with Parent", "-", "Compare with HEAD", "-", "Compare with Previous History Entry"}}),
    [](const testing::TestParamInfo<OpenChangesetCase> &info) { return std::string(info.param.name); });

// A merge has no single parent to prefer, so the menu names each parent by its short hash. The
// order is git's: first the commit that was merged into, then the side that was merged.
TEST(CommitDetailActions, AMergeCommitsButtonPopsUpOneItemPerParent)
{
    CommitActionRepository &repository = commitActionRepository();
    const HistoryTestWithoutAvatars withoutAvatars;
    CommitActionRecorder recorder;
    TSLGitCommitDetailViewController controller;
    // The controller holds its entry weakly.
    const auto entry = commitActionEntry(repository.merge);
    controller.setEntry(entry);
    controller.configureContent();
    TSLComboButton *button = controller.openChangesetButton();
    EXPECT_TRUE(controller.openChangesetButtonShowsMenu());
    EXPECT_EQ(button->comboButtonStyle(), TSLComboButton::Split);
    EXPECT_EQ(
        comboMenuTitles(button),
        QStringList(
            {QStringLiteral("Compare with Parent [%1]").arg(repository.folder.commit(repository.one)->shortHash()),
             QStringLiteral("Compare with Parent [%1]").arg(repository.folder.commit(repository.side)->shortHash()),
             "-", "Compare with HEAD"}));
    // The second parent's item opens the side against the merge.
    button->menu()->actions().at(1)->trigger();
    EXPECT_EQ(recorder.opened, QList<QStringList>({{repository.side, repository.merge}}));
}

// A root commit has no parent to open against: its button and its "Compare
// with Parent" item open nothing (no changeset of an empty revision, which
// git would refuse), while "Compare with HEAD" still opens.
TEST(CommitDetailActions, ARootCommitOpensOnlyAgainstHead)
{
    CommitActionRepository &repository = commitActionRepository();
    const HistoryTestWithoutAvatars withoutAvatars;
    CommitActionRecorder recorder;
    TSLGitCommitDetailViewController controller;
    const auto entry = commitActionEntry(QStringLiteral("root"));
    controller.setEntry(entry);
    controller.configureContent();
    TSLComboButton *button = controller.openChangesetButton();
    ASSERT_TRUE(button->menu());
    controller.openChangesetAction(button);
    button->menu()->actions().at(0)->trigger();
    // Both ways to compare with the parent, the button's action and the first menu item, have been
    // tried by now.
    EXPECT_TRUE(recorder.opened.isEmpty());
    // The separator takes index 1, so "Compare with HEAD" is at index 2. It passes the word HEAD
    // itself and not the hash of the commit there.
    button->menu()->actions().at(2)->trigger();
    EXPECT_EQ(recorder.opened, QList<QStringList>({{repository.root, QStringLiteral("HEAD")}}));
}

// Goes through three states with one controller, calling configureContent after each change: a
// commit with its actions, the same commit with the actions off, and no commit.
TEST(CommitDetailActions, TheButtonHidesWithoutACommitOrWhileCompareActionsAreOff)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    TSLGitCommitDetailViewController controller;
    controller.setCommit(commitActionRepository().folder.commit(commitActionRepository().head));
    controller.configureContent();
    EXPECT_FALSE(controller.openChangesetButton()->isHidden());
    controller.setShowCompareActions(false);
    controller.configureContent();
    EXPECT_TRUE(controller.openChangesetButton()->isHidden());
    // Turned on again so that only the missing commit can be the reason for the hidden stack.
    controller.setShowCompareActions(true);
    controller.setCommit(nullptr);
    controller.configureContent();
    EXPECT_TRUE(controller.buttonStack()->isHidden()) << "nothing shown, no actions";
}

// A commit on its own has no spot and no history settings; an entry has both.
TEST(CommitDetailActions, TheSwitcherShowsTheEntrysSpotAndAsksTheDelegate)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    CommitActionRecorder recorder;
    TSLGitCommitDetailViewController controller;
    controller.setCommit(commitActionRepository().folder.commit(commitActionRepository().head));
    controller.configureContent();
    EXPECT_TRUE(controller.showInStack()->isHidden());
    EXPECT_TRUE(controller.settingsButton()->isHidden());

    TSLGitCommitDetailViewControllerFactory::prepareDetailViewControllerForCommitMode(controller);
    controller.setCommit(nullptr);
    const auto entry = commitActionEntry(QStringLiteral("head"));
    entry->setSelectionSpot(2);
    controller.setEntry(entry);
    controller.configureContent();
    EXPECT_FALSE(controller.showInStack()->isHidden());
    EXPECT_FALSE(controller.settingsButton()->isHidden());
    // Spots count from 1 and segments from 0, so spot 2 is the segment with index 1.
    EXPECT_EQ(controller.switcher()->selectedSegment(), 1);

    // Without a delegate only the display changes.
    controller.detailViewSwitchTo(nullptr, 1);
    EXPECT_EQ(controller.switcher()->selectedSegment(), 0);
    // The recorder exists but is not yet the delegate, so the switch to spot 1 has not reached it.
    EXPECT_TRUE(recorder.spots.isEmpty());

    controller.setDelegate(&recorder);
    controller.detailViewSwitchTo(nullptr, 2);
    EXPECT_EQ(controller.switcher()->selectedSegment(), 1);
    EXPECT_TRUE(controller.keepPopoverOpen()) << "the list's reselection must not close the details";
    controller.switcher()->segmentButton(0)->click();
    // The 2 comes from the direct call and the 1 from the click on the first segment, index 0 plus
    // one. The earlier switch without a delegate is not made up for later.
    EXPECT_EQ(recorder.spots, QList<quint64>({2, 1}));
}
