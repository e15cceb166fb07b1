/*
 * Checks the parts of the repository detail page one by one: when rows count as equal or enabled,
 * what the cells write and colour, how worktree titles are built and how matching commits map to
 * table rows. Two helpers build most of the input: commits filled in by hand on one shared
 * repository object, and recent documents whose archived state holds just a kind. The
 * configuration reader, installed for the whole process, turns that kind into the changeset the
 * entry opens. The avatar test changes process-wide settings and resets them; the last test works
 * from two real commits.
 */
#include "RepositoryBrowserTestSupport.h"
#include "TGCDifftoolConfiguration.h"
#include "TGICommitInformation.h"
#include "TSAvatarTestServer.h"
#include "TSComparisonDocument.h"
#include "TSDocument.h"
#include "TSLCellCustomDisplayInformation.h"
#include "TSLCommitHashView.h"
#include "TSLGitCommit.h"
#include "TSLGitRepositoryCache.h"
#include "TSLGravatarService.h"
#include "TSLPreferences.h"
#include "TSLRecentDocument.h"
#include "TSLUserImage.h"
#include "TSLWelcomeCommitCellView.h"
#include "TSLWelcomeRecentsCellView.h"
#include "TSLWelcomeRepositoryDetailCells.h"
#include "TSLWelcomeRepositoryDetailEntry.h"
#include "TSLWelcomeRepositoryDetailViewController.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using DetailEntry = TSLWelcomeRepositoryDetailEntry;

// Commits need a repository; one made once serves every case.
std::shared_ptr<TSLGitCommit> detailTestCommit(const QString &hash, const QString &message = QStringLiteral("Message"),
                                               const QString &authorEmail = QString())
{
    // Kept to the end and never destroyed: a repository let go after the
    // application object would wait for a service connection that is gone.
    static const auto *repository = new std::shared_ptr<TSLGitRepository>([] {
        RepositoryBrowserRepositories repositories;
        return TSLGitRepositoryCache::sharedCache().repositoryForURL(
            QUrl::fromLocalFile(repositories.makeRepository(QStringLiteral("parts"))), false, false);
    }());
    // The fields are set by hand rather than read from Git, so a short made-up hash such as a1
    // will do.
    TGICommitInformation information;
    information.commitHash = hash;
    information.message = message;
    information.authorName = QStringLiteral("Ada Lovelace");
    information.authorEmail = authorEmail;
    return TSLGitCommit::make(*repository, information);
}

// A changeset entry whose stored state names the configuration's kind.
TSLRecentDocument::Pointer detailTestRecent(const QString &kind, const QString &guid = QStringLiteral("g"))
{
    // Replaces the reader for the whole process on each call. The lambda captures nothing, so
    // installing it again changes nothing and it may outlive this call.
    TSLRecentDocument::setDifftoolConfigurationReader([](const QVariantMap &state) {
        const QUrl url = QUrl::fromLocalFile(QStringLiteral("/work/copy"));
        const QString kind = state.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("staged"))
            return TGCDifftoolConfiguration::difftoolConfigurationForStagedWithURL(url);
        if (kind == QLatin1String("unstaged"))
            return TGCDifftoolConfiguration::difftoolConfigurationForUnstagedWithURL(url);
        if (kind == QLatin1String("commits"))
            return TGCDifftoolConfiguration::makeWithURL(url, {QStringLiteral("a1"), QStringLiteral("b2")});
        return std::shared_ptr<TGCDifftoolConfiguration>();
    });
    auto recent = std::make_shared<TSLRecentDocument>();
    // Only an empty kind makes a plain text document; the rest are changesets, even one such as x,
    // for which the reader returns null.
    recent->documentType = kind.isEmpty() ? TSDocument::TextType : TSDocument::ChangesetType;
    recent->guid = guid;
    recent->displayName = kind;
    // Hashes the kind and not the guid, so two recents of one kind can differ in guid alone; the
    // equality test compares such a pair.
    recent->resourcePathsHash = qHash(kind);
    recent->restorableState = TSLRecentDocument::archiveRestorableState({{QStringLiteral("kind"), kind}});
    return recent;
}

