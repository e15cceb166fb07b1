#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <QVariantMap>

// Stub programs in ~/.local/bin and desktop entries in the user's
// applications folder of the temporary home that the test main sets up.

inline QString stubProgramFolder()
{
    return QDir::homePath() + QStringLiteral("/.local/bin");
}

// A shell script of that name in the stub folder, made executable.
inline QString writeStubProgram(const QString &name, const QString &body)
{
    const QString path = stubProgramFolder() + u'/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
    file.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

inline QString desktopEntryPath(const QString &identifier)
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/") + identifier
        + QStringLiteral(".desktop");
}

// A desktop entry that starts the program (a stub of the folder, by name).
inline void writeDesktopEntry(const QString &identifier, const QString &program, const QString &name = QString())
{
    QFile file(desktopEntryPath(identifier));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %F\n")
                   .arg(name.isEmpty() ? identifier : name, program)
                   .toUtf8());
}

inline void removeStubs()
{
    for (const QString &folder :
         {stubProgramFolder(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications")}) {
        QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files))
            dir.remove(name);
    }
}

// The text a detached stub writes, once it is there in full (it ends with a line "end").
inline QString waitForStubLog(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(file.readAll());
            if (text.endsWith(QStringLiteral("end\n")))
                return text;
        }
        QThread::msleep(20);
    }
    return QString();
}

// An entry of a helper's table: its name, group, one integration and, for a
// terminal, the entry's own "Built-In" mark.
inline QVariantMap helperTableEntry(const QString &name, const QString &group, const QVariantMap &integration,
                                    bool builtIn = false)
{
    QVariantMap made{{QStringLiteral("Name"), name}, {QStringLiteral("Integrations"), QVariantList{integration}}};
    if (!group.isEmpty())
        made.insert(QStringLiteral("Group"), group);
    if (builtIn)
        made.insert(QStringLiteral("Built-In"), true);
    return made;
}
