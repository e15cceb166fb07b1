#pragma once

#include <QString>

// One named highlighting theme: the files of its light and dark variants
// (paths QFile can open: ":/..." for the library's own) and whether the name
// was first found among the library's themes. A plain value; any thread.
struct TSLSyntaxHighlighterThemeTuple
{
    QString name;
    bool builtIn = false;
    // Empty when the variant has no file.
    QString lightThemeURL;
    QString darkThemeURL;

    bool operator==(const TSLSyntaxHighlighterThemeTuple &) const = default;
};
