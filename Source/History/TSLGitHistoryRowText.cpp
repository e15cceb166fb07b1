#include "TSLGitHistoryRowText.h"

#include "TSLGitCommit.h"
#include "TSLGitHistorySectioning.h"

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
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(commit.shortHash(), commit.commitHash(), commit.authorName(), commit.authorEmail(), commit.summary(),
             commit.message())
        .toLower();
}
