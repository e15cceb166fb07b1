/*
 * Checks how the list of recent repositories is stored, ordered, merged, capped and shown, against
 * real git repositories on disk. The repositories are made once and shared by the cases, so a case
 * may add folders beside them but must leave the existing ones in place. The list lives in the
 * user defaults under one key, emptied before each case. Cases that seed a list write it before
 * constructing their manager, then compare both what the manager returns and what the defaults
 * hold.
 */
#include "TSLRecentGitRepositoryManager.h"
#include "PLUserDefaults.h"
#include "RepositoryBrowserTestSupport.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLRecentGitRepositories.h"
#include "TSLWelcomeRepositoriesViewController.h"
#include "TSRecordedAnalytics.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString recentsKey = TSLRecentGitRepositoryManager::RecentGitWorkingTreeURLsKey;

class TSLRecentGitRepositoryManagerTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        repositories = new RepositoryBrowserRepositories;
        // Twelve leaves r1 to r11 for the cap case, one more than the ten it allows at most, and
        // r0 for the worktree cases.
        for (int index = 0; index < 12; ++index)
            repositories->makeRepository(QStringLiteral("r%1").arg(index));
        // A new branch is needed because git refuses to check out the branch of r0 in a second
        // worktree.
        repositories->git("r0", {"worktree", "add", "-q", "-b", "side", repositories->path("r0-side")});
    }

    // Removes the list and limit an earlier case may have left, as the defaults outlive the
    // fixture object.
    void SetUp() override
    {
        defaults().setObject(QVariantList(), recentsKey);
        defaults().removeObjectForKey(QStringLiteral("NSRecentDocumentsLimit"));
    }

    // Runs after the case's local manager is gone, so hooks that captured it by reference must not
    // stay installed.
    void TearDown() override { TSLRecentGitRepositories::install({}, {}); }

    static PLUserDefaults &defaults() { return PLUserDefaults::standardUserDefaults(); }
    // The trailing slash is part of the stored form, and the cases compare these strings exactly.
    static QString folderURL(const QString &name)
    {
        return QUrl::fromLocalFile(repositories->path(name) + "/").toString();
    }
    static std::shared_ptr<TSLGitRepository> repository(const QString &name)
    {
        return TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(repositories->path(name)),
                                                                     false, false);
    }
    // Reads the defaults rather than a manager, so a case sees what was really written.
    static QStringList stored() { return defaults().objectForKey(recentsKey).toStringList(); }

    static RepositoryBrowserRepositories *repositories;
};

RepositoryBrowserRepositories *TSLRecentGitRepositoryManagerTest::repositories = nullptr;

TEST_F(TSLRecentGitRepositoryManagerTest, LoadingDropsDuplicatesAndMissingFoldersAndRewritesOnlyThen)
{
    // Of three entries only one survives: the second r1 is a duplicate and no folder was ever made
    // for "gone".
    defaults().setObject(QStringList{folderURL("r1"), folderURL("r1"), folderURL("gone")}, recentsKey);
    TSLRecentGitRepositoryManager cleaned;
    EXPECT_EQ(cleaned.recentRepositoryURLs(), QList<QUrl>{QUrl(folderURL("r1"))});
    EXPECT_EQ(stored(), QStringList{folderURL("r1")});

    // Nothing dropped: the stored strings stay as they were written.
    const QString unclean = QUrl::fromLocalFile(repositories->path("r2") + "/./").toString();
    defaults().setObject(QStringList{unclean}, recentsKey);
    TSLRecentGitRepositoryManager kept;
    // The "/./" is cleaned in the URL returned, while the stored text keeps it.
    EXPECT_EQ(kept.recentRepositoryURLs(), QList<QUrl>{QUrl(folderURL("r2"))});
    EXPECT_EQ(stored(), QStringList{unclean});
}

TEST_F(TSLRecentGitRepositoryManagerTest, TheListReportsItsNumberOfRepositoriesEachTimeItShows)
{
    TSLRecentGitRepositoryManager &shared = TSLRecentGitRepositoryManager::sharedManager();
    // The shared manager outlives the cases, so its list is cleared here and again at the end;
    // otherwise the count of 2 would depend on what ran before.
    shared.clearRecentRepositories();
    for (const char *name : {"r1", "r2"})
        shared.addToRecents(repository(name));
    TSRecordedAnalytics analytics;
    TSLWelcomeRepositoriesViewController page;
    // Two shows with a hide between them must give two reports, and the hide none.
    page.view()->show();
    page.view()->hide();
    page.view()->show();
    const QVariantMap shown{{QStringLiteral("Recent Repository Count"), quint64(2)}};
    EXPECT_EQ(analytics.propertiesOf(QStringLiteral("Repositories Shown")), QList<QVariantMap>({shown, shown}));
    shared.clearRecentRepositories();
}

TEST_F(TSLRecentGitRepositoryManagerTest, AddingPutsTheWorkingCopyFirstAndKeepsTheOthersInOrder)
{
    TSLRecentGitRepositoryManager manager;
    for (const char *name : {"r1", "r2", "r3"})
        manager.addToRecents(repository(name));
    EXPECT_EQ(stored(), (QStringList{folderURL("r3"), folderURL("r2"), folderURL("r1")}));

    // Adding a listed repository moves it: r3, r2, r1 becomes r1, r3, r2, with no second r1.
    manager.addToRecents(repository("r1"));
    EXPECT_EQ(stored(), (QStringList{folderURL("r1"), folderURL("r3"), folderURL("r2")}));

    // The first one again: no change is announced and nothing is stored.
    QSignalSpy changes(&manager, &TSLRecentGitRepositoryManager::recentRepositoriesChanged);
    // A marker the manager would not write itself: if adding stored anything, the marker would be
    // overwritten.
    defaults().setObject(QStringList{"untouched"}, recentsKey);
    manager.addToRecents(repository("r1"));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(stored(), QStringList{"untouched"});
}

