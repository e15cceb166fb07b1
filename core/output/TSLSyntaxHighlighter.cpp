/*
 * Chooses a language for a text, has a pooled helper process colour it and turns the answer into
 * runs. The language table is first expanded into types per language; the first type of each list
 * represents the language, and the reverse map from type to language is keyed by those alone. Both
 * maps are built on first use and not changed afterwards. The menu lists are guarded by one mutex,
 * the idle helpers and the helper folder by another. No lock is held while a helper works, so
 * texts can be coloured side by side.
 */
#include "TSLSyntaxHighlighter.h"

#include "TSLHighlightTypes.h"
#include "TSLHighlighterHTML.h"
#include "TSLHighlighterProcess.h"
#include "TSLSyntaxHighlighterLanguages.h"
#include "UTTypeTSAdditions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Highlightings slower than this are reported.
constexpr double kSlowHighlightingSeconds = 2.0;

// The system's own types of two languages that no extension of the table reaches.
const QHash<QString, QString> kPreferredLanguageTypes = {
    {QStringLiteral("r"), QStringLiteral("text/x-rsrc")},
    {QStringLiteral("matlab"), QStringLiteral("text/x-matlab")},
};

// Keeps a language from taking a type set aside for another: "text/x-matlab" is reserved when
// asked for "objectivec", but not for "matlab".
bool isReservedForAnotherLanguage(const QString &type, const QString &language)
{
    for (auto it = kPreferredLanguageTypes.cbegin(); it != kPreferredLanguageTypes.cend(); ++it) {
        if (it.value() == type && it.key() != language)
            return true;
    }
    return false;
}

// shared-mime-info leaves some extensions of the table undeclared (cp, jav,
// ...), which the desktop platform the tables were made for declares; their
// dynamic types therefore come after every declared type of the language, so
// that a declared type stays the representative one.
QStringList buildTypesOfLanguage(const TSLSyntaxHighlighterLanguage &language)
{
    QStringList types;
    QStringList dynamicTypes;
    const auto keep = [&](const QString &type) {
        // Plain text is left out because every text type conforms to it and would then count as a
        // type of this language.
        if (type.isEmpty() || type == TSLPlainTextType || types.contains(type) || dynamicTypes.contains(type))
            return;
        (TSLTypeIsDynamic(type) ? dynamicTypes : types).append(type);
    };
    // Kept first, so it becomes the representative type, but only if the installed MIME database
    // knows it.
    if (const QString preferred = kPreferredLanguageTypes.value(language.name); !preferred.isEmpty()) {
        if (QMimeDatabase().mimeTypeForName(preferred).isValid())
            keep(preferred);
    }
    for (const QString &extension : language.extensions) {
        // Text types are tried before the rest, so of one extension's declared types the text type
        // is added first.
        for (bool conformingToText : {true, false}) {
            // An extension claimed by several types (.m: MATLAB and Objective-C) goes to the one not reserved for
            // another language.
            const QStringList declared = TSLDeclaredTypesForExtension(extension, conformingToText);
            const auto usable = std::find_if(declared.cbegin(), declared.cend(), [&](const QString &type) {
                return !isReservedForAnotherLanguage(type, language.name);
            });
            // A dynamic type is made only when the extension has no declared type at all. If its
            // declared types are all reserved for other languages, it adds nothing.
            if (usable != declared.cend())
                keep(*usable);
            else if (!conformingToText && declared.isEmpty())
                keep(TSLTypeForExtension(extension, false));
        }
    }
    return types + dynamicTypes;
}

struct LanguageLists
{
    std::optional<QStringList> topLevel;
    std::optional<QStringList> secondLevel;
};

void sortByShortName(QStringList &types)
{
    // Types with equal names keep the order in which their languages were listed.
    std::stable_sort(types.begin(), types.end(), [](const QString &a, const QString &b) {
        return TS_sanitizedLocalizedDescription(TSLTypeInfo(a))
                   .compare(TS_sanitizedLocalizedDescription(TSLTypeInfo(b)), Qt::CaseInsensitive)
            < 0;
    });
}

LanguageLists buildLanguageLists()
{
    const QHash<QString, QStringList> &types = TSLSyntaxHighlighter::languageTypes();
    const QStringList &topLevelNames = TSLSyntaxHighlighterTopLevelLanguageNames();
    LanguageLists lists{QStringList(), QStringList()};
    for (const QString &name : topLevelNames) {
        // operator[] on a const hash returns a copy and inserts nothing; the const reference keeps
        // that copy alive through the loop body.
        const QStringList &languageTypes = types[name];
        if (languageTypes.isEmpty()) {
            qCritical("|Types| --> top level type name '%s' did not have a type defined", qPrintable(name));
            continue;
        }
        lists.topLevel->append(languageTypes.constFirst());
    }
    for (const TSLSyntaxHighlighterLanguage &language : TSLSyntaxHighlighterLanguages()) {
        const QStringList &languageTypes = types[language.name];
        if (!topLevelNames.contains(language.name) && !languageTypes.isEmpty())
            lists.secondLevel->append(languageTypes.constFirst());
    }
    sortByShortName(*lists.topLevel);
    sortByShortName(*lists.secondLevel);
    return lists;
}

