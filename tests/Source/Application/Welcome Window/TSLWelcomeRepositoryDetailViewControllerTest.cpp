/*
 * Tests the repository detail page against a real Git repository built once for the suite, taking
 * the expected hashes from the git command itself. The history reaches the page asynchronously, so
 * tests that look at commits wait for the expected number of them first. makePage opens and shows
 * a page and also fills the fixture's entry, through which tests read or change the working-copy
 * counts. Row numbers in the tests follow one fixed layout: status header, working copy, commits
 * header, then the commits from row 3 on.
 */
#include "TSLWelcomeRepositoryDetailViewController.h"
#include "PLUserDefaults.h"
#include "RepositoryBrowserTestSupport.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLPopUpButton.h"
#include "TSLVimKeyTableView.h"
#include "TSLWelcomeCommitCellView.h"
#include "TSLWelcomeRepositoryDetailCells.h"
#include "TSRecordedAnalytics.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Page = TSLWelcomeRepositoryDetailViewController;

class TSLWelcomeRepositoryDetailViewControllerTest : public testing::Test
{
protected:
    // Runs once for the suite, and the tests below leave these files as they are, so the counts
    // they assert can rely on this state. More tracked, staged or untracked files here would
    // change the expected "3 changes" and the staged count of 1.
    static void SetUpTestSuite()
    {
        repositories = new RepositoryBrowserRepositories;
        // 300 commits are well above the 100 the page loads without a stored limit, so a page that
        // ignored its limit would show up at once.
        repositories->makeRepositoryWithCommits("history", 300);
        repositories->write("history/file1.txt", "edited\n");
        repositories->write("history/file2.txt", "staged\n");
        // Adding file2.txt alone leaves file1.txt unstaged, which gives one file of each kind: 3
        // changed files, of which 1 is staged.
        repositories->git("history", {"add", "file2.txt"});
        repositories->write("history/untracked.txt", "new\n");
        // The second worktree gives the worktree pop-up its two items. It gets a new branch of its
        // own, since Git does not check out one branch in two worktrees by default; "history"
        // itself stays on main.
        repositories->git("history", {"worktree", "add", "-q", "-b", "side", repositories->path("side")});
    }

    void SetUp() override
    {
        // Both keys live in defaults that outlast a single test. A limit of 25 or the select mode
        // stored by one test would otherwise change how the next page loads and searches.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(Page::RepositoryNumberOfCommitsInHistoryKey);
        PLUserDefaults::standardUserDefaults().removeObjectForKey(Page::RepositoryCommitSearchTypeKey);
    }

    // The caller owns the page, while the entry stays in the fixture, so a test can go on to watch
    // the same entry the page displays. Showing the view here counts as the first showing in the
    // analytics test.
    std::unique_ptr<Page> makePage()
    {
        const std::shared_ptr<TSLGitRepository> repository = TSLGitRepositoryCache::sharedCache().repositoryForURL(
            QUrl::fromLocalFile(repositories->path("history")), false, false);
        // EXPECT and not ASSERT, because a failing ASSERT does a plain return, which does not
        // compile in a function that returns a value.
        EXPECT_TRUE(repository);
        entry = TSLWelcomeRepositoriesEntry::entryForRepository(repository);
        auto page = std::make_unique<Page>(entry);
        page->view()->resize(900, 700);
        page->view()->show();
        return page;
    }

    // Keeps the order of the list, so comparing the result with git's output checks the sorting as
    // well as the content.
    static QStringList hashesOf(const QList<std::shared_ptr<TSLGitCommit>> &commits)
    {
        QStringList hashes;
        for (const auto &commit : commits)
            hashes.append(commit->commitHash());
        return hashes;
    }

    // Rows without a commit, such as the working copy, are left out. The result follows the order
    // of the selection model, so a caller expecting several hashes sorts both lists first.
    static QStringList selectedCommitHashes(const Page &page)
    {
        QStringList hashes;
        for (const QModelIndex &index : page.tableView()->selectionModel()->selectedRows()) {
            if (const auto entry = page.entryForRow(index.row()); entry && entry->commit())
                hashes.append(entry->commit()->commitHash());
        }
        return hashes;
    }

    // What "git log -i --grep" finds among the latest commits, newest first.
    static QStringList grepWithinLatest(int count, const QString &text)
    {
        // Two queries are needed because "-n" together with "--grep" limits the matches and not
        // the commits searched: with 100 it could return matches from beyond the latest 100.
        const QStringList latest
            = repositories->gitLine("history", {"log", "-n", QString::number(count), "--format=%H"}).split('\n');
        // If nothing matches, splitting the empty output gives a list with one empty string, which
        // equals no hash, so the result is still empty.
        const QStringList matching
            = repositories->gitLine("history", {"log", "-i", "--grep=" + text, "--format=%H"}).split('\n');
        QStringList found;
        for (const QString &hash : latest) {
            if (matching.contains(hash))
                found.append(hash);
        }
        return found;
    }

