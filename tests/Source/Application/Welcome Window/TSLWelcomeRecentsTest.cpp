/*
 * Checks the recents page from its pure helpers to the stored list. Most tests call static
 * functions for row kinds, row outlines, duplicates, relative dates and menu contents, with
 * entries built in memory by one helper. The last test instead writes entries to the user
 * defaults, reads them back through a second defaults object and then lets the shared manager load
 * them. Preferences, the default locale and the configuration reader are global, so tests that
 * change them set them again before they end.
 */
#include "TSLWelcomeRecentsViewController.h"

#include "PLUserDefaults.h"
#include "TGCDifftoolConfiguration.h"
#include "TSComparisonDocument.h"
#include "TSLPreferenceKeys.h"
#include "TSLRecentDocument.h"
#include "TSLRecentDocumentsManager.h"
#include "TSLWelcomeRecentsCellView.h"
#include "TSLWelcomeRecentsRowView.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Page = TSLWelcomeRecentsViewController;

// The entry has no restorable state; tests that need one add it afterwards. A paths hash of 0 is
// the default and doesn't make two entries duplicates.
TSLRecentDocument::Pointer recentsTestEntry(quint64 type, const QString &guid, quint64 pathsHash = 0)
{
    auto entry = std::make_shared<TSLRecentDocument>();
    entry->documentType = type;
    entry->guid = guid;
    entry->displayName = guid;
    entry->resourcePathsHash = pathsHash;
    entry->date = QDateTime::currentDateTime();
    return entry;
}

// Writes a separator as "-", so that one list comparison covers the titles, their order and the
// place of the line. A null entry is allowed and gives the menu for a click on no entry.
QStringList recentsMenuTitles(const TSLRecentDocument *entry)
{
    QStringList titles;
    for (const Page::MenuItem &item : Page::contextMenuItems(entry))
        titles.append(item.action == Page::MenuAction::Separator ? QStringLiteral("-") : item.title);
    return titles;
}

} // namespace

TEST(TSLWelcomeRecentsTest, RowKindsByPlaceInTheGroup)
{
    using Row = TSLWelcomeRecentsRowView;
    // A single row is its own kind, not first and last at once. Middle appears from three rows on,
    // and four rows show that it repeats.
    const struct
    {
        int count;
        QList<int> kinds;
    } rows[] = {{1, {Row::Only}},
                {2, {Row::First, Row::Last}},
                {3, {Row::First, Row::Middle, Row::Last}},
                {4, {Row::First, Row::Middle, Row::Middle, Row::Last}}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.count);
        QList<int> kinds;
        for (int index = 0; index < row.count; ++index)
            kinds.append(Page::rowKindForRow(index, row.count));
        EXPECT_EQ(kinds, row.kinds);
    }
}

TEST(TSLWelcomeRecentsTest, RowOutlinesRoundTheirKindsCorners)
{
    using Row = TSLWelcomeRecentsRowView;
    // With a circular corner of radius r, the point (0.6, 0.8) falls outside once r exceeds about
    // 2.4. At r = 5 it lies about 6.1 from the corner's centre at (5, 5). The lower point mirrors
    // it, 40 - 0.8 = 39.2.
    const QRectF rect(0, 0, 200, 40);
    // A point just inside each corner: only a rounded corner leaves it out.
    const QPointF topLeft(0.6, 0.8);
    const QPointF bottomLeft(0.6, 39.2);
    const struct
    {
        int kind;
        bool topRound;
        bool bottomRound;
    } rows[]
        = {{Row::First, true, false}, {Row::Middle, false, false}, {Row::Last, false, true}, {Row::Only, true, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.kind);
        const QPainterPath path = Row::pathForRect(rect, row.kind);
        EXPECT_EQ(path.contains(topLeft), !row.topRound);
        EXPECT_EQ(path.contains(bottomLeft), !row.bottomRound);
        // The centre must be inside for each kind. Without this check an empty path would pass as
        // a row with both ends rounded.
        EXPECT_TRUE(path.contains(QPointF(100, 20)));
    }
}