TEST(TSLWelcomeRepositoryDetailEntry, TheEnabledRuleFollowsTheWorkingCopyCounts)
{
    struct Case
    {
        const char *kind;
        quint64 unstaged;
        quint64 staged;
        bool enabled;
        bool requiresWorkingCopy;
    };
    const Case cases[]{
        {"staged", 5, 0, false, true},  {"staged", 0, 1, true, true},   {"unstaged", 0, 3, false, true},
        {"unstaged", 1, 0, true, true}, {"commits", 0, 0, true, false}, {"", 0, 0, true, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.unstaged) + "/" + std::to_string(row.staged));
        const DetailEntry::Pointer entry = DetailEntry::entryForRecentDocument(detailTestRecent(row.kind));
        // Each kind looks at its own count: five unstaged files leave a staged changeset disabled,
        // while one staged file enables it. Commits and text documents stay enabled at 0/0 because
        // they need no working copy change.
        EXPECT_EQ(entry->isEnabledWithWorkingCopyCounts(row.unstaged, row.staged), row.enabled);
        EXPECT_EQ(entry->requiresWorkingCopyChangeForChangesetToOpen(), row.requiresWorkingCopy);
    }
    for (const DetailEntry::Pointer &entry :
         {DetailEntry::entryForCommit(detailTestCommit("a1")), DetailEntry::entryForNoCommitFound(),
          DetailEntry::entryForWorkingCopyWithMultiDifftoolConfiguration(
              std::make_shared<TSLCommonComparisonMultiCellConfiguration>())}) {
        EXPECT_TRUE(entry->isEnabledWithWorkingCopyCounts(0, 0));
        EXPECT_FALSE(entry->requiresWorkingCopyChangeForChangesetToOpen());
    }
}

TEST(TSLWelcomeRepositoryDetailEntry, RowsAreTheSameByCommitHashRecentDocumentAndConfigurationObject)
{
    const DetailEntry::Pointer first = DetailEntry::entryForCommit(detailTestCommit("a1", "One\n\nBody"));
    const DetailEntry::Pointer again = DetailEntry::entryForCommit(detailTestCommit("a1"));
    // Same hash, different message: the commit hash decides. Equal entries also have to give equal
    // hash values, or a hashed lookup would miss them.
    EXPECT_TRUE(first->isEqualToEntry(*again));
    EXPECT_EQ(first->hash(), again->hash());
    EXPECT_FALSE(first->isEqualToEntry(*DetailEntry::entryForCommit(detailTestCommit("b2"))));
    EXPECT_EQ(first->displayName(), "One\n\nBody");

    const DetailEntry::Pointer placeholder = DetailEntry::entryForNoCommitFound();
    // Placeholders compare by object. A constant hash of 0 does not conflict with that: unequal
    // entries may share a hash, equal ones must.
    EXPECT_FALSE(placeholder->isEqualToEntry(*DetailEntry::entryForNoCommitFound()));
    EXPECT_TRUE(placeholder->isEqualToEntry(*placeholder));
    EXPECT_EQ(placeholder->hash(), 0u);
    EXPECT_EQ(placeholder->displayName(), "No Commits Found");

    // One configuration object in two entries makes them equal; a second object made the same way
    // does not, so the object's identity counts and not what it holds.
    const auto configuration = std::make_shared<TSLCommonComparisonMultiCellConfiguration>();
    EXPECT_TRUE(DetailEntry::entryForWorkingCopyWithMultiDifftoolConfiguration(configuration)
                    ->isEqualToEntry(*DetailEntry::entryForWorkingCopyWithMultiDifftoolConfiguration(configuration)));
    EXPECT_FALSE(DetailEntry::entryForWorkingCopyWithMultiDifftoolConfiguration(configuration)
                     ->isEqualToEntry(*DetailEntry::entryForWorkingCopyWithMultiDifftoolConfiguration(
                         std::make_shared<TSLCommonComparisonMultiCellConfiguration>())));

    EXPECT_TRUE(DetailEntry::entryForRecentDocument(detailTestRecent("staged"))
                    ->isEqualToEntry(*DetailEntry::entryForRecentDocument(detailTestRecent("staged", "other"))));
    EXPECT_FALSE(first->isEqualToEntry(*placeholder));
}

