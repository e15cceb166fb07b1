#pragma once

#include <QString>
#include <QVariant>

// The one place where the folder scan reads the user's settings: the value
// stored under the key in the application's settings file (INI, under the
// user's XDG config folder), else defaultValue. Any thread; reads afresh on
// every call.
QVariant TSFolderScanUserDefault(const QString &key, const QVariant &defaultValue);
