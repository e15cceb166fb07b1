#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Gives a test program its own home, configuration, data and runtime folders
// under `home`, so settings, sockets and temporary files are never the user's.
// Call before the application object exists: Qt reads these at start-up.
inline void TSUseTemporaryHome(const QTemporaryDir &home)
{
    const QString root = home.path();
    for (const char *folder : {"home", "config", "data", "runtime"})
        QDir(root).mkpath(QLatin1String(folder));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/state")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
}
