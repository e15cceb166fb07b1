#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One application of the desktop, as its XDG desktop entry describes it.
struct TSLDesktopApplication
{
    // The desktop file ID: the entry's path below an "applications" folder, "/" made "-".
    QString desktopID;
    // The entry file itself.
    QString entryPath;
    QString name;
    QString exec;
    QString icon;
    QString workingFolder;
    QStringList mimeTypes;
    bool noDisplay = false;

    // The folder that holds the entry: what tells two applications of one name apart.
    QString entryFolder() const;
};

// The applications the desktop offers for a file, read from the XDG desktop
// entries and mimeapps.list files as the XDG specifications say: data
// folders from $XDG_DATA_HOME and $XDG_DATA_DIRS, association lists from
// $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS and the data folders, the desktop's own
// lists ($XDG_CURRENT_DESKTOP) before the common ones. Nothing is cached: the
// environment is read at every call. Any thread.
namespace TSLDesktopApplications {

// The "applications" folders below $XDG_DATA_HOME and $XDG_DATA_DIRS, most important first.
QStringList applicationFolders();

// The entry at the path, or nothing when it is not a usable application
// (not an application, hidden, or its TryExec program is missing). Its name
// is the one in the user's language where the entry has one.
std::optional<TSLDesktopApplication> readEntry(const QString &entryPath, const QString &desktopID);

// The absolute path of the program the entry's Exec line starts (found on
// the search path when the line names it alone); empty when there is none.
QString programOfApplication(const TSLDesktopApplication &application);

// Every application entry, the first of each desktop ID in folder precedence.
QList<TSLDesktopApplication> installedApplications();

// The file's MIME type, then the types it inherits from, nearest first.
QStringList mimeTypesOfFile(const QString &path);

// The desktop ID of the default application for the first of the MIME types
// that has an installed one in a [Default Applications] group; empty when none.
QString defaultApplicationID(const QStringList &mimeTypes, const QList<TSLDesktopApplication> &installed);

// The visible applications that declare or are associated with one of the
// MIME types, less those the lists remove.
QList<TSLDesktopApplication> applicationsForMimeTypes(const QStringList &mimeTypes,
                                                      const QList<TSLDesktopApplication> &installed);

// The program and its arguments that open the file with the application:
// the Exec line split by the desktop-entry quoting rules, its
// field codes expanded. Empty when the line names no program.
QStringList launchCommand(const TSLDesktopApplication &application, const QString &filePath);

// Starts the application on the file, detached and without a shell; false when it could not start.
bool openFileWithApplication(const QString &filePath, const TSLDesktopApplication &application);

} // namespace TSLDesktopApplications
