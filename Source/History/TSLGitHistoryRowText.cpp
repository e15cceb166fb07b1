#include "TSLGitHistoryRowText.h"

#include "TSLGitCommit.h"
#include "TSLGitHistorySectioning.h"

#include <QStringBuilder>

QDateTime TSLGitHistoryRowText::dateForCommit(const TSLGitCommit &commit)
{
    return commit.committerDate().isValid() ? commit.committerDate() : commit.authorDate();
}

QString TSLGitHistoryRowText::titleForCommit(const TSLGitCommit &commit)
{
    return commit.summary().isEmpty() ? QStringLiteral("(No commit message)") : commit.summary();
}

QString TSLGitHistoryRowText::subtitleForCommit(const TSLGitCommit &commit)
{
    return subtitleForCommit(commit,
                             TSLGitHistoryDateFormatting::shortRelativeDateStringForDate(dateForCommit(commit)));
}

QString TSLGitHistoryRowText::subtitleForCommit(const TSLGitCommit &commit, const QString &relativeDate)
{
    return QStringLiteral("%1  %2  %3").arg(commit.shortHash(), commit.authorName(), relativeDate);
}

QString TSLGitHistoryRowText::filterTextForCommit(const TSLGitCommit &commit)
{
    // Made for every commit of a list: joined in one allocation and lower-cased in place.
    const QLatin1Char space(' ');
    QString text = commit.shortHash() % space % commit.commitHash() % space % commit.authorName() % space
        % commit.authorEmail() % space % commit.summary() % space % commit.message();
    return std::move(text).toLower();
}