std::mutex &listsMutex()
{
    static std::mutex mutex;
    return mutex;
}

LanguageLists &languageLists()
{
    static LanguageLists lists = buildLanguageLists();
    return lists;
}

// An installed program finds the helper relative to its own folder, whatever
// the prefix; a program of the build tree finds none there and uses the
// source tree's.
QString defaultHelperFolder()
{
    // applicationDirPath() needs an application object. helperFolderSetting() stores the first
    // answer, so a call made before that object exists settles on the source tree's folder.
    if (QCoreApplication::instance()) {
        const QString installed
            = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral(TS_INSTALLED_HIGHLIGHTER_HELPER_FOLDER)));
        if (QFile::exists(installed + QStringLiteral("/highlighter-helper.js")))
            return installed;
    }
    return QStringLiteral(TS_HIGHLIGHTER_HELPER_FOLDER);
}

QString &helperFolderSetting()
{
    static QString folder = defaultHelperFolder();
    return folder;
}

// Idle helper processes; one highlighting takes one out and puts it back at the end.
struct WrapperPool
{
    std::mutex mutex;
    std::vector<std::unique_ptr<TSLHighlighterProcess>> idle;
};

WrapperPool &wrapperPool()
{
    static WrapperPool pool;
    return pool;
}

// Empty for plain text, and also for a listed type that does not represent its language, because
// typeLanguages() holds representative types only. preferredLanguage() then goes on to the file
// name.
QString languageOfCanonicalType(const QString &type)
{
    const QString canonical = TSLSyntaxHighlighter::canonicalHighlightTypeForType(type);
    if (canonical.isEmpty() || canonical == TSLPlainTextType)
        return {};
    return TSLSyntaxHighlighter::typeLanguages().value(canonical);
}

} // namespace

const QHash<QString, QStringList> &TSLSyntaxHighlighter::languageTypes()
{
    // A local static is initialised once even with several threads, and the hash is constant
    // afterwards, so reading it needs no lock.
    static const QHash<QString, QStringList> types = [] {
        QHash<QString, QStringList> built;
        for (const TSLSyntaxHighlighterLanguage &language : TSLSyntaxHighlighterLanguages())
            built.insert(language.name, buildTypesOfLanguage(language));
        return built;
    }();
    return types;
}

const QHash<QString, QString> &TSLSyntaxHighlighter::typeLanguages()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> built;
        for (const TSLSyntaxHighlighterLanguage &language : TSLSyntaxHighlighterLanguages()) {
            const QStringList &types = languageTypes()[language.name];
            if (types.isEmpty()) {
                qCritical("|Types| --> did not have any type for '%s'", qPrintable(language.name));
                continue;
            }
            const QString &representative = types.constFirst();
            // The first language in table order keeps a shared representative type; later ones are
            // logged and get no entry here, though languageTypes() still lists their types.
            if (built.contains(representative)) {
                qCritical("|Types| --> did already have '%s' for '%s', cannot set it for '%s'",
                          qPrintable(built[representative]), qPrintable(representative), qPrintable(language.name));
                continue;
            }
            built.insert(representative, language.name);
        }
        return built;
    }();
    return map;
}

QString TSLSyntaxHighlighter::canonicalHighlightTypeForType(const QString &type)
{
    if (type.isEmpty())
        return {};
    if (typeLanguages().contains(type))
        return type;
    QString looked = type;
    // Going through the extension replaces the type with a text type that claims the same
    // extension, if there is one; otherwise the search goes on with the type as given.
    const QString textType = TSLTypeForExtension(TSLTypePreferredExtension(type), true);
    if (!textType.isEmpty())
        looked = textType;
    if (typeLanguages().contains(looked))
        return looked;
    QString best;
    int bestSupertypeCount = -1;
    for (const TSLSyntaxHighlighterLanguage &language : TSLSyntaxHighlighterLanguages()) {
        for (const QString &listed : languageTypes()[language.name]) {
            // An exact entry ends the search at once and is returned as it is, not replaced by the
            // language's first type.
            if (listed == looked)
                return listed;
            if (!TSLTypeConformsTo(looked, listed))
                continue;
            // More supertypes mean a more specific type. If listed types with 1 and 3 supertypes
            // both match, the one with 3 wins; on a tie the earlier one stays. Starting at -1 lets
            // a type with none win too.
            const int supertypeCount = TSLTypeSupertypeCount(listed);
            if (supertypeCount > bestSupertypeCount) {
                best = listed;
                bestSupertypeCount = supertypeCount;
            }
        }
    }
    return best.isEmpty() ? TSLPlainTextType : best;
}

