/*
 * Converts ignore patterns to and from their stored maps and keeps the scan list of active
 * expressions. Two preferences are involved: one holds the user's pattern definitions, the other
 * only expression texts, shared by user patterns and presets. Writing one does not update the
 * other, so after patterns are edited or removed, syncIgnoredFileNames has to bring the scan list
 * back in line.
 */
#include "FolderIgnorePattern.h"

#include "TSLPreferences.h"

// These texts are part of the stored format: after a renamed key, deserialize would reject every
// pattern saved before.
static const QString kFolderIgnorePatternIdKey = QStringLiteral("id");
static const QString kFolderIgnorePatternNameKey = QStringLiteral("name");
static const QString kFolderIgnorePatternRegexKey = QStringLiteral("regexString");

FolderIgnorePattern FolderIgnorePattern::make(QString name, QString regexString, bool isEnabled)
{
    return FolderIgnorePattern{QUuid::createUuid(), false, std::move(name), std::move(regexString), isEnabled};
}

// Because operator== also compares ids, presets from two calls are never equal; regexString is
// what identifies one across calls.
QList<FolderIgnorePattern> FolderIgnorePattern::presets()
{
    const auto preset = [](const QString &name, const QString &regexString) {
        return FolderIgnorePattern{QUuid::createUuid(), true, name, regexString, true};
    };
    return {
        preset(QObject::tr("Header Files"), QStringLiteral(R"(.*\.h$)")),
        preset(QObject::tr("Version Control Folders"), QStringLiteral(R"(/\.(git|hg|svn))")),
        preset(QObject::tr("Windows Invisibles"), QStringLiteral(R"(/(thumbs\.db|desktop\.ini)$)")),
        preset(QObject::tr("Mac Invisibles"), QStringLiteral(R"(/\.DS_Store$)")),
        preset(QObject::tr("Build Folders"), QStringLiteral("/build")),
        preset(QObject::tr("Apps"), QStringLiteral(R"(.*\.app$)")),
    };
}

QVariantMap FolderIgnorePatternBridge::serialize(const FolderIgnorePattern &pattern)
{
    // QUuid writes lower-case digits, hence toUpper. isPreset and isEnabled are not saved.
    return {{kFolderIgnorePatternIdKey, pattern.id.toString(QUuid::WithoutBraces).toUpper()},
            {kFolderIgnorePatternNameKey, pattern.name},
            {kFolderIgnorePatternRegexKey, pattern.regexString}};
}

std::optional<FolderIgnorePattern> FolderIgnorePatternBridge::deserialize(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = stored.toMap();
    for (const QString &key : {kFolderIgnorePatternIdKey, kFolderIgnorePatternNameKey, kFolderIgnorePatternRegexKey}) {
        // Only presence is checked; a value that cannot be converted to text is read as an empty
        // string.
        if (!map.contains(key))
            return std::nullopt;
    }
    QUuid id = QUuid::fromString(map.value(kFolderIgnorePatternIdKey).toString());
    // The replacement id is not written back here, so such an element gets another id on each read
    // until the list is saved.
    if (id.isNull())
        id = QUuid::createUuid();
    return FolderIgnorePattern{id, false, map.value(kFolderIgnorePatternNameKey).toString(),
                               map.value(kFolderIgnorePatternRegexKey).toString(), true};
}

QList<FolderIgnorePattern> FolderIgnorePatternStore::userPatterns()
{
    QList<FolderIgnorePattern> patterns;
    for (const QVariant &stored : TSLPreferences::FolderScopeIgnorePatterns().value()) {
        // Unreadable elements are skipped, so passing this result to setUserPatterns removes them
        // from storage.
        if (std::optional<FolderIgnorePattern> pattern = FolderIgnorePatternBridge::deserialize(stored))
            patterns.append(*pattern);
    }
    return patterns;
}

void FolderIgnorePatternStore::setUserPatterns(const QList<FolderIgnorePattern> &patterns)
{
    QVariantList stored;
    for (const FolderIgnorePattern &pattern : patterns)
        stored.append(FolderIgnorePatternBridge::serialize(pattern));
    TSLPreferences::FolderScopeIgnorePatterns().setValue(stored);
}

QStringList FolderIgnorePatternStore::ignoredFileNames()
{
    return TSLPreferences::TSFileSystemItemRepScanIgnoredFileNamesKey().value();
}

bool FolderIgnorePatternStore::isEnabled(const FolderIgnorePattern &pattern)
{
    // The state belongs to the expression, so two patterns with the same text switch on and off
    // together.
    return ignoredFileNames().contains(pattern.regexString);
}

void FolderIgnorePatternStore::setEnabled(const FolderIgnorePattern &pattern, bool enabled)
{
    QStringList names = ignoredFileNames();
    if (enabled) {
        if (names.contains(pattern.regexString))
            return;
        names.append(pattern.regexString);
    } else {
        names.removeAll(pattern.regexString);
    }
    TSLPreferences::TSFileSystemItemRepScanIgnoredFileNamesKey().setValue(names);
}

void FolderIgnorePatternStore::syncIgnoredFileNames(const QList<FolderIgnorePattern> &userPatterns,
                                                    const QList<FolderIgnorePattern> &presets)
{
    // The current list decides what is on, not the isEnabled field, so call setEnabled before
    // this. With current [b, x, a], user pattern a and preset b, the result is [a, b] and x is
    // gone.
    const QStringList current = ignoredFileNames();
    QStringList synced;
    for (const QList<FolderIgnorePattern> *patterns : {&userPatterns, &presets}) {
        for (const FolderIgnorePattern &pattern : *patterns) {
            // Patterns sharing an expression each add a copy; removeAll in setEnabled clears them
            // together.
            if (current.contains(pattern.regexString))
                synced.append(pattern.regexString);
        }
    }
    TSLPreferences::TSFileSystemItemRepScanIgnoredFileNamesKey().setValue(synced);
}
