#pragma once

#include "PLError.h"

#include <QString>
#include <QUrl>

#include <memory>

class QMimeData;
class TSFile;
class TSResource;

// What a file dragged off the file shelf carries. Inside the application
// the shelf identity (the file's GUID) lets another comparison window take
// the file over. X11 and Wayland know no file promises, so a target outside
// the application gets the URL of a copy in the private temporary folder (a
// hard link where the file system allows it): whatever the target does with
// what it receives, even a move, never touches the user's file. Content the
// application wrote itself (clipboard text, a pasted image) also travels as
// that text or image. Main thread only.
namespace TSLFileShelfPasteboard {

inline const QString ShelfItemType = QStringLiteral("app.tessellarium.FileShelfItem.GUID");
inline const QString FallbackFileName = QStringLiteral("FileFromTessellarium");

// The copy's name: the display name, else the fallback with the preferred
// extension of the type.
QString exportedFileName(const TSResource &resource, const QString &typeIdentifier);
// A new link or copy of the resource's data file under that name, in a
// folder of its own; empty with the error when none could be made.
QUrl exportedCopyURL(TSResource &resource, PLError *error = nullptr);
// Null for a file whose resource has no type (it cannot be dragged).
QMimeData *mimeDataForFile(const std::shared_ptr<TSFile> &file);
// The GUID a drag from a shelf carries; empty for any other drag.
QString shelfItemGUID(const QMimeData *data);

} // namespace TSLFileShelfPasteboard