// The file name counts only if the type gives nothing better than plain text: "Gemfile" with an
// empty type gives the first type of ruby. Without a match the empty or plain text answer is
// passed on unchanged.
QString TSLSyntaxHighlighter::canonicalHighlightTypeForType(const QString &type, const QString &filename)
{
    const QString canonical = canonicalHighlightTypeForType(type);
    if (!canonical.isEmpty() && canonical != TSLPlainTextType)
        return canonical;
    const QString language = TSLSyntaxHighlighterLanguageForFilename(filename);
    if (!language.isEmpty() && !languageTypes()[language].isEmpty())
        return languageTypes()[language].constFirst();
    return canonical;
}

std::optional<QStringList> TSLSyntaxHighlighter::topLevelLanguageUTIs()
{
    // The result is copied while the lock is held, so the caller's list is its own.
    std::lock_guard lock(listsMutex());
    return languageLists().topLevel;
}

std::optional<QStringList> TSLSyntaxHighlighter::secondLevelLanguageUTIs()
{
    std::lock_guard lock(listsMutex());
    return languageLists().secondLevel;
}

QString TSLSyntaxHighlighter::preferredLanguage(const QString &pathExtension, const QString &filename,
                                                const QString &type)
{
    if (!type.isEmpty()) {
        // With all types asked, an undeclared "md" still gives "dyn.md", which then matches only
        // itself. Where "md" is declared, its subtypes go to markdown too, before the types of
        // other languages are considered.
        const QString markdownType = TSLTypeForExtension(QStringLiteral("md"), false);
        if (!markdownType.isEmpty() && TSLTypeConformsTo(type, markdownType))
            return QStringLiteral("markdown");
        if (const QString language = languageOfCanonicalType(type); !language.isEmpty())
            return language;
    }
    if (const QString language = TSLSyntaxHighlighterLanguageForFilename(filename); !language.isEmpty())
        return language;
    // The last resort, and case-sensitive: "md" is found, "MD" is not.
    if (pathExtension.isEmpty())
        return {};
    return TSLSyntaxHighlighterLanguageForFallbackExtension(pathExtension);
}

QString TSLSyntaxHighlighter::helperFolder()
{
    std::lock_guard lock(wrapperPool().mutex);
    return helperFolderSetting();
}

int TSLSyntaxHighlighter::idleWrapperCount()
{
    std::lock_guard lock(wrapperPool().mutex);
    return int(wrapperPool().idle.size());
}

TSLSyntaxHighlightingInformation TSLSyntaxHighlighter::highlightWithString(const QString &text,
                                                                           const QString &pathExtension,
                                                                           const QString &filename, const QString &uti)
{
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<TSLHighlighterProcess> wrapper;
    {
        // The lock covers only taking a helper out. With none idle a new object is made, so the
        // pool grows to the largest number of calls that ran at once. The object starts its
        // process later, in highlight().
        std::lock_guard lock(wrapperPool().mutex);
        if (wrapperPool().idle.empty()) {
            wrapper = std::make_unique<TSLHighlighterProcess>(helperFolderSetting());
        } else {
            wrapper = std::move(wrapperPool().idle.back());
            wrapperPool().idle.pop_back();
        }
    }
    const QString language = preferredLanguage(pathExtension, filename, uti);
    const std::optional<TSLHighlighterProcess::Answer> answer = wrapper->highlight(text, language);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    {
        // The helper goes back after a failure too, since highlight() can start a new process in
        // the same object.
        std::lock_guard lock(wrapperPool().mutex);
        wrapperPool().idle.push_back(std::move(wrapper));
    }

    std::optional<TSHighlightedText> highlighted;
    if (answer)
        highlighted = TSLHighlightedTextFromHTML(answer->html);
    // The runs count code units of the text given; an answer for any other text is no answer.
    if (highlighted && highlighted->string != text)
        highlighted.reset();
    // Covers a helper without an answer, markup that could not be read and text that came back
    // different.
    if (!highlighted) {
        qCritical("Syntax highlighting for %s did not return result.", uti.isEmpty() ? "N/A" : qPrintable(uti));
        return TSLSyntaxHighlightingInformation(std::nullopt, QString(), QString());
    }
    if (seconds > kSlowHighlightingSeconds)
        qDebug("Detected Language: %s took %fs", qPrintable(answer->language), seconds);
    // A detected language may be missing from the table or have no types; the caller's type is
    // then kept.
    const QStringList &answeredTypes = languageTypes().value(answer->language);
    const QString syntaxType = answeredTypes.isEmpty() ? uti : answeredTypes.constFirst();
    return TSLSyntaxHighlightingInformation(std::move(highlighted), answer->language, syntaxType);
}

std::optional<TSLSyntaxHighlighterTheme> TSLSyntaxHighlighter::themeWithName(const QString &name, const QString &path,
                                                                             const QFont &font)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return TSLSyntaxHighlighterTheme::fromStyleSheet(QString::fromUtf8(file.readAll()), name, font);
}
