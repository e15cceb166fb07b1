#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QAction;
class QObject;

// The standard commands for a file or folder of the file system, as context
// menus offer them: reveal it in the desktop's file manager (unless it lies
// in a temporary folder) and, for a folder, open a terminal there. Main thread.

// The items for the URL's file, owned by the parent; empty when nothing exists at its path.
QList<QAction *> defaultMenuEntries(const QUrl &url, QObject *parent);

// Asks the file manager on the session bus to show the item selected in its
// folder (org.freedesktop.FileManager1 ShowItems); without such a service,
// or when it fails, opens the folder that holds the item.
void revealInFileManager(const QString &path);

// Opens the desktop's terminal emulator with the folder as its working folder; false when none started.
bool openFolderInTerminal(const QString &folder);

// The name menus give the terminal ("Open in %1").
QString preferredTerminalName();
