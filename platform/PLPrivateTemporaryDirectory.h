#pragma once

#include "PLError.h"

#include <QString>
#include <QStringList>

// The application's private temporary folders. The user's private folder
// ("$XDG_RUNTIME_DIR/app.tessellarium", else "app.tessellarium-<uid>" in the
// system's temporary folder) holds the tool's socket; inside it, and inside
// the private folder on disk ("$XDG_CACHE_HOME/app.tessellarium") and the one
// in the system's temporary folder, each process writes only into a folder
// of its own, "instance-XXXXXX", which holds a lock file locked for as long as
// the process runs. A process that ended without cleaning up (a crash, a
// kill) leaves its folders unlocked, and the next start removes them. Every
// folder is made with mode 0700 and accepted only when it is a real folder
// (not a link) owned by the user with no access for others: Git contents,
// clipboard texts and copies of input files are never written where other
// users can read or pre-fill them. Any thread.
class PLPrivateTemporaryDirectory
{
public:
    static inline const QString FolderName = QStringLiteral("app.tessellarium");
    static inline const QString InstanceFolderPrefix = QStringLiteral("instance-");
    static inline const QString LockFileName = QStringLiteral(".lock");

    // This process's folder in the user's private runtime folder, made on
    // first use; empty, with the error, when no safe folder can be had.
    // Tests point it elsewhere through XDG_RUNTIME_DIR before the first call.
    static QString path(PLError *error = nullptr);
    // This process's folder in the private folder on disk, for copies that
    // may be large (the runtime folder is usually small and held in memory).
    static QString cachePath(PLError *error = nullptr);
    // This process's private folder on the file system that holds the
    // existing file or folder at the path, where a hard link of it can be
    // made; empty when no private folder lies on that file system.
    static QString pathOnFileSystemOf(const QString &existingPath);

    // The user's private runtime folder itself, shared by every process of
    // the user's session; the tool's socket lives here.
    static QString sharedPath(PLError *error = nullptr);
    // The three private folders, whether they exist yet or not.
    static QStringList privateFolderPaths();

    // Removes the folders of processes that no longer run from every private
    // folder; the paths removed.
    static QStringList removeFoldersOfEndedInstances();
    // Removes this process's own folders with what they hold (at quit; a
    // later write makes them anew).
    static void removeOwnFolders();

    // A string that no other call in any process gives: the process's
    // globally unique string.
    static QString globallyUniqueString();
};
