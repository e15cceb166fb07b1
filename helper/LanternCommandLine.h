#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The helper's command line: with no option it runs as the helper; each
// option names a shortcut action that goes to the running helper, so that a
// desktop's own shortcut settings can reach the actions where the helper
// cannot take keys itself (Wayland). With no helper running, the panel's
// action starts one; an action that sends the clipboard is sent by that
// start itself. Either way the start ends non-zero, with the reason, when
// Tessellarium did not take what was sent.
namespace LanternCommandLine {

struct Entry
{
    const char *option;
    const QString &shortcutName;
    const char *description;
};

const QList<Entry> &entries();

// The shortcut name of the arguments' option; none without one. An
// unknown argument or more than one option is an error.
std::optional<QString> shortcutForArguments(const QStringList &arguments, QString *error);

inline constexpr char CompareFilesOption[] = "--compare-files";

// The files after "--compare-files" (the file manager's selection), made
// absolute; none without the option. A missing file, or none at all, is an
// error.
std::optional<QStringList> filesToCompare(const QStringList &arguments, QString *error);

} // namespace LanternCommandLine
