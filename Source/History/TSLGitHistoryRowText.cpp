/*
 * Turns a commit's fields into the strings a history row shows and is searched by, with a fallback
 * for an empty summary or an invalid committer date. The shorter subtitle call formats the date
 * from dateForCommit and passes it to the longer one, so both share one layout. The filter text is
 * lower-cased, so a case-insensitive search has to lower-case its term too.
 */
#include "TSLGitHistoryRowText.h"

#include "TSLGitCommit.h"
#include "TSLGitHistorySectioning.h"

#include <QStringBuilder>

#include <algorithm>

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
    // One arg call fills all three places at once, so a "%1" inside an author's name stays as it
    // is.
    return QStringLiteral("%1  %2  %3").arg(commit.shortHash(), commit.authorName(), relativeDate);
}

QString TSLGitHistoryRowText::filterTextForCommit(const TSLGitCommit &commit)
{
    // Made for every commit of a list: joined in one allocation and lower-cased in place, ASCII
    // (hashes, most names and messages) without the Unicode tables.
    const QLatin1Char space(' ');
    QString text = commit.shortHash() % space % commit.commitHash() % space % commit.authorName() % space
        % commit.authorEmail() % space % commit.summary() % space % commit.message();
    // A single character from 0x80 up sends the whole text through toLower, which knows letters
    // such as "É".
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return std::move(text).toLower();
    for (char16_t *c = reinterpret_cast<char16_t *>(text.data()), *end = c + text.size(); c != end; ++c)
        if (*c >= u'A' && *c <= u'Z')
            *c += u'a' - u'A';
    return text;
}
