/*
 * Finds theme style sheets in the user's and the library's folder, pairs their light and dark
 * files by name and loads the one chosen in the user defaults. themesInLocations() builds the list
 * from the file names, and themes() serves it from a process-wide copy behind a mutex, which
 * reloadThemes() replaces. chosenTheme() resolves the stored name through themeForName() and its
 * fallbacks, then keeps the loaded theme in a separate static cache that has no lock. Reloading
 * the list does not empty that cache.
 */
#include "TSLSyntaxHighlighterThemeProvider.h"

#include "TSLSyntaxHighlighter.h"
#include "TSRegularExpression.h"

#include <PLUserDefaults.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <mutex>

namespace {

const QString kLibraryThemeFolder = QStringLiteral(":/TSCore/Highlighting");
const QString kThemeFolderName = QStringLiteral("Highlighting");
const QString kThemeExtension = QStringLiteral("css");
// An optional ordering number, an optional "-", the name, then the variant.
const QString kThemeFileNamePattern = QStringLiteral("\\d*-{0,1}(.*)-(light|dark)");
const QString kDarkSuffix = QStringLiteral("-dark");

struct ThemeList
{
    std::mutex mutex;
    // Unset until the first load. A load that finds no themes stores an empty list, which counts
    // as loaded and is not repeated by themes().
    std::optional<QList<TSLSyntaxHighlighterThemeTuple>> themes;
};

// A local static is built on the first call, even with several threads calling, and so does not
// depend on the order of static initialisation.
ThemeList &themeList()
{
    static ThemeList list;
    return list;
}

// Compiled once. If that fails, the error is logged once and themeNameAndVariant() uses the whole
// base name.
const std::optional<TSRegularExpression> &themeFileNameExpression()
{
    static const std::optional<TSRegularExpression> expression = [] {
        PLError error;
        std::optional<TSRegularExpression> made
            = TSRegularExpression::make(kThemeFileNamePattern, TSRegularExpression::CaseInsensitive, &error);
        if (!made)
            qCritical("%s, Error when creating regular expression: %s", Q_FUNC_INFO,
                      qPrintable(error.localizedDescription()));
        return made;
    }();
    return expression;
}

} // namespace

void TSLSyntaxHighlighterThemeProvider::initialize()
{
    PLUserDefaults::standardUserDefaults().registerDefaults(
        {{TSLTextScopeHighlightThemeNameKey, defaultHighlighterThemeName()}});
}

QStringList TSLSyntaxHighlighterThemeProvider::orderedThemeLocations()
{
    // The application name is read on the first call and must be set by then. The folder is also
    // created only at that moment; if it is removed later, themesInLocations() skips it.
    static const QStringList locations = [] {
        const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QLatin1Char('/') + QCoreApplication::applicationName() + QLatin1Char('/') + kThemeFolderName;
        QDir().mkpath(userFolder);
        return QStringList{userFolder, kLibraryThemeFolder};
    }();
    return locations;
}

// For "01-Default-dark.css" the extension goes first, then the pattern consumes "01-" and "-dark"
// and leaves "Default", with true for dark. A name that does not match, such as "Plain.css", stays
// "Plain" and counts as light.
std::pair<QString, bool> TSLSyntaxHighlighterThemeProvider::themeNameAndVariant(const QString &fileName)
{
    const QString baseName = fileName.endsWith(QLatin1Char('.') + kThemeExtension)
        ? fileName.left(fileName.size() - kThemeExtension.size() - 1)
        : fileName;
    QString name = baseName;
    if (const std::optional<TSRegularExpression> &expression = themeFileNameExpression()) {
        PLError error;
        if (std::optional<QString> replaced
            = expression->stringByReplacingMatches(baseName, QStringLiteral("$1"), &error))
            name = *replaced;
    }
    return {name, baseName.endsWith(kDarkSuffix)};
}

