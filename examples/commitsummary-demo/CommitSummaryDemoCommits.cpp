/*
 * Initialises an empty Git repository in the given folder, then turns a table of messages into
 * commit objects bound to it. No history is read: the fields set on each commit are filled in here
 * from its message and its index. The position in the table therefore decides both a commit's age
 * and which statement of the demo's scripted replies cites it.
 */
#include "CommitSummaryDemoCommits.h"

#include "TGICommitInformation.h"
#include "TSLGitCommit.h"
#include "TSLGitRepositoryCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QProcess>
#include <QUrl>

#include <iterator>

QList<std::shared_ptr<TSLGitCommit>> commitSummaryDemoCommits(const QString &repositoryFolder)
{
    // Blocks until git has exited, so the folder has been initialised before the cache is asked
    // for it.
    QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), repositoryFolder});
    const std::shared_ptr<TSLGitRepository> repository
        = TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(repositoryFolder), false, false);
    if (!repository)
        return {};
    // The scripted summary cites indexes 0 to 4, 5 and 6, and 7 as groups, and the answer cites 5
    // and 6, so reordering these lines changes what the replies claim.
    const char *messages[] = {
        "Skip ignored folders before reading their entries",
        "Reuse one stat result per item during the scan",
        "Read directory entries in batches of 512",
        "Drop the second metadata pass for symbolic links",
        "Cache the ignore matcher per folder",
        "Match ignore patterns against paths relative to the compared folder",
        "Treat a trailing slash in a pattern as folders only",
        "Count found items in the scan's progress panel",
    };
    const QDateTime newest = QDateTime(QDate(2026, 11, 20), QTime(16, 30), QTimeZone::utc());
    QList<std::shared_ptr<TSLGitCommit>> commits;
    for (int index = 0; index < int(std::size(messages)); ++index) {
        TGICommitInformation information;
        information.message = QString::fromUtf8(messages[index]);
        information.summary = information.message;
        // Gives 40 hex digits, the form of a Git SHA-1 name. Equal messages would get equal
        // hashes.
        information.commitHash = QString::fromLatin1(
            QCryptographicHash::hash(information.message.toUtf8(), QCryptographicHash::Sha1).toHex());
        information.authorName = information.committerName = QStringLiteral("Robin Example");
        information.authorEmail = information.committerEmail = QStringLiteral("robin@example.org");
        // Each step goes back 18000 seconds, so index 7 is 35 hours older than index 0.
        information.authorDate = information.committerDate = newest.addSecs(-3600 * 5 * index);
        information.authorTimeZone = information.committerTimeZone = QTimeZone::utc();
        commits.append(TSLGitCommit::make(repository, information));
    }
    return commits;
}