// The first of two duplicates stays, in its place. The same guid counts only with the same type,
// so the image entry survives. The changesets have different guids but share hash 7, so the second
// is dropped. Entries a and other both have hash 0 and are both kept.
TEST(TSLWelcomeRecentsTest, DuplicatesAreDroppedByEqualityAndHash)
{
    const auto a = recentsTestEntry(1, QStringLiteral("guid-1"));
    const auto sameGuid = recentsTestEntry(1, QStringLiteral("guid-1"));
    const auto imageSameGuid = recentsTestEntry(2, QStringLiteral("guid-1"));
    const auto changeset = recentsTestEntry(4, QStringLiteral("guid-2"), 7);
    const auto sameChangeset = recentsTestEntry(4, QStringLiteral("guid-3"), 7);
    const auto other = recentsTestEntry(1, QStringLiteral("guid-4"));
    const TSLRecentDocumentsManager::List unique
        = Page::uniqueRecentDocuments({a, sameGuid, imageSameGuid, changeset, sameChangeset, other});
    EXPECT_EQ(unique, TSLRecentDocumentsManager::List({a, imageSameGuid, changeset, other}));
}

TEST(TSLWelcomeRecentsTest, RelativeTimeBoundaries)
{
    // The expected texts are English, so the locale can't be left to the machine running the test.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // One moment serves as both the base of the dates and the reference, so 59 and 60 seconds stay
    // exactly on their sides of the boundary however long the test runs.
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        const char *name;
        qint64 secondsAgo;
        QString text;
    } rows[] = {{"now", 0, QStringLiteral("Just now")},
                {"59 s", 59, QStringLiteral("Just now")},
                {"60 s", 60, QStringLiteral("1 minute ago")},
                {"61 s", 61, QStringLiteral("1 minute ago")},
                {"future", -3600, QStringLiteral("Just now")},
                {"two hours", 2 * 3600, QStringLiteral("2 hours ago")},
                {"a day", 24 * 3600 + 5, QStringLiteral("Yesterday")},
                {"three weeks", 21 * 24 * 3600, QStringLiteral("3 weeks ago")}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Seconds are subtracted, so the future row's -3600 gives a date one hour ahead, which
        // reads "Just now" instead of a negative time.
        EXPECT_EQ(TSLWelcomeRecentsCellView::dateTextForDate(now.addSecs(-row.secondsAgo), now), row.text);
    }
    QLocale::setDefault(QLocale::c());
}

TEST(TSLWelcomeRecentsTest, MenuContentsForPlainAndGitEntries)
{
    // The second menu title depends on this preference, so it is fixed before any menu is built.
    PLUserDefaults::standardUserDefaults().setObject(false, KeepWelcomeWindowOpenKey);
    const QUrl workingCopy = QUrl::fromLocalFile(QStringLiteral("/tmp/repository"));
    const auto range = [] {
        return TGCDifftoolConfiguration::TokenList{
            {TSLGitRevisionToken::Commit, QStringLiteral("1111111111")},
            {TSLGitRevisionToken::RevisionSequenceOperator, QStringLiteral("..")},
            {TSLGitRevisionToken::Commit, QStringLiteral("2222222222")}};
    };
    // Revisions come from the entry's state, but the tokens are the same two commits for each
    // entry. That is how an entry can hold one revision while its tokens name two sides. Both
    // captures are copies, so the reader doesn't depend on the locals.
    TSLRecentDocument::setDifftoolConfigurationReader([workingCopy, range](const QVariantMap &state) {
        const QStringList revisions = state.value(QStringLiteral("revisions")).toStringList();
        return TGCDifftoolConfiguration::difftoolConfigurationWithURL(workingCopy, revisions, range());
    });
    const auto plain = recentsTestEntry(1, QStringLiteral("plain"));
    const auto commit = recentsTestEntry(4, QStringLiteral("commit"), 9);
    commit->restorableState = TSLRecentDocument::archiveRestorableState(
        {{QStringLiteral("revisions"), QStringList({"1111111111", "2222222222"})}});
    const auto oneRevision = recentsTestEntry(4, QStringLiteral("one"), 10);
    oneRevision->restorableState
        = TSLRecentDocument::archiveRestorableState({{QStringLiteral("revisions"), QStringList({"1111111111"})}});

    const QString open = QStringLiteral("Open");
    const QString keep = QStringLiteral("Open and keep this window open");
    const QString remove = QStringLiteral("Remove from Recents");
    EXPECT_EQ(recentsMenuTitles(plain.get()), QStringList({open, keep, QStringLiteral("-"), remove}));
    EXPECT_TRUE(commit->canBeModified());
    EXPECT_EQ(recentsMenuTitles(commit.get()),
              QStringList({open, keep, QStringLiteral("Open Inverted"), QStringLiteral("Edit and Open…"),
                           QStringLiteral("-"), remove}));
    // Its tokens name two sides, so the picker can edit it although it cannot be inverted.
    EXPECT_EQ(recentsMenuTitles(oneRevision.get()),
              QStringList({open, keep, QStringLiteral("Edit and Open…"), QStringLiteral("-"), remove}));
    EXPECT_EQ(recentsMenuTitles(nullptr), QStringList({QStringLiteral("Clear Recents")}));
    // Turning the preference on swaps the second title for its opposite: the item offers the
    // behaviour that is not the default.
    PLUserDefaults::standardUserDefaults().setObject(true, KeepWelcomeWindowOpenKey);
    EXPECT_EQ(recentsMenuTitles(plain.get()).at(1), QStringLiteral("Open and close this window"));
    PLUserDefaults::standardUserDefaults().removeObjectForKey(KeepWelcomeWindowOpenKey);

    const auto inverted = commit->invertedDifftoolConfiguration();
    ASSERT_TRUE(inverted);
    EXPECT_EQ(inverted->revisions(), QStringList({"2222222222", "1111111111"}));
    // The reader is static and would otherwise go on supplying these made-up commits to later
    // tests.
    TSLRecentDocument::setDifftoolConfigurationReader({});
}

