#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The highlighter's fixed tables: its languages with their file-name
// extensions, the languages named by whole file names and name stems, and
// the fallback extensions. Built once; reentrant.

struct TSLSyntaxHighlighterLanguage
{
    QString name;
    // The extension groups, concatenated in order.
    QStringList extensions;
};

// The 54 languages, in table order.
const QList<TSLSyntaxHighlighterLanguage> &TSLSyntaxHighlighterLanguages();

// The 18 language names of the menu's top level, in order.
const QStringList &TSLSyntaxHighlighterTopLevelLanguageNames();

// The language named by a file name: its last path component lower-cased,
// looked up as a whole name, then as a name stem ("dockerfile",
// "dockerfile.dev"), then by its extension (fs, fsx, fsi, or a stem used as
// the extension). Empty when there is none.
QString TSLSyntaxHighlighterLanguageForFilename(const QString &filename);

// The fallback language of a path extension, compared exactly (case
// matters). Empty when there is none.
QString TSLSyntaxHighlighterLanguageForFallbackExtension(const QString &pathExtension);
