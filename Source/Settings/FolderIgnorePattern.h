#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <optional>

// One ignore pattern of folder comparisons: a named regular expression that
// the folder scan matches against paths. The six presets are rebuilt with new
// ids whenever they are asked for; the user's patterns are stored under
// "FolderScopeIgnorePatterns". Whether a pattern is on is whether its
// expression is in the scan list "TSFileSystemItemRepScanIgnoredFileNamesKey";
// isEnabled only carries that state into and out of the editor. A value.
struct FolderIgnorePattern
{
    QUuid id;
    bool isPreset = false;
    QString name;
    QString regexString;
    bool isEnabled = true;

    bool operator==(const FolderIgnorePattern &) const = default;

    // A new pattern of the user's with a fresh id.
    static FolderIgnorePattern make(QString name, QString regexString, bool isEnabled);
    // "Header Files", "Version Control Folders", "Windows Invisibles", "Mac
    // Invisibles", "Build Folders", "Apps", each with a fresh id.
    static QList<FolderIgnorePattern> presets();
};

// The stored form of one user pattern: exactly "id" (upper-case UUID text),
// "name" and "regexString". Reading gives isPreset false and isEnabled true;
// an id that is no UUID is replaced by a new one; an element that is not a
// map or lacks a key gives none.
namespace FolderIgnorePatternBridge {
QVariantMap serialize(const FolderIgnorePattern &pattern);
std::optional<FolderIgnorePattern> deserialize(const QVariant &stored);
} // namespace FolderIgnorePatternBridge

// The user's patterns and the scan list in the standard user defaults. Main thread.
namespace FolderIgnorePatternStore {
QList<FolderIgnorePattern> userPatterns();
void setUserPatterns(const QList<FolderIgnorePattern> &patterns);
QStringList ignoredFileNames();

// Whether the pattern's expression is in the scan list (exact text).
bool isEnabled(const FolderIgnorePattern &pattern);
// On appends the expression unless it is there; off removes every copy.
void setEnabled(const FolderIgnorePattern &pattern, bool enabled);
// Rewrites the scan list as the expressions of the switched-on patterns:
// the user's first, then the presets; entries no pattern has are dropped.
void syncIgnoredFileNames(const QList<FolderIgnorePattern> &userPatterns, const QList<FolderIgnorePattern> &presets);
} // namespace FolderIgnorePatternStore
