#pragma once

#include "TSLSyntaxHighlighterTheme.h"
#include "TSLSyntaxHighlightingInformation.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Decides the language of a text and colours it. Types are the highlight
// types of TSLHighlightTypes.h; a language is named as highlight.js names it.
// Texts are coloured by highlight.js in Node.js helper processes, one per
// concurrent highlighting, kept in a pool for the life of the process; without
// Node.js nothing is coloured. Class-level only; every operation may be
// called from any thread, except the list setters (one thread at a time).
class TSLSyntaxHighlighter
{
public:
    TSLSyntaxHighlighter() = delete;

    // A language's representative type, or a type's own entry in a language's
    // list, or the most specific listed type it conforms to; plain text when
    // it conforms to none; empty for an empty type.
    static QString canonicalHighlightTypeForType(const QString &type);
    // As above, but a type without a language (empty, or plain text) falls
    // back to the language named by the file name.
    static QString canonicalHighlightTypeForType(const QString &type, const QString &filename);

    // The representative types of the menu's common languages and of all
    // others, each sorted by short name; none once a setter cleared it.
    static std::optional<QStringList> topLevelLanguageUTIs();
    static std::optional<QStringList> secondLevelLanguageUTIs();

    // Colours the text in the language chosen by preferredLanguage (detected
    // when there is none). Never fails: a text that could not be coloured
    // gives information without text, name and type.
    static TSLSyntaxHighlightingInformation highlightWithString(const QString &text, const QString &pathExtension,
                                                                const QString &filename, const QString &uti);

    // The language to colour in: the type's (markdown first), else the file
    // name's, else the fallback of the exact path extension; empty for none.
    static QString preferredLanguage(const QString &pathExtension, const QString &filename, const QString &type);

    // The theme of a style sheet file; none when it cannot be read.
    static std::optional<TSLSyntaxHighlighterTheme> themeWithName(const QString &name, const QString &path,
                                                                  const QFont &font);

    // Each language's types, the representative one first (possibly none).
    static const QHash<QString, QStringList> &languageTypes();
    // Representative type to language.
    static const QHash<QString, QString> &typeLanguages();

    // Where the helper script and its highlight.js live; tests may point it elsewhere before the first highlighting.
    static QString helperFolder();
    // How many helper processes are idle in the pool.
    static int idleWrapperCount();
};
