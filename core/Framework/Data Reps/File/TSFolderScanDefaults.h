#pragma once

#include <QString>
#include <QVariant>

// The one place where the folder scan reads the user's settings: the value of
// the key in the standard user defaults (stored, else registered), else
// defaultValue. Any thread; a value written in this process is read at the
// next call, one written by another process once the main thread's event
// loop has taken the file in.
QVariant TSFolderScanUserDefault(const QString &key, const QVariant &defaultValue);