    static RepositoryBrowserRepositories *repositories;
    // Set by makePage, so it must not be used before that call.
    TSLWelcomeRepositoriesEntry::Pointer entry;
};

RepositoryBrowserRepositories *TSLWelcomeRepositoryDetailViewControllerTest::repositories = nullptr;

TEST_F(TSLWelcomeRepositoryDetailViewControllerTest, ShowsTheStatusAndTheLatestCommitsAsGitLogsThem)
{
    const std::unique_ptr<Page> page = makePage();
    // With no stored limit the page loads 100 commits. The size is awaited because the history is
    // not there yet when makePage returns.
    ASSERT_TRUE(waitUntil([&] { return page->commitHistory()->commitHistory().size() == 100; }));
    const QStringList expected = repositories->gitLine("history", {"log", "-n", "100", "--format=%H"}).split('\n');
    EXPECT_EQ(hashesOf(page->commitHistory()->commitHistory()), expected);

    const TSLWelcomeRepositoryDetailSnapshot &snapshot = page->dataSource()->snapshot();
    ASSERT_EQ(snapshot.sections.size(), 2);
    EXPECT_EQ(snapshot.sections.at(0).identifier, Page::CommonSection);
    EXPECT_EQ(snapshot.sections.at(1).identifier, Page::CommitsSection);
    EXPECT_EQ(snapshot.sections.at(1).items.size(), 100);
    // Status header, working-copy row, commits header and 100 commits make 103 rows. Commit number
    // n, counted from 0, is therefore at row n + 3, which the row numbers in the other tests
    // depend on.
    EXPECT_EQ(page->dataSource()->rowCount(), 1 + 1 + 1 + 100);

    auto *status = page->headerViewForSection(Page::CommonSection);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->primaryTitleField()->text(), "Current Status");
    EXPECT_EQ(status->secondaryTitleField()->text(), "in");
    // Two worktrees: a pop-up, the active one chosen.
    ASSERT_TRUE(page->worktreesPopUpButton());
    EXPECT_EQ(page->worktreesPopUpButton()->count(), 2);
    EXPECT_TRUE(page->worktreesPopUpButton()->isEnabled());
    // The page was opened on the folder that owns the repository, so the chosen worktree carries
    // the mark of the main one.
    EXPECT_TRUE(page->worktreesPopUpButton()->currentText().endsWith(" (Main)"));

    auto *commits = page->headerViewForSection(Page::CommitsSection);
    ASSERT_TRUE(commits);
    EXPECT_EQ(commits->primaryTitleField()->text(), "Latest 100 Commits");
    EXPECT_EQ(commits->secondaryTitleField()->text(), "on");
    ASSERT_TRUE(page->refsPopUpButton());
    EXPECT_EQ(page->refsPopUpButton()->text(), "main");

    // The working-copy row counts what git status counts: a modified, a staged and an untracked file.
    ASSERT_TRUE(waitUntil([&] { return entry->numberOfChangedFilesInWorkingCopy() == 3; }));
    auto *workingCopy = qobject_cast<TSLWelcomeWorkingCopyCellView *>(page->cellViewAtRow(1));
    ASSERT_TRUE(workingCopy);
    // The label gets a wait of its own, as the entry may have its count before the row shows it.
    EXPECT_TRUE(waitUntil([&] { return workingCopy->subtitleField()->text() == "3 changes"; }));
    auto *firstCommit = qobject_cast<TSLWelcomeCommitCellView *>(page->cellViewAtRow(3));
    ASSERT_TRUE(firstCommit);
    EXPECT_EQ(firstCommit->commit()->commitHash(), expected.first());
    // The number of files is also awaited, since it can arrive after the commit row itself has
    // been built.
    EXPECT_TRUE(waitUntil([&] { return firstCommit->filesLabel()->text() == "1"; }));
}

TEST_F(TSLWelcomeRepositoryDetailViewControllerTest, EachShowingReportsTheNumberOfRecentComparisons)
{
    // The recorder has to exist before the page, because makePage already shows the view and that
    // showing must be recorded.
    TSRecordedAnalytics analytics;
    const std::unique_ptr<Page> page = makePage();
    page->view()->hide();
    page->view()->show();
    const QVariantMap shown{{QStringLiteral("Recent Count"), QString::number(page->recentDocuments().size())}};
    // Exactly two reports are expected, one from makePage and one from the show after the hide,
    // both with the same count as no comparison is opened in between.
    EXPECT_EQ(analytics.propertiesOf(QStringLiteral("RepositoryDetail Shown")), QList<QVariantMap>({shown, shown}));
}