// The two worktrees have different folder URLs, so comparing URLs alone would list both. From r5,
// r0 the list becomes r0-side, r5: the old entry goes and the new one comes first.
TEST_F(TSLRecentGitRepositoryManagerTest, AnotherWorktreeOfTheSameRepositoryTakesThePlaceOfTheListedOne)
{
    TSLRecentGitRepositoryManager manager;
    manager.addToRecents(repository("r0"));
    manager.addToRecents(repository("r5"));
    const std::shared_ptr<TSLGitRepository> side
        = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(repositories->path("r0-side")), false);
    ASSERT_TRUE(side);
    manager.addToRecents(side);
    EXPECT_EQ(stored(), (QStringList{folderURL("r0-side"), folderURL("r5")}));
}

TEST_F(TSLRecentGitRepositoryManagerTest, TheListIsCappedByTheRecentDocumentsMaximum)
{
    struct Case
    {
        std::optional<qint64> maximum;
        qsizetype expected;
    };
    // A limit of zero counts as no limit set: both it and the missing value give ten, while five
    // is taken as it stands.
    for (const Case &row : {Case{0, 10}, Case{5, 5}, Case{std::nullopt, 10}}) {
        // The trace shows -1 for the missing limit, to tell it from the row with zero.
        SCOPED_TRACE(row.maximum.value_or(-1));
        if (row.maximum)
            defaults().setObject(*row.maximum, QStringLiteral("NSRecentDocumentsLimit"));
        else
            defaults().removeObjectForKey(QStringLiteral("NSRecentDocumentsLimit"));
        defaults().setObject(QVariantList(), recentsKey);
        TSLRecentGitRepositoryManager manager;
        // Eleven additions exceed every expected size, so each row really cuts the list; r11,
        // added last, must survive at the front.
        for (int index = 1; index <= 11; ++index)
            manager.addToRecents(repository(QStringLiteral("r%1").arg(index)));
        EXPECT_EQ(manager.recentRepositoryURLs().size(), row.expected);
        EXPECT_EQ(manager.recentRepositoryURLs().first(), QUrl(folderURL("r11")));
    }
}

TEST_F(TSLRecentGitRepositoryManagerTest, TwoListedWorktreesOfOneRepositoryReadAsOneRepository)
{
    defaults().setObject(QStringList{folderURL("r0"), folderURL("r0-side"), folderURL("r4")}, recentsKey);
    TSLRecentGitRepositoryManager manager;
    const QList<std::shared_ptr<TSLGitRepository>> read = manager.recentRepositories();
    // Three stored folders give two repositories, as r0 and r0-side merge, which puts r4 at index
    // 1. The assertion stops the case before that index is read from a shorter list.
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(QDir(read.at(1)->workingCopyURL().toLocalFile()).absolutePath(), repositories->path("r4"));
    // A listed folder that is no longer a working copy stays listed but is not read.
    QDir().mkpath(repositories->path("plain"));
    defaults().setObject(QStringList{folderURL("plain"), folderURL("r4")}, recentsKey);
    TSLRecentGitRepositoryManager withPlain;
    EXPECT_EQ(withPlain.recentRepositories().size(), 1);
    EXPECT_EQ(withPlain.recentRepositoryURLs().size(), 2);
}

TEST_F(TSLRecentGitRepositoryManagerTest, RemovingAndClearing)
{
    TSLRecentGitRepositoryManager manager;
    manager.addToRecents(repository("r1"));
    manager.addToRecents(repository("r2"));
    manager.removeFromRecents(repository("r1"));
    EXPECT_EQ(stored(), QStringList{folderURL("r2")});
    manager.clearRecentRepositories();
    // Clearing stores an empty list rather than removing the key, so an absent value and a cleared
    // list stay distinct.
    EXPECT_TRUE(defaults().hasStoredValueForKey(recentsKey));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(manager.recentRepositories().isEmpty());
}

TEST_F(TSLRecentGitRepositoryManagerTest, ThePanelAddsTheEnclosingWorkingCopyOrSaysNoneWasAdded)
{
    TSLRecentGitRepositoryManager manager;
    TSLRecentGitRepositories::install([&manager](const auto &repository) { manager.addToRecents(repository); },
                                      [&manager] { return manager.recentRepositories(); });
    // The folder lies two levels below the root of r6, yet the root is what gets listed.
    QDir().mkpath(repositories->path("r6/deep/er"));
    EXPECT_TRUE(manager.addRecentRepositoryAtURL(QUrl::fromLocalFile(repositories->path("r6/deep/er")), nullptr));
    EXPECT_EQ(stored(), QStringList{folderURL("r6")});

    // This folder sits beside the repositories, not inside one, so the search upwards finds no
    // working copy.
    QDir().mkpath(repositories->path("outside"));
    EXPECT_FALSE(manager.addRecentRepositoryAtURL(QUrl::fromLocalFile(repositories->path("outside")), nullptr));
    auto *alert = qApp->findChild<QMessageBox *>(QString(), Qt::FindDirectChildrenOnly);
    // The call has returned with the alert still open, so it is found by object name among the
    // top-level widgets.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("TSLNoRepositoryAddedAlert"))
            alert = qobject_cast<QMessageBox *>(widget);
    }
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), TSLRecentGitRepositoryManager::NoRepositoryAddedTitle);
    EXPECT_EQ(alert->informativeText(), TSLRecentGitRepositoryManager::NoRepositoryAddedText);
    alert->close();
    // The failed attempt must leave the earlier entry as it was.
    EXPECT_EQ(stored(), QStringList{folderURL("r6")});
}

} // namespace