TEST(TSLWelcomeRecentsTest, EntriesSurviveTheSettingsFileAndDropWhenTheirFilesGo)
{
    TSComparisonDocument::registerDocumentClass();
    QTemporaryDir folder;
    const QString kept = folder.filePath(QStringLiteral("kept.txt"));
    const QString gone = folder.filePath(QStringLiteral("gone.txt"));
    for (const QString &path : {kept, gone}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto stateFor = [](const QString &path) {
        const QString url = QUrl::fromLocalFile(path).toString();
        return TSLRecentDocument::archiveRestorableState(
            {{TSComparisonDocument::ResourcesStateKey,
              QVariantList({QVariantMap({{TSComparisonDocument::ResourceURLStateKey, url}})})}});
    };
    // The hash has its top bit set, so it exceeds the largest signed 64-bit number. It comes back
    // intact only if it is stored and read as unsigned.
    auto first = recentsTestEntry(1, QStringLiteral("first"), 0xfedcba9876543210ULL);
    first->restorableState = stateFor(kept);
    first->title = QStringLiteral("kept.txt | b.txt");
    // The trailing space belongs to the value: the dictionaries compared below would differ if it
    // were trimmed on the way through the file.
    first->frameString = QStringLiteral("10 20 300 400 0 0 1600 1000 ");
    auto second = recentsTestEntry(1, QStringLiteral("second"));
    second->restorableState = stateFor(gone);
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(TSLRecentDocument::storedValueFromEntries({first, second}),
                       TSLRecentDocumentsManager::RecentDocumentsKey);
    // Writes the values out so that the second defaults object, which reads the file, can see
    // them.
    defaults.synchronize();
    ASSERT_TRUE(QFile::remove(gone));

    // What another process (the next run) reads from the file.
    PLUserDefaults nextRun(defaults.filePath());
    const TSLRecentDocument::List stored = TSLRecentDocument::entriesFromStoredValue(
        nextRun.objectForKey(TSLRecentDocumentsManager::RecentDocumentsKey));
    // Both entries come back although one file is already deleted: decoding doesn't check the
    // files. The manager drops the lost one when it loads.
    ASSERT_EQ(stored.size(), 2);
    // Decoding creates new objects, so contents are compared rather than pointers.
    EXPECT_EQ(stored.first()->dictionaryRepresentation(), first->dictionaryRepresentation());

    TSLRecentDocumentsManager &manager = TSLRecentDocumentsManager::sharedManager();
    manager.loadRecentDocuments();
    const TSLRecentDocumentsManager::List entries = manager.recentDocuments();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first()->guid, QStringLiteral("first"));
    EXPECT_TRUE(manager.removeFromRecents(*entries.first()));
    // A second removal finds nothing and reports false. The local list still holds the entry, so
    // the reference stays valid after the first removal.
    EXPECT_FALSE(manager.removeFromRecents(*entries.first()));
    // Two entries were stored and one was removed by hand, so an empty result shows that the entry
    // dropped on loading has left the stored list as well.
    EXPECT_TRUE(
        TSLRecentDocument::entriesFromStoredValue(defaults.objectForKey(TSLRecentDocumentsManager::RecentDocumentsKey))
            .isEmpty());
}