TEST(TSLCellCustomDisplayInformation, NeedsATitle)
{
    // Subtitle and icon are optional, the title is not: with a null title the result is empty even
    // though a subtitle is given.
    const std::optional<TSLCellCustomDisplayInformation> titled = TSLCellCustomDisplayInformation::make("Review");
    ASSERT_TRUE(titled);
    EXPECT_TRUE(titled->subtitle.isEmpty());
    EXPECT_TRUE(titled->icon.isNull());
    EXPECT_FALSE(TSLCellCustomDisplayInformation::make(QString(), "sub"));
}

TEST(TSLWelcomeRepositoryDetailCells, TheWorkingCopyRowCountsItsChanges)
{
    TSLWelcomeWorkingCopyCellView cell;
    struct Case
    {
        quint64 changed;
        const char *subtitle;
        bool accent;
    };
    for (const Case &row : {Case{0, "No changes", false}, Case{1, "1 change", true}, Case{12, "12 changes", true}}) {
        // The 3 and 4 do not show up in the expected text: the subtitle counts the first number
        // alone, with a singular form for 1.
        cell.configureForWorkingCopyChanges(row.changed, 3, 4);
        EXPECT_EQ(cell.textField()->text(), "Working Copy Changes");
        EXPECT_EQ(cell.subtitleField()->text(), row.subtitle);
        EXPECT_EQ(cell.hasChanges(), row.changed != 0);
        EXPECT_EQ(cell.symbolTint() == QApplication::palette().color(QPalette::Highlight), row.accent);
    }
    cell.setEnabledRow(false);
    // Reuse has to undo the disabled state, or the cell would carry it into its next row.
    cell.prepareForReuse();
    EXPECT_TRUE(cell.isEnabledRow());
}

TEST(TSLWelcomeRepositoryDetailCells, ThePlaceholderNamesTheFilterInMarkdown)
{
    EXPECT_EQ(TSLWelcomeNoCommitFoundCellView::secondaryTextForSearchString("abc"),
              "The filter **`abc`** does not match any commits.");
    EXPECT_EQ(TSLWelcomeNoCommitFoundCellView::secondaryTextForSearchString(""), "");
    // A backquote in the search cannot end the code span.
    EXPECT_EQ(TSLWelcomeNoCommitFoundCellView::secondaryTextForSearchString("a`b"),
              "The filter **`` a`b ``** does not match any commits.");
    TSLWelcomeNoCommitFoundCellView cell;
    EXPECT_EQ(cell.secondaryTextField()->textFormat(), Qt::MarkdownText);
}

TEST(TSLWelcomeCommitCell, TheDateColourFadesByWeeksOfYear)
{
    const QDateTime now(QDate(2026, 6, 17), QTime(12, 0));
    struct Case
    {
        QDateTime date;
        double fraction;
    };
    const Case cases[]{
        {now.addDays(-21), 3.0 / 52},
        {now.addDays(-3), 0},
        {now.addDays(2), 0},
        {now.addYears(-1), 0},
        {now.addYears(-1).addDays(-21), 3.0 / 52},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.date.toString(Qt::ISODate).toStdString());
        // Weeks within the year count, not days and not years: 21 days back is 3 of 52, three days
        // back is the Sunday of the same week and gives 0, and exactly one year back gives 0
        // again, while a year and 21 days gives 3 / 52 once more. The date two days ahead does not
        // fade either.
        EXPECT_DOUBLE_EQ(TSLWelcomeCommitCellView::dateColorFraction(row.date, now), row.fraction);
    }
    // Today keeps its weekday colour; Wednesday is the fourth of the week from Sunday.
    EXPECT_EQ(TSLWelcomeCommitCellView::textColorForDate(now, now), TSLWelcomeCommitCellView::weekdayColors().at(3));
    // Three whole weeks back is again a Wednesday, so the colours can differ through fading alone.
    EXPECT_NE(TSLWelcomeCommitCellView::textColorForDate(now.addDays(-21), now),
              TSLWelcomeCommitCellView::weekdayColors().at(3));
}

