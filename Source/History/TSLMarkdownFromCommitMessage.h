#pragma once

#include <QString>
#include <QStringList>

// A raw commit message rewritten as Markdown before the commit details
// render it: escaped and foreign line breaks repaired, bold title lines made
// headings, hard-wrapped prose unwrapped into one line per paragraph, lists,
// quotes, tables, trailers and code kept apart, blocks separated by a blank
// line. Text of a fenced block stays as it was written. Lengths count UTF-16
// units. A pure function; any thread.
QString TSLMarkdownFromCommitMessage(const QString &message);

// The line and paragraph predicates it decides by; lines are taken trimmed
// of horizontal white space unless a name says otherwise.
bool TSLCommitMessageLineIsFence(const QString &line);
bool TSLCommitMessageLineIsListItem(const QString &line);
bool TSLCommitMessageLineIsKeyValue(const QString &line);
bool TSLCommitMessageLineIsHeading(const QString &line);
bool TSLCommitMessageLineIsRule(const QString &line);
bool TSLCommitMessageLineIsLabel(const QString &line);
bool TSLCommitMessageLineIsBlock(const QString &line);
bool TSLCommitMessageLineEndsSentence(const QString &line);
qsizetype TSLCommitMessageWordCount(const QString &line);
bool TSLCommitMessageParagraphIsProse(const QStringList &paragraph);
// Spaces count 1 and tabs 4, up to the first other unit of the untrimmed line.
qsizetype TSLCommitMessageIndentWidth(const QString &line);
