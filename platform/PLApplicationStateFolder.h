#pragma once

#include <QString>

// Where the application keeps what it writes about itself between runs (its
// private log, crash reports): "$XDG_STATE_HOME/app.tessellarium.v4", with
// ~/.local/state in place of an unset or relative XDG_STATE_HOME, as the XDG
// base directory rules say. Nothing is made here. Any thread.
namespace PLApplicationStateFolder {
inline const QString FolderName = QStringLiteral("app.tessellarium.v4");

QString path();
// The named folder inside it, e.g. "Logs".
QString subfolderPath(const QString &name);
} // namespace PLApplicationStateFolder