TEST(TSLWelcomeCommitCell, FilesLineAndInitials)
{
    EXPECT_EQ(TSLWelcomeCommitCellView::filesLabelForCount(0), "0");
    EXPECT_EQ(TSLWelcomeCommitCellView::filesTooltipForCount(0), "No files changed");
    EXPECT_EQ(TSLWelcomeCommitCellView::filesTooltipForCount(1), "1 file changed");
    EXPECT_EQ(TSLWelcomeCommitCellView::filesLabelForCount(12), "12");
    EXPECT_EQ(TSLWelcomeCommitCellView::filesTooltipForCount(12), "12 files changed");
    // First and last word give the letters, so the middle name is left out. Without a name the
    // first letter of the address is used, in upper case, and text without an at sign gives
    // nothing.
    EXPECT_EQ(TSLUserImage::initialsForAuthor("Ada King Lovelace", "ada@example.org"), "AL");
    EXPECT_EQ(TSLUserImage::initialsForAuthor("", "jo@example.org"), "J");
    EXPECT_EQ(TSLUserImage::initialsForAuthor("", "nobody"), "");
}

// The avatar's middle: red from the served picture, else the initials' plain disc.
QColor commitCellAvatarMiddle(const TSLWelcomeCommitCellView &cell)
{
    const QImage avatar = cell.authorImageView()->pixmap().toImage();
    return avatar.pixelColor(avatar.width() / 2, avatar.height() / 2);
}

TEST(TSLWelcomeCommitCell, TheAvatarComesFromTheServiceOnlyWhileTheSettingAllowsIt)
{
    AvatarTestServer server;
    server.answers.insert(avatarPath(QStringLiteral("ada@example.org")), {200, pngAvatar()});
    TSLGravatarService::shared();
    TSLPreferences::TSAvatarBaseURL().setValue(server.baseURL().toString());

    // Off: the initials, and no request leaves.
    TSLWelcomeCommitCellView cell;
    cell.configureForCommit(
        detailTestCommit(QStringLiteral("a1b2c3d4"), QStringLiteral("m"), QStringLiteral("ada@example.org")), nullptr);
    // Lets a request that should not have been sent reach the server, so that the empty list means
    // something.
    QCoreApplication::processEvents();
    const QColor initialsMiddle = commitCellAvatarMiddle(cell);
    EXPECT_NE(initialsMiddle, QColor(Qt::red));
    EXPECT_TRUE(server.requests.isEmpty());

    // On: the served picture replaces the initials once it comes.
    TSLPreferences::UseGravatar().setValue(true);
    cell.configureForCommit(
        detailTestCommit(QStringLiteral("a1b2c3d4"), QStringLiteral("m"), QStringLiteral("ada@example.org")), nullptr);
    EXPECT_EQ(commitCellAvatarMiddle(cell), initialsMiddle);
    // Ends early once the picture shows; otherwise it gives up after 100 rounds, each with a 20 ms
    // sleep, so a lost answer fails the test instead of hanging it.
    for (int waited = 0; waited < 100 && commitCellAvatarMiddle(cell) != QColor(Qt::red); ++waited) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    EXPECT_EQ(commitCellAvatarMiddle(cell), QColor(Qt::red));
    EXPECT_EQ(server.requests, QStringList({avatarPath(QStringLiteral("ada@example.org"))}));

    // A row shown for another author before an answer comes keeps its own avatar.
    server.answers.insert(avatarPath(QStringLiteral("grace@example.org")), {200, pngAvatar()});
    cell.configureForCommit(
        detailTestCommit(QStringLiteral("e5f6"), QStringLiteral("m"), QStringLiteral("grace@example.org")), nullptr);
    // The cell changes author before events run, so the answer for the first one comes back to a
    // cell that has moved on. The new author has no address and asks for nothing, hence two
    // requests in total, counting the one for Ada.
    cell.configureForCommit(detailTestCommit(QStringLiteral("e5f7"), QStringLiteral("m"), QString()), nullptr);
    for (int waited = 0; waited < 50 && server.requests.size() < 2; ++waited) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    // The loop above waits for the request to reach the server; this gives the answer time to come
    // back to the cell, where it has to be ignored.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(server.requests.size(), 2);
    EXPECT_NE(commitCellAvatarMiddle(cell), QColor(Qt::red));

    // Both settings are shared by the whole process, so they are reset for the tests that follow.
    TSLPreferences::UseGravatar().setValue(false);
    TSLPreferences::TSAvatarBaseURL().setValue(QString());
}

