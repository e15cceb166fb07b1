/*
 * Holds the tables that tie languages to extensions and file names, and the lookups by name. Each
 * table is a local static, built on first use and constant afterwards. A file name is tried in
 * steps, from the whole name through a known stem to its extension, and the first hit wins; an
 * empty answer means no language. The fallback extension table is separate and does not consult
 * the others.
 */
#include "TSLSyntaxHighlighterLanguages.h"

#include <QFileInfo>
#include <QHash>

#include <utility>

// Order matters. The first extension with a usable declared type gives a language its
// representative type, unless a preferred type comes before it, and the earlier language keeps a
// representative type that two would claim. "matlab" has no extensions, so it can have only its
// preferred type.
const QList<TSLSyntaxHighlighterLanguage> &TSLSyntaxHighlighterLanguages()
{
    static const QList<TSLSyntaxHighlighterLanguage> languages = {
        {"4d", {"4dm"}},
        {"applescript", {"applescript"}},
        {"avrasm", {"s"}},
        {"bash", {"sh"}},
        {"c", {"c"}},
        {"clojure", {"clj", "cljs", "cljx", "clojure"}},
        {"coffeescript", {"coffee"}},
        {"cpp", {"cp", "cpp", "c++", "cc", "cxx", "metal", "hh", "hp", "hpp", "hxx", "h++", "ipp"}},
        {"css", {"css"}},
        {"csharp", {"cs"}},
        {"cshtml-razor", {"cshtml", "razor"}},
        {"d", {"d"}},
        {"dart", {"dart"}},
        {"diff", {"patch", "diff"}},
        {"dockerfile", {"dockerfile"}},
        {"elixir", {"ex", "exs"}},
        {"erb", {"erb", "rhtml"}},
        {"erlang", {"erl"}},
        {"fsharp", {"fsx", "fsi"}},
        {"go", {"go"}},
        {"handlebars", {"handlebars"}},
        {"haskell", {"hs", "lhs"}},
        {"hlsl", {"hlsl"}},
        {"html", {"html", "htm", "shtml", "shtm", "vue"}},
        {"ini", {"toml", "ini"}},
        {"java", {"java", "jav"}},
        {"javascript", {"js", "jsx", "jscript", "javascript", "mjs"}},
        {"json", {"json"}},
        {"kotlin", {"kt", "kts"}},
        {"latex", {"latex"}},
        {"liquid", {"liquid"}},
        {"llvm", {"ll"}},
        {"lua", {"lua"}},
        {"matlab", {}},
        {"makefile", {"make", "mak", "gmk", "mk"}},
        {"markdown", {"md", "mdown", "markdown"}},
        {"objectivec", {"m", "mm", "h"}},
        {"pbxproj", {"pbxproj"}},
        {"perl", {"pl", "pm"}},
        {"php", {"php", "php3", "php4", "ph3", "ph4", "phtml"}},
        {"pony", {"pony"}},
        {"python", {"py"}},
        {"r", {"r"}},
        {"ruby", {"rb", "rbw"}},
        {"rust", {"rs", "rlib"}},
        {"scala", {"scala"}},
        {"scss", {"scss"}},
        {"sql", {"sql"}},
        {"swift", {"swift"}},
        {"typescript", {"ts", "tsx", "mts", "cts"}},
        {"wren", {"wren"}},
        {"xml", {"xml", "plist", "plist", "svg", "svgz"}},
        {"xojo",
         {"xojo_code", "xojo_window", "xojo_menu", "xojo_project", "xojo_script", "xojo_filetypeset",
          "xojo_code_assistant", "xojo_image"}},
        {"yaml", {"yml", "yaml"}},
    };
    return languages;
}

// Each name must be spelled as in the table above, since the type lists are looked up by it; the
// order is free, because the menu list is sorted later.
const QStringList &TSLSyntaxHighlighterTopLevelLanguageNames()
{
    static const QStringList names
        = {"bash",       "c",       "cpp", "css",    "html", "java",  "javascript", "json", "markdown",
           "objectivec", "pbxproj", "php", "python", "ruby", "swift", "typescript", "xml",  "yaml"};
    return names;
}

