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

// Opens the user's terminal with the folder as its working folder; false
// when none started, which the user is told.
bool openFolderInTerminal(const QString &folder);

// The name menus give the terminal ("Open in %1").
QString preferredTerminalName();

// Opens the file in the user's text editor at the place (line and column
// from 1, 0 for none); a beep when no editor is usable, an alert when it
// could not be started.
void openFileInTextEditor(const QUrl &fileURL, quint64 line = 0, quint64 column = 0, quint64 length = 0);