TEST_F(TSLWelcomeRepositoryDetailViewControllerTest, AStoredLimitSetsTheHistoryAndItsHeader)
{
    // Stored before the page is made, so its first load already runs with the limit.
    PLUserDefaults::standardUserDefaults().setObject(25, Page::RepositoryNumberOfCommitsInHistoryKey);
    const std::unique_ptr<Page> page = makePage();
    EXPECT_EQ(page->numberOfHistoryItemsToLoad(), 25);
    ASSERT_TRUE(waitUntil([&] { return page->commitHistory()->commitHistory().size() == 25; }));
    ASSERT_TRUE(page->headerViewForSection(Page::CommitsSection));
    EXPECT_EQ(page->headerViewForSection(Page::CommitsSection)->primaryTitleField()->text(), "Latest 25 Commits");
}

TEST_F(TSLWelcomeRepositoryDetailViewControllerTest, TheFilterAgreesWithGitLogGrepAndAMissShowsThePlaceholder)
{
    const std::unique_ptr<Page> page = makePage();
    ASSERT_TRUE(waitUntil([&] { return page->commitHistory()->commitHistory().size() == 100; }));
    // The odd capitals check that the filter ignores case, as the "-i" of the git query does. The
    // result is read without a wait, so the filter has to take effect within this call.
    page->setSearchString("fix CRASH");
    // Limited to 100 like the page, because the filter works on the loaded commits and not on all
    // 300.
    const QStringList grepped = grepWithinLatest(100, "fix crash");
    // Without this check two empty lists would compare as equal and the test would prove nothing.
    ASSERT_FALSE(grepped.isEmpty());
    EXPECT_EQ(hashesOf(page->commitHistory()->commitHistory()), grepped);
    EXPECT_EQ(page->dataSource()->snapshot().sectionWithIdentifier(Page::CommitsSection)->items.size(), grepped.size());

    // Not a hexadecimal word: hashes match the filter too.
    page->setSearchString("xyz");
    const auto *commits = page->dataSource()->snapshot().sectionWithIdentifier(Page::CommitsSection);
    // A miss does not leave the section empty: one placeholder entry stands in for the commits and
    // so takes row 3, where the first commit would be.
    ASSERT_EQ(commits->items.size(), 1);
    EXPECT_EQ(commits->items.first()->type(), TSLWelcomeRepositoryDetailEntry::NoCommitFound);
    auto *placeholder = qobject_cast<TSLWelcomeNoCommitFoundCellView *>(page->cellViewAtRow(3));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->textField()->text(), "No Commits Found");
    EXPECT_EQ(placeholder->secondaryTextField()->text(), "The filter **`xyz`** does not match any commits.");

    // An empty search brings back all 100 loaded commits at once, without another wait.
    page->setSearchString("");
    EXPECT_EQ(page->commitHistory()->commitHistory().size(), 100);
}

TEST_F(TSLWelcomeRepositoryDetailViewControllerTest, SelectModeSelectsTheMatchesAndSwitchingClearsTheSearch)
{
    const std::unique_ptr<Page> page = makePage();
    ASSERT_TRUE(waitUntil([&] { return page->commitHistory()->commitHistory().size() == 100; }));
    // Entered while the page still filters, so that the switch of mode has a search to clear and a
    // shortened list to restore.
    page->setSearchString("fix crash");
    page->setSearchType(1);
    // The mode is stored as well as applied, which is why SetUp removes this key.
    EXPECT_EQ(PLUserDefaults::standardUserDefaults().integerForKey(Page::RepositoryCommitSearchTypeKey), 1);
    EXPECT_TRUE(page->searchString().isEmpty());
    EXPECT_EQ(page->commitHistory()->commitHistory().size(), 100);

    page->setSearchString("fix crash");
    QStringList expected = grepWithinLatest(100, "fix crash");
    QStringList selected = selectedCommitHashes(*page);
    // Selected rows come in no promised order, so both lists are sorted. Joining them into plain
    // strings makes a failure print readable hashes.
    expected.sort();
    selected.sort();
    EXPECT_EQ(selected.join(' ').toStdString(), expected.join(' ').toStdString());
    // The list itself stays whole.
    EXPECT_EQ(page->commitHistory()->commitHistory().size(), 100);

    // A search without matches must also drop the selection left by the previous one.
    page->setSearchString("no such words");
    EXPECT_TRUE(page->tableView()->selectionModel()->selectedRows().isEmpty());
}