// Whole file names, written in lower case because the lookup lowers the name first. "gnumakefile"
// needs its own entry, since the stem "makefile" does not match at the end of a name.
static const QHash<QString, QString> &fileNameLanguages()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> names;
        for (const char *name : {"gemfile", "podfile", "rakefile", "guardfile", "capfile", "berksfile", "thorfile",
                                 "vagrantfile", "brewfile", "fastfile", "appfile", "matchfile", "gymfile", "scanfile",
                                 "snapfile", "deliverfile", "pluginfile"})
            names.insert(QString::fromLatin1(name), QStringLiteral("ruby"));
        names.insert(QStringLiteral("gnumakefile"), QStringLiteral("makefile"));
        for (const char *name : {".profile", ".bashrc", ".bash_profile", ".bash_aliases", ".bash_login", ".zshrc",
                                 ".zprofile", ".zshenv", ".zlogin", "pkgbuild"})
            names.insert(QString::fromLatin1(name), QStringLiteral("bash"));
        return names;
    }();
    return table;
}

// A stem matches as the whole name, before a dot, or as the extension: "Makefile", "makefile.am"
// and "rules.makefile" all give makefile.
static const QList<std::pair<QString, QString>> &fileNamePrefixLanguages()
{
    static const QList<std::pair<QString, QString>> stems = {
        {QStringLiteral("dockerfile"), QStringLiteral("dockerfile")},
        {QStringLiteral("containerfile"), QStringLiteral("dockerfile")},
        {QStringLiteral("makefile"), QStringLiteral("makefile")},
    };
    return stems;
}

// "fs" is found only here; the fsharp entry of the main table does not list it.
static const QHash<QString, QString> &extensionLanguages()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("fs"), QStringLiteral("fsharp")},
        {QStringLiteral("fsx"), QStringLiteral("fsharp")},
        {QStringLiteral("fsi"), QStringLiteral("fsharp")},
    };
    return table;
}

QString TSLSyntaxHighlighterLanguageForFilename(const QString &filename)
{
    if (filename.isEmpty())
        return {};
    // Drops the folders and the case: "src/Dockerfile.dev" becomes "dockerfile.dev". A path ending
    // in a slash leaves an empty name.
    const QString name = QFileInfo(filename).fileName().toLower();
    if (name.isEmpty())
        return {};
    if (const auto found = fileNameLanguages().constFind(name); found != fileNameLanguages().cend())
        return *found;
    for (const auto &[stem, language] : fileNamePrefixLanguages()) {
        // The dot is required, so "dockerfile.dev" matches but "dockerfiles" does not.
        if (name == stem || name.startsWith(stem + QLatin1Char('.')))
            return language;
    }
    // suffix() is the part after the last dot: "a.b.fs" gives "fs".
    const QString extension = QFileInfo(name).suffix();
    if (extension.isEmpty())
        return {};
    if (const auto found = extensionLanguages().constFind(extension); found != extensionLanguages().cend())
        return *found;
    for (const auto &[stem, language] : fileNamePrefixLanguages()) {
        if (extension == stem)
            return language;
    }
    return {};
}

// Compares exactly, without lowering the case: "md" gives markdown, "MD" nothing. "plist" is
// coloured as xml.
QString TSLSyntaxHighlighterLanguageForFallbackExtension(const QString &pathExtension)
{
    static const QList<std::pair<QString, QString>> fallbacks = {
        {"md", "markdown"}, {"c", "c"},       {"m", "objectivec"}, {"js", "javascript"},
        {"css", "css"},     {"scss", "scss"}, {"lua", "lua"},      {"json", "json"},
        {"html", "html"},   {"xml", "xml"},   {"yaml", "yaml"},    {"plist", "xml"},
    };
    for (const auto &[extension, language] : fallbacks) {
        if (pathExtension == extension)
            return language;
    }
    return {};
}