TEST(TSLWelcomeRepositoryDetailPage, WorktreeTitles)
{
    const QString home = QDir::homePath();
    auto descriptor = [&home](const QString &folder, bool main) {
        TGIWorktreeDescriptor worktree;
        worktree.worktreeID = folder;
        worktree.workingCopyURL = QUrl::fromLocalFile(home + "/" + folder);
        worktree.gitDirURL = QUrl::fromLocalFile(home + "/" + folder + "/.git");
        worktree.mainWorktree = main;
        return worktree;
    };
    // The main worktree shows its path with the home folder as ~ and a suffix. A linked one shows
    // its folder name and then the parent, which keeps the two named app apart.
    const QStringList titles = TSLWelcomeRepositoryDetailViewController::worktreeItemTitles(
        {descriptor("repo", true), descriptor("one/app", false), descriptor("two/app", false)}, "repo");
    EXPECT_EQ(titles, (QStringList{"~/repo (Main)", "app - ~/one", "app - ~/two"}));
    // A title that already ends so gets no second suffix.
    EXPECT_EQ(TSLWelcomeRepositoryDetailViewController::worktreeItemTitles({descriptor("x (Main)", true)}, "other"),
              QStringList{"~/x (Main)"});
    // A linked worktree named as the repository shows its path.
    EXPECT_EQ(TSLWelcomeRepositoryDetailViewController::titleForWorktreeDescriptor(descriptor("w/Repo", false), "repo"),
              "~/w/Repo");
}

TEST(TSLWelcomeRepositoryDetailPage, SelectModeRowsCountOneHeaderPerSection)
{
    const auto a = detailTestCommit("a1");
    const auto b = detailTestCommit("b2");
    const auto c = detailTestCommit("c3");
    const DetailEntry::Pointer workingCopy = DetailEntry::entryForWorkingCopyWithMultiDifftoolConfiguration(
        std::make_shared<TSLCommonComparisonMultiCellConfiguration>());
    TSLWelcomeRepositoryDetailSnapshot withoutRecents;
    withoutRecents.sections = {{"common", {workingCopy}}, {"commits", DetailEntry::entriesForCommits({a, b, c})}};
    // Headers take rows too: 0 is a header, 1 the working copy, 2 a header, and 3 to 5 are a, b
    // and c, so b and c land on 4 and 5.
    EXPECT_EQ(TSLWelcomeRepositoryDetailViewController::tableRowsForMatchingCommits(withoutRecents, {b, c}),
              (QList<int>{4, 5}));
    TSLWelcomeRepositoryDetailSnapshot withRecents = withoutRecents;
    withRecents.sections.insert(
        1, {"recents", DetailEntry::entriesForRecentDocuments({detailTestRecent("x"), detailTestRecent("y", "h")})});
    // The recents section adds a header and two rows before the commits, so each moves down by
    // three: a from 3 to 6, c from 5 to 8.
    EXPECT_EQ(TSLWelcomeRepositoryDetailViewController::tableRowsForMatchingCommits(withRecents, {a, c}),
              (QList<int>{6, 8}));
    EXPECT_TRUE(TSLWelcomeRepositoryDetailViewController::tableRowsForMatchingCommits(withRecents, {}).isEmpty());
}

} // namespace

