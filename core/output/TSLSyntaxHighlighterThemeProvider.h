#pragma once

#include "TSLSyntaxHighlighterTheme.h"
#include "TSLSyntaxHighlighterThemeTuple.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Finds the highlighting theme files (style sheets ending in ".css") in the
// user's theme folder and the library's own, and pairs their light and dark
// variants by theme name. Class-level only; any thread (the list is locked).
class TSLSyntaxHighlighterThemeProvider
{
public:
    TSLSyntaxHighlighterThemeProvider() = delete;

    // The user-defaults key of the chosen theme name and its registered default.
    static inline const QString TSLTextScopeHighlightThemeNameKey = QStringLiteral("highlightTheme");
    static QString defaultHighlighterThemeName() { return QStringLiteral("Default"); }
    // Registers the default theme name in the standard user defaults.
    static void initialize();

    // The user's folder (<data home>/<application name>/Highlighting, made if
    // missing) first, the library's own folder last. Computed once.
    static QStringList orderedThemeLocations();

    // The theme list, loaded on first use.
    static QList<TSLSyntaxHighlighterThemeTuple> themes();
    static void reloadThemes();
    // The themes of the given locations (in orderedThemeLocations' order, the
    // library's folder last): built-in themes in file-name order, then the
    // user's new names; a user file replaces the built-in file of the same
    // name and variant, and the theme stays built in.
    static QList<TSLSyntaxHighlighterThemeTuple> themesInLocations(const QStringList &orderedLocations);

    // The theme name and whether it is the dark variant, from a file name
    // such as "01-Default-dark.css".
    static std::pair<QString, bool> themeNameAndVariant(const QString &fileName);

    static std::optional<TSLSyntaxHighlighterThemeTuple>
    themeForName(const QString &name, const QList<TSLSyntaxHighlighterThemeTuple> &themes);
    // The named theme, else "Default", else the first; none without themes.
    static std::optional<TSLSyntaxHighlighterThemeTuple> themeForName(const QString &name);

    // The theme the user chose (the name under TSLTextScopeHighlightThemeNameKey,
    // found as themeForName finds it) in its dark or light variant, with the
    // font; none when that variant has no file. Each name, file and font is
    // read once for the life of the application. Main thread.
    static std::optional<TSLSyntaxHighlighterTheme> chosenTheme(bool dark, const QFont &font);
};
