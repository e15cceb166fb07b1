/*
 * Checks how settings data, taken from a remote's address or from a saved property list, becomes
 * link formats, and how those turn commit messages and reference names into links. The first tests
 * are tables on a made-up repository path and need nothing on disk. The later ones save into
 * temporary folders and listen for the change notification, and the last one opens a real
 * repository to see which remote its settings follow.
 */
#include "TSLGitRepositoryUserSettings.h"
#include "TGIGitFixture.h"
#include "TSCapturedErrors.h"
#include "TSLGitCommit.h"
#include "TSLGitNotifications.h"
#include "TSLGitRepository.h"
#include "TSPropertyListReader.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using Data = TSLGitRepositoryUserSettingsData;

// Fills in only what a known service needs, as the patterns and formats are derived from the type
// and the base address. Tests for the Remote type build their data themselves, because there the
// formats come from the data.
TSLGitRepositoryUserSettings settings(qint64 type, const QString &base, const QString &remote = "origin")
{
    return TSLGitRepositoryUserSettings(Data(type, remote, base, QUrl::fromLocalFile("/repo/.git")));
}

TEST(TSLGitRepositoryUserSettingsData, RemotesOnKnownHostsGiveTheirProjectAddress)
{
    const struct
    {
        const char *remote;
        qint64 type;
        const char *base;
    } rows[] = {
        {"git@github.com:owner/name.git", Data::GitHub, "https://github.com/owner/name"},
        {"https://github.com/owner/name.git", Data::GitHub, "https://github.com/owner/name"},
        {"ssh://git@bitbucket.org/team/repo.git", Data::Bitbucket, "https://bitbucket.org/team/repo"},
        {"git@gitlab.com:group/sub/project.git", Data::GitLab, "https://gitlab.com/group/sub/project"},
        {"https://gitlab.com/group/project", Data::GitLab, "https://gitlab.com/group/project"},
        // Only the trailing ".git" goes.
        {"https://github.com/me/my.github.io-site.git", Data::GitHub, "https://github.com/me/my.github.io-site"},
        {"https://example.com/x.git", Data::NoAccount, ""},
        {"git@example.com:group/x.git", Data::NoAccount, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.remote);
        const Data data = Data::defaultDataForKey("upstream", row.remote, QUrl::fromLocalFile("/repo/.git"));
        EXPECT_EQ(data.accountType, row.type);
        EXPECT_EQ(data.baseURLString, row.base);
        // The remote's name is taken over as given, even when the host is unknown.
        EXPECT_EQ(data.remoteName, "upstream");
    }
}