// A comparison of two Git versions of one file reads as the file's name with
// chip A, "|", chip B; one version against another file has no chips.
TEST(TSLWelcomeRecentsCell, TwoGitVersionsOfOneFileShowTheirHashChips)
{
    RepositoryBrowserRepositories repositories;
    repositories.makeRepository("versions");
    repositories.write("versions/a.txt", "one\n");
    repositories.commitAll("versions", "first");
    const QString first = QString::fromLatin1(repositories.git("versions", {"rev-parse", "HEAD"}).trimmed());
    repositories.write("versions/a.txt", "two\n");
    repositories.commitAll("versions", "second");
    const QString second = QString::fromLatin1(repositories.git("versions", {"rev-parse", "HEAD"}).trimmed());
    const QString reference
        = TSComparisonDocument::fileReferenceForURL(QUrl::fromLocalFile(repositories.path("versions/a.txt")));
    const auto version = [&](const QString &hash) {
        return QVariantMap{{TSComparisonDocument::ResourceURLStateKey, reference},
                           {TSComparisonDocument::GitHashStateKey, hash},
                           {TSComparisonDocument::GitRelativePathStateKey, "a.txt"},
                           {TSComparisonDocument::IsDefaultHistoryCommitStateKey, false}};
    };
    // The selection indices point into the resources list; 0 for A and 1 for B decide which hash
    // comes first in the row below.
    const QVariantMap state{{TSComparisonDocument::ResourcesStateKey, QVariantList{version(first), version(second)}},
                            {TSComparisonDocument::SelectionAIndexStateKey, qint64(0)},
                            {TSComparisonDocument::SelectionBIndexStateKey, qint64(1)}};
    auto entry = std::make_shared<TSLRecentDocument>();
    entry->documentType = TSDocument::TextType;
    entry->displayName = QStringLiteral("a.txt | a.txt");
    entry->restorableState = TSLRecentDocument::archiveRestorableState(state);

    TSLWelcomeRecentsCellView cell;
    cell.setRecentDocument(entry);
    EXPECT_EQ(cell.textField()->text(), QStringLiteral("a.txt"));
    EXPECT_FALSE(cell.firstLineTrailingStack()->isHidden());
    QStringList row;
    QLayout *chips = cell.firstLineTrailingStack()->layout();
    // Reading the layout in order checks the sequence chip, bar, chip, and not merely that the
    // widgets exist; other widgets in the stack are passed over.
    for (int index = 0; index < chips->count(); ++index) {
        QWidget *view = chips->itemAt(index)->widget();
        if (auto *chip = qobject_cast<TSLCommitHashView *>(view))
            row << chip->commitHash();
        else if (view == cell.vsLabel())
            row << cell.vsLabel()->text();
    }
    EXPECT_EQ(row, QStringList({first, QStringLiteral("|"), second}));
    EXPECT_EQ(QFileInfo(cell.repositoryURL().toLocalFile()).canonicalFilePath(),
              QFileInfo(repositories.path("versions")).canonicalFilePath());

    // A Git version against a file on disk of another name: no chips, the entry's name.
    QVariantMap other = state;
    // insert replaces the value under a key that exists, and only in this copy. The second
    // resource carries no hash, so there is nothing to put in a second chip.
    other.insert(TSComparisonDocument::ResourcesStateKey,
                 QVariantList{version(first),
                              QVariantMap{{TSComparisonDocument::ResourceURLStateKey,
                                           TSComparisonDocument::fileReferenceForURL(
                                               QUrl::fromLocalFile(repositories.path("versions/README")))}}});
    // Only the state differs from the entry before, and the same cell is used, so chips left over
    // from the first document would be noticed.
    auto plain = std::make_shared<TSLRecentDocument>(*entry);
    plain->restorableState = TSLRecentDocument::archiveRestorableState(other);
    cell.setRecentDocument(plain);
    EXPECT_EQ(cell.textField()->text(), QStringLiteral("a.txt | a.txt"));
    EXPECT_TRUE(cell.firstLineTrailingStack()->isHidden());
}
