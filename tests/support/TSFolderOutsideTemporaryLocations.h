#pragma once

#include "TSCLISerializedFile.h"

#include <QFileInfo>
#include <QString>

// A writable folder whose files the application takes as ordinary files: the
// preferred one, else /dev/shm when the preferred one lies in a temporary
// location (a build folder under /tmp does); empty when neither will do.
// Files in temporary locations are compared as snapshots.
inline QString TSFolderOutsideTemporaryLocations(const QString &preferred)
{
    for (const QString &folder : {preferred, QStringLiteral("/dev/shm")}) {
        if (!TSCLISerializedFile::absolutePathIsTemporary(folder) && QFileInfo(folder).isWritable())
            return folder;
    }
    return QString();
}