QList<TSLSyntaxHighlighterThemeTuple>
TSLSyntaxHighlighterThemeProvider::themesInLocations(const QStringList &orderedLocations)
{
    QList<TSLSyntaxHighlighterThemeTuple> found;
    // The library's folder, last in the list, is walked first.
    for (qsizetype index = orderedLocations.size() - 1; index >= 0; --index) {
        // Position alone marks the library's folder, so the themes of a list with a single
        // location count as built in.
        const bool isLibraryFolder = index == orderedLocations.size() - 1;
        const QDir folder(orderedLocations[index]);
        if (!folder.exists())
            continue;
        QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Compares text, not numbers: "01-" sorts before "02-", but "10-" sorts before "2-".
        std::sort(entries.begin(), entries.end(),
                  [](const QFileInfo &a, const QFileInfo &b) { return a.fileName() < b.fileName(); });
        for (const QFileInfo &entry : std::as_const(entries)) {
            if (entry.isDir() || entry.suffix() != kThemeExtension)
                continue;
            const auto [name, isDark] = themeNameAndVariant(entry.fileName());
            // A name met before keeps its place and its builtIn flag, and only one path is
            // overwritten. A user's "Default-dark.css" thus replaces the dark file while the light
            // one remains the library's.
            auto tuple = std::find_if(found.begin(), found.end(), [&](const auto &t) { return t.name == name; });
            if (tuple == found.end()) {
                found.append(TSLSyntaxHighlighterThemeTuple{name, isLibraryFolder, QString(), QString()});
                // Appending may move the elements, so the iterator is taken afresh.
                tuple = found.end() - 1;
            }
            (isDark ? tuple->darkThemeURL : tuple->lightThemeURL) = entry.filePath();
        }
    }
    return found;
}

QList<TSLSyntaxHighlighterThemeTuple> TSLSyntaxHighlighterThemeProvider::themes()
{
    {
        // The lock ends with this block because reloadThemes() takes the same mutex, which is not
        // recursive. Two threads may both load at first use; the later result stays.
        std::lock_guard lock(themeList().mutex);
        if (themeList().themes)
            return *themeList().themes;
    }
    reloadThemes();
    std::lock_guard lock(themeList().mutex);
    // The list is never unset again once loaded, so it holds a value here.
    return *themeList().themes;
}

void TSLSyntaxHighlighterThemeProvider::reloadThemes()
{
    // The folders are read before locking, so that other threads do not wait for the disk.
    QList<TSLSyntaxHighlighterThemeTuple> loaded = themesInLocations(orderedThemeLocations());
    std::lock_guard lock(themeList().mutex);
    themeList().themes = std::move(loaded);
}

std::optional<TSLSyntaxHighlighterThemeTuple>
TSLSyntaxHighlighterThemeProvider::themeForName(const QString &name,
                                                const QList<TSLSyntaxHighlighterThemeTuple> &themes)
{
    for (const TSLSyntaxHighlighterThemeTuple &tuple : themes) {
        if (tuple.name == name)
            return tuple;
    }
    return std::nullopt;
}

std::optional<TSLSyntaxHighlighterThemeTuple> TSLSyntaxHighlighterThemeProvider::themeForName(const QString &name)
{
    // One copy serves all the steps, so a reload in between cannot mix two lists.
    const QList<TSLSyntaxHighlighterThemeTuple> all = themes();
    if (std::optional<TSLSyntaxHighlighterThemeTuple> named = themeForName(name, all))
        return named;
    if (std::optional<TSLSyntaxHighlighterThemeTuple> fallback = themeForName(defaultHighlighterThemeName(), all))
        return fallback;
    if (all.isEmpty())
        return std::nullopt;
    return all.constFirst();
}

std::optional<TSLSyntaxHighlighterTheme> TSLSyntaxHighlighterThemeProvider::chosenTheme(bool dark, const QFont &font)
{
    const QString name = PLUserDefaults::standardUserDefaults().stringForKey(TSLTextScopeHighlightThemeNameKey);
    const auto entry = themeForName(name);
    if (!entry)
        return std::nullopt;
    // The entry may be a fallback theme. A missing variant gives none, not the other variant.
    const QString path = dark ? entry->darkThemeURL : entry->lightThemeURL;
    if (path.isEmpty())
        return std::nullopt;
    static QHash<QString, std::optional<TSLSyntaxHighlighterTheme>> cache;
    // The path tells light from dark. The name is the one asked for, so an unknown name that falls
    // back gets an entry of its own.
    const QString key = name + QLatin1Char('\n') + path + QLatin1Char('\n') + font.key();
    auto cached = cache.find(key);
    if (cached == cache.end())
        cached = cache.insert(key, TSLSyntaxHighlighter::themeWithName(name, path, font));
    // The caller gets a copy, so the attributes it combines later are not cached in this stored
    // theme.
    return *cached;
}
