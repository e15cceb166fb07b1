#pragma once

#include "PLError.h"

#include <QString>

// The application's private temporary folder: "$XDG_RUNTIME_DIR/app.tessellarium",
// else "app.tessellarium-<uid>" in the system's temporary folder, made with
// mode 0700 and accepted only when it is a real folder (not a link) owned by
// the user with no access for others. Git contents, clipboard texts and
// copies of input files are written here, never in a folder other users can
// read or pre-fill. Any thread.
class PLPrivateTemporaryDirectory
{
public:
    static inline const QString FolderName = QStringLiteral("app.tessellarium");

    // The folder's path, made on first use; empty, with the error, when no
    // safe folder can be had. Tests point it elsewhere through
    // XDG_RUNTIME_DIR before the first call.
    static QString path(PLError *error = nullptr);

    // A string that no other call in any process gives: the process's
    // globally unique string.
    static QString globallyUniqueString();
};