TEST(TSLGitRepositoryUserSettings, EachServiceDerivesItsFormats)
{
    const QString base = "https://host/o/n";
    // "%@" marks where the ticket, commit or branch goes. The services differ in the path between:
    // GitLab puts "/-/" before it, and Bitbucket says "commits" and "branch" where GitHub has
    // "commit" and "tree".
    const struct
    {
        qint64 type;
        const char *name;
        QString ticketFormat, commitFormat, refFormat;
    } rows[] = {
        {Data::GitHub, "GitHub", base + "/issues/%@", base + "/commit/%@", base + "/tree/%@"},
        {Data::GitLab, "GitLab", base + "/-/issues/%@", base + "/-/commit/%@", base + "/-/tree/%@"},
        {Data::Bitbucket, "Bitbucket", base + "/issues/%@", base + "/commits/%@", base + "/branch/%@"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto known = settings(row.type, base);
        EXPECT_EQ(known.accountName(), row.name);
        // Only the digits are captured, so "#12" puts 12 into the ticket address.
        EXPECT_EQ(known.ticketPattern(), "#(\\d+)");
        EXPECT_EQ(known.ticketFormat(), row.ticketFormat);
        EXPECT_EQ(known.commitFormat(), row.commitFormat);
        EXPECT_EQ(known.refFormat(), row.refFormat);
        EXPECT_EQ(known.remoteRefPrefix(), "origin");
        // The pattern captures what follows the remote's prefix and the replacement keeps just
        // that: "refs/remotes/origin/main" becomes "main", which then goes into the reference
        // format.
        EXPECT_EQ(known.refPattern(), "refs/remotes/origin/(.*)");
        EXPECT_EQ(known.refReplacement(), "$1");
    }
    // Settings without data are valid: names and formats are null, links are empty and messages
    // come back unchanged.
    const auto none = TSLGitRepositoryUserSettings(std::nullopt);
    EXPECT_TRUE(none.accountName().isNull());
    EXPECT_TRUE(none.commitFormat().isNull());
    EXPECT_TRUE(none.urlForRefName("refs/remotes/origin/main").isEmpty());
    EXPECT_EQ(none.addedMarkdownLinksToCommitMessage("fix #1"), "fix #1");
}

TEST(TSLGitRepositoryUserSettings, MessagesAndBranchesBecomeLinks)
{
    const QString base = "https://host/o/n";
    // Sixteen characters three times make 48, cut to 40, the length of a full SHA-1 hash.
    const QString hash = QString("0123456789abcdef").repeated(3).left(40);
    // A run of 39 hex digits is one short and stays plain text. Upper case hashes are linked as
    // well and keep their case, and the full stop after "#12" stays outside the link. In the last
    // row a ticket and a hash are both linked without either replacement disturbing the other.
    const struct
    {
        const char *name;
        TSLGitRepositoryUserSettings settings;
        QString message;
        QString linked;
    } rows[] = {
        {"GitLab hash", settings(Data::GitLab, base), "see " + hash + " and " + hash.left(39),
         "see [" + hash + "](" + base + "/-/commit/" + hash + ") and " + hash.left(39)},
        {"Bitbucket ticket", settings(Data::Bitbucket, base), "fixes #12.", "fixes [#12](" + base + "/issues/12)."},
        {"GitHub both", settings(Data::GitHub, base), "#3 " + hash.toUpper(),
         "[#3](" + base + "/issues/3) [" + hash.toUpper() + "](" + base + "/commit/" + hash.toUpper() + ")"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.settings.addedMarkdownLinksToCommitMessage(row.message), row.linked) << row.name;
}

TEST(TSLGitRepositoryUserSettings, RemoteFormatsAreTakenLiterally)
{
    Data data(Data::Remote, "origin", "https://tracker", QUrl::fromLocalFile("/repo/.git"));
    data.ticketPattern = "JIRA-(\\d+)";
    // Holds things that a careless replacement would interpret: a second "%@", a "$2", and a
    // backslash followed by n. Only the first "%@" is filled in.
    data.ticketFormat = "https://t/%@?q=$2&x=%@\\n";
    data.commitFormat = "https://c/%s/%@/%d";
    data.refFormat = "https://r/%@";
    const TSLGitRepositoryUserSettings remote(data);
    // The pattern captures 7 from "JIRA-7". The link's label is "#" plus the captured part, not
    // the text that matched.
    EXPECT_EQ(remote.addedMarkdownLinksToCommitMessage("see JIRA-7"), "see [#7](https://t/7?q=$2&x=%@\\n)");
    // "%s" and "%d" come through untouched, so the format is not handled like a printf string.
    EXPECT_EQ(remote.urlStringForCommitString("abc"), "https://c/%s/abc/%d");
    // No reference link for a Remote, whatever it holds.
    EXPECT_TRUE(remote.urlForRefName("refs/remotes/origin/main").isEmpty());

    // A pattern that backtracks without end stops at its time limit; the message stays.
    data.ticketPattern = "(x+)+$";
    // The final y keeps "$" from matching after the run of x, so the engine would go on trying
    // ways to split 5000 letters between the inner and the outer repeat.
    const QString message = QString(5000, 'x') + "y";
    EXPECT_EQ(TSLGitRepositoryUserSettings(data).addedMarkdownLinksToCommitMessage(message), message);
}

TEST(TSLGitRepositoryUserSettings, ReferenceLinksMatchTheRemoteAsWritten)
{
    const QString base = "https://github.com/o/n";
    // The remote's name is matched literally. When the reference does not belong to the remote, as
    // with "axb" against "a.b", nothing is stripped and the whole reference name goes into the
    // address.
    const struct
    {
        const char *remote;
        const char *reference;
        QString url;
    } rows[] = {
        {"origin", "refs/remotes/origin/feature/x", base + "/tree/feature/x"},
        {"a.b", "refs/remotes/a.b/main", base + "/tree/main"},
        // "." in the remote's name is no wildcard.
        {"a.b", "refs/remotes/axb/main", base + "/tree/refs/remotes/axb/main"},
        {"x+y", "refs/remotes/x+y/dev", base + "/tree/dev"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(settings(Data::GitHub, base, row.remote).urlForRefName(row.reference).toString(), row.url)
            << row.remote << " " << row.reference;
    // A base address with the javascript scheme gives no link at all, although the reference
    // itself matches.
    EXPECT_TRUE(settings(Data::GitHub, "javascript:alert(1)").urlForRefName("refs/remotes/origin/x").isEmpty());
}

TEST(TSLGitRepositoryUserSettingsData, SavingWritesTheFileAndAnnouncesIt)
{
    QTemporaryDir common;
    const QUrl repositoryURL = QUrl::fromLocalFile(common.path());
    // Nothing has been saved yet, so there is no value. This miss must not be remembered, or the
    // load after saving would still find nothing.
    EXPECT_FALSE(Data::withRepositoryURL(repositoryURL));
    // The ticket and reference formats are left unset on purpose: unset values must be missing
    // from the file and come back as null.
    Data data(Data::Remote, "origin", "https://tracker", repositoryURL);
    data.ticketPattern = "T-(\\d+)";
    data.commitFormat = "https://c/%@";
    QList<QVariantMap> announced;
    const auto connection = QObject::connect(&TSLGitNotifications::defaultCenter(),
                                             &TSLGitNotifications::TSLGitRepositoryUserSettingsDidChangeNotification,
                                             [&](const QVariantMap &userInfo) { announced.append(userInfo); });
    data.saveData();
    QObject::disconnect(connection);
    EXPECT_EQ(announced, (QList<QVariantMap>{{{"repositoryURL", repositoryURL}}}));

    QFile file(common.filePath("TessellariumSettings.plist"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.startsWith("<?xml"));
    PLError error;
    // Comparing the whole map also proves that no further keys were written. The account type is
    // stored as a number, 99 for Remote.
    EXPECT_EQ(propertyListWithXMLData(xml, &error).toMap(),
              (QVariantMap{{"Account Type", qint64(99)},
                           {"Ticket Pattern", "T-(\\d+)"},
                           {"Commit Format", "https://c/%@"},
                           {"Base URL", "https://tracker"},
                           {"Remote Name", "origin"}}));
    // Loading can be answered from the cache, as the failed save below shows, which is why the
    // file's content is read and compared separately above.
    const std::optional<Data> loaded = Data::withRepositoryURL(repositoryURL);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->accountType, Data::Remote);
    EXPECT_EQ(loaded->ticketPattern, "T-(\\d+)");
    EXPECT_TRUE(loaded->ticketFormat.isNull());
}

TEST(TSLGitRepositoryUserSettingsData, AFailedSaveIsReportedAndStillAnnounced)
{
    QTemporaryDir common;
    // The folder "gone" is never created, so the property list cannot be written into it.
    const QUrl repositoryURL = QUrl::fromLocalFile(common.filePath("gone"));
    // Has to exist before saveData() runs, so that the error it reports is captured.
    const TSCapturedErrors captured;
    int announced = 0;
    const auto connection = QObject::connect(&TSLGitNotifications::defaultCenter(),
                                             &TSLGitNotifications::TSLGitRepositoryUserSettingsDidChangeNotification,
                                             [&](const QVariantMap &) { ++announced; });
    Data(Data::Remote, "origin", "https://tracker", repositoryURL).saveData();
    QObject::disconnect(connection);
    // Listeners are told even though writing failed, because the new settings do apply for the
    // rest of the run.
    EXPECT_EQ(announced, 1);
    ASSERT_EQ(captured.lines().size(), 1);
    EXPECT_TRUE(captured.lines().first().contains(common.filePath("gone/TessellariumSettings.plist")))
        << captured.lines().first().toStdString();
    EXPECT_TRUE(Data::withRepositoryURL(repositoryURL)) << "kept in the cache for the run";
}

TEST(TSLGitRepositoryUserSettings, ARepositoryFollowsItsFirstRemoteOnAKnownHost)
{
    QTemporaryDir folder;
    TGIGitFixture git(folder.path());
    git.initialise("repo");
    // Added first and also first by name, but on an unknown host, so it has to be passed over in
    // favour of "b-hub".
    git.git("repo", {"remote", "add", "a-mirror", "https://example.com/x.git"});
    git.git("repo", {"remote", "add", "b-hub", "git@github.com:owner/name.git"});
    const auto repository = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(git.path("repo")), false);
    ASSERT_TRUE(repository);
    const auto found = TSLGitRepositoryUserSettings::settingsForRepository(*repository);
    // Both ways of asking a repository for its settings must lead to the same result.
    EXPECT_EQ(found, repository->userSettings());
    ASSERT_TRUE(found->settingsData());
    EXPECT_EQ(found->accountName(), "GitHub");
    // The prefix follows the name of the remote that was picked; it is not fixed to "origin".
    EXPECT_EQ(found->remoteRefPrefix(), "b-hub");
    // The settings belong to the common git folder, so all worktrees of a repository share them.
    EXPECT_EQ(found->settingsData()->repositoryURL, repository->commonURL());
}

} // namespace
