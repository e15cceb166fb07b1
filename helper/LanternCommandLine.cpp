/*
 * Reads the process arguments as either one shortcut action or a list of files to compare. In both
 * parsers an empty result has two meanings: with the error untouched the option was not given,
 * with the error filled the arguments are wrong. A caller therefore passes in an empty string and
 * looks at it afterwards. shortcutForArguments refuses "--compare-files" as unknown, so
 * filesToCompare has to be asked first.
 */
#include "LanternCommandLine.h"

#include "KeyboardShortcuts.h"

#include <QFileInfo>

namespace LanternCommandLine {

const QList<Entry> &entries()
{
    // An Entry refers to its name instead of copying it, so the names listed here must outlive
    // this table.
    static const QList<Entry> all{
        {"--send-clipboard", KeyboardShortcuts::SendPasteboardToNewComparison,
         "send the clipboard to a new comparison"},
        {"--send-clipboard-front", KeyboardShortcuts::SendPasteboardToFrontDocument,
         "send the clipboard to the front document"},
        {"--send-commit", KeyboardShortcuts::SendPasteboardToNewChangeset,
         "open the clipboard's commit hash as a changeset"},
        {"--toggle-panel", KeyboardShortcuts::ToggleLauncherDropPanel, "show or hide the drop panel"},
    };
    return all;
}

std::optional<QString> shortcutForArguments(const QStringList &arguments, QString *error)
{
    std::optional<QString> shortcut;
    for (const QString &argument : arguments.mid(1)) {
        const auto entry = std::find_if(entries().cbegin(), entries().cend(), [&argument](const Entry &candidate) {
            return argument == QLatin1String(candidate.option);
        });
        if (entry == entries().cend()) {
            *error = QStringLiteral("Unknown option %1.").arg(argument);
            return std::nullopt;
        }
        // The same option given twice is refused as well.
        if (shortcut) {
            *error = QStringLiteral("Give one action at a time.");
            return std::nullopt;
        }
        shortcut = entry->shortcutName;
    }
    return shortcut;
}

std::optional<QStringList> filesToCompare(const QStringList &arguments, QString *error)
{
    // The option counts only as the first argument after the program's name.
    if (arguments.size() < 2 || arguments[1] != QLatin1String(CompareFilesOption))
        return std::nullopt;
    QStringList files;
    for (const QString &argument : arguments.mid(2)) {
        const QFileInfo file(argument);
        if (!file.exists()) {
            *error = QStringLiteral("No such file: %1").arg(argument);
            return std::nullopt;
        }
        // A relative path is resolved against this process's working directory, which the receiver
        // need not share.
        files.append(file.absoluteFilePath());
    }
    if (files.isEmpty()) {
        *error = QStringLiteral("%1 needs at least one file.").arg(QLatin1String(CompareFilesOption));
        return std::nullopt;
    }
    return files;
}

} // namespace LanternCommandLine
