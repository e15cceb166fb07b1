#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QAction;
class QObject;

class QMenu;

// The standard commands for a file or folder of the file system, as context
// menus offer them: reveal it in the desktop's file manager (unless it lies
// in a temporary folder), for a folder open a terminal there, and for a file
// open it with one of the desktop's applications. Main thread.

// The items for the URL's file, owned by the parent; empty when nothing exists at its path.
QList<QAction *> defaultMenuEntries(const QUrl &url, QObject *parent);

// The "Open With" submenu of a file: empty until it first opens, then filled once.
QMenu *openWithMenu(const QString &path);
// Fills the menu with the applications for the file: the default one marked
// "(default)", the others by name (those of one name followed by their
// entry's folder), then "Other…"; "<No App Found>" when there is none.
void populateMenuWithOpenWithItems(QMenu *menu, const QString &path);

// Asks the file manager on the session bus to show the item selected in its
// folder (org.freedesktop.FileManager1 ShowItems); without such a service,
// or when it fails, opens the folder that holds the item.
void revealInFileManager(const QString &path);

// Opens the desktop's terminal emulator with the folder as its working folder; false when none started.
bool openFolderInTerminal(const QString &folder);

// The name menus give the terminal ("Open in %1").
QString preferredTerminalName();
