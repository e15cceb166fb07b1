#pragma once

#include <QDateTime>
#include <QString>

class TSLGitCommit;

// The texts of a commit's row in the history tables. Main thread.
namespace TSLGitHistoryRowText {

// The committer date, else the author date; invalid for an undated commit.
QDateTime dateForCommit(const TSLGitCommit &commit);
// The summary, or "(No commit message)".
QString titleForCommit(const TSLGitCommit &commit);
// Short hash, author and short relative date, two spaces apart.
QString subtitleForCommit(const TSLGitCommit &commit);
// The same with the short relative date already formatted.
QString subtitleForCommit(const TSLGitCommit &commit, const QString &relativeDate);
// Short hash, hash, author name and e-mail, summary and message, lower-cased, one space apart.
QString filterTextForCommit(const TSLGitCommit &commit);

} // namespace TSLGitHistoryRowText
