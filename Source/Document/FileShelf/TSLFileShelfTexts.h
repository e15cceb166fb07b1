#pragma once

#include <QString>

#include <memory>

class TSResource;

// The words the file shelf's tiles and the Item A and Item B menus show for
// a file: the removal title by the number of the file's Git versions in the
// list, the date line, the accessibility label, and the rules of a display
// name typed in place. Main thread only (they read resources).
namespace TSLFileShelfTexts {

inline const QString RemoveTitle = QStringLiteral("Remove");
inline const QString RemoveFromComparisonTitle = QStringLiteral("Remove from Comparison");
inline const QString RemoveWithOneDependentTitle = QStringLiteral("Remove (including 1 dependent item)");
inline const QString RemoveWithDependentsFormat = QStringLiteral("Remove (including %1 dependent items)");
inline const QString ModifiedFormat = QStringLiteral("Modified: %1");
inline const QString CommittedFormat = QStringLiteral("Committed: %1");
inline const QString IllegalCharacterMessage = QStringLiteral("Illegal Character");
inline const QString IllegalCharacterButton = QStringLiteral("OK");
inline const QString IllegalCharacterInformative
    = QStringLiteral("The colon (\":\") character cannot be used in a display name.");

// The shelf says "Remove" for a file without versions, the Item menus
// "Remove from Comparison".
QString removeTitle(qsizetype numberOfDependentItems, const QString &titleWithoutDependents = RemoveTitle);

// The second line of a tile: its text and tool tip, and whether it is drawn
// in the text colour (a debugger's file) instead of the secondary one.
struct DateLine
{
    QString text;
    QString toolTip;
    bool secondaryColor = false;

    bool operator==(const DateLine &) const = default;
};
DateLine dateLineFor(TSResource &resource);

// "Clipboard: name" for content the application holds, else "File: name".
QString accessibilityLabelFor(const TSResource &resource);

// A typed name without its colons, and whether there were any.
QString withoutColons(const QString &typed, bool *hadColon = nullptr);
// Takes a name typed in place: trimmed of spaces and tabs; empty gives the
// resource its own name back (the label stays), else both the display name
// and the label. True when the shown name changed, after the resource's
// files were told to read it again.
bool applyTypedDisplayName(const std::shared_ptr<TSResource> &resource, const QString &typed);

} // namespace TSLFileShelfTexts