TEST_F(TSLWelcomeRepositoryDetailViewControllerTest, ARebuildKeepsTheSelectedRowAndItsView)
{
    const std::unique_ptr<Page> page = makePage();
    ASSERT_TRUE(waitUntil([&] { return page->commitHistory()->commitHistory().size() == 100; }));
    const QString hash = page->commitHistory()->commitHistory().at(2)->commitHash();
    // Row 5 is the commit at index 2, after the three rows above the commits.
    page->tableView()->selectRowAlone(5);
    QWidget *viewBefore = page->tableView()->indexWidget(page->dataSource()->index(5, 0));
    ASSERT_TRUE(viewBefore);
    // The filter rebuilds the list, and the selected commit has to match it, or it would have no
    // row left to keep selected.
    page->setSearchString("Change");
    // Still selected at its new place, with the same row view.
    const QStringList selected = selectedCommitHashes(*page);
    ASSERT_EQ(selected, QStringList{hash});
    // Read again rather than taken as 5, because commits filtered out above it move the row up.
    const int row = page->tableView()->selectedRow();
    EXPECT_EQ(page->tableView()->indexWidget(page->dataSource()->index(row, 0)), viewBefore);
    // Header rows are never selectable.
    EXPECT_FALSE(page->dataSource()->flags(page->dataSource()->index(0, 0)) & Qt::ItemIsSelectable);
}

} // namespace

namespace {

// Flattens a menu into strings that compare in one step: a separator becomes "-" and a disabled
// item gets " (off)", so a wrong enabled state fails like a wrong title.
QStringList detailMenuRows(const QMenu &menu)
{
    QStringList rows;
    for (QAction *item : menu.actions())
        rows.append(item->isSeparator() ? QStringLiteral("-") : item->text() + (item->isEnabled() ? "" : " (off)"));
    return rows;
}

} // namespace

TEST_F(TSLWelcomeRepositoryDetailViewControllerTest, EachKindOfRowHasItsContextMenu)
{
    const std::unique_ptr<Page> page = makePage();
    ASSERT_TRUE(waitUntil([&] { return page->commitHistory()->commitHistory().size() == 100; }));
    // One unstaged, one staged and one untracked file.
    ASSERT_TRUE(waitUntil([&] { return entry->numberOfStagedFilesInWorkingCopy() == 1; }));
    // One menu serves all the cases. menuNeedsUpdate replaces its contents, so actions taken from
    // it must not be used after the next call.
    QMenu menu;

    // The empty area offers the way back, which the navigation takes.
    page->menuNeedsUpdate(&menu, -1);
    EXPECT_EQ(detailMenuRows(menu), QStringList{"Back to Repositories"});
    // The spy must be connected before the action is triggered, or it would miss the signal.
    QSignalSpy back(page.get(), &Page::popDetailViewControllerRequested);
    menu.actions().first()->trigger();
    EXPECT_EQ(back.count(), 1);
    // A header row: nothing.
    page->menuNeedsUpdate(&menu, 0);
    EXPECT_TRUE(menu.isEmpty());

    // The working copy: a disabled heading, the live changes, the three comparisons by their counts.
    page->menuNeedsUpdate(&menu, 1);
    const QStringList rows = detailMenuRows(menu);
    ASSERT_GE(rows.size(), 6);
    EXPECT_EQ(rows.mid(0, 6),
              (QStringList{"Open Changes in the current Working Copy (off)", "Live Working Copy Changes",
                           "All Current Changes", "Current Unstaged Changes", "Current Staged Changes", "-"}));
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const QString &row) { return row.startsWith("Open in "); }))
        << "the folder's own entries follow";
    // The staged count was 1 until now, so the item was enabled. Setting it to 0 on the entry and
    // filling the menu again shows that the state comes from the current count.
    entry->setNumberOfStagedFilesInWorkingCopy(0);
    page->menuNeedsUpdate(&menu, 1);
    EXPECT_EQ(detailMenuRows(menu).at(4), "Current Staged Changes (off)");

    // A commit while another is selected: compare with it first, then its changesets and its details.
    page->tableView()->selectRowAlone(4);
    page->menuNeedsUpdate(&menu, 3);
    const QStringList commitRows = detailMenuRows(menu);
    EXPECT_EQ(commitRows.first(), "Compare with Selected Commit");
    EXPECT_TRUE(commitRows.contains("Commit Details…"));
    QAction *details = nullptr;
    for (QAction *item : menu.actions()) {
        if (item->text() == "Commit Details…")
            details = item;
    }
    ASSERT_TRUE(details);
    // The hash is taken from row 3 while row 4 is selected, so the tooltip proves that the menu
    // describes the clicked commit and not the selected one.
    const QString shortHash = page->entryForRow(3)->commit()->shortHash();
    EXPECT_EQ(details->toolTip(), "Show Details for commit [" + shortHash + "]");
    // The clicked commit itself selected: no comparison with it.
    page->tableView()->selectRowAlone(3);
    page->menuNeedsUpdate(&menu, 3);
    EXPECT_NE(detailMenuRows(menu).first(), "Compare with Selected Commit");
}
