#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The installed applications of the desktop: the desktop entries in the
// XDG applications folders, by the program each starts. What stands in for
// application bundles when the system asks which application a process
// belongs to. Read when made; any thread.
class TSDesktopApplications
{
public:
    struct Entry
    {
        QString desktopFilePath;
        // The Name in the user's language where the entry has one.
        QString name;
        // The program of the entry's Exec line, as an absolute path.
        QString program;
        // The Icon key: a theme icon name or an absolute path; empty without one.
        QString icon;

        // The desktop file's identifier: its name without ".desktop".
        QString desktopIdentifier() const;
    };

    // $XDG_DATA_HOME and $XDG_DATA_DIRS (or their defaults), each with "applications".
    TSDesktopApplications();
    explicit TSDesktopApplications(const QStringList &applicationFolders);

    // The entry that starts this program (an absolute path, symbolic links resolved).
    std::optional<Entry> entryForProgram(const QString &program) const;
    static std::optional<Entry> readEntry(const QString &desktopFilePath);
    // The entry with this desktop file identifier ("org.gnome.Terminal" for
    // "org.gnome.Terminal.desktop") in the first of the default folders that
    // holds one, as the desktop's own lookup finds it; nothing when none
    // does or its program is not on the search path.
    static std::optional<Entry> entryForDesktopIdentifier(const QString &identifier);

private:
    QHash<QString, Entry> m_entriesByProgram;
};
