#pragma once

#include "PLPrivateTemporaryDirectory.h"

#include "../Data Model/DataModelTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

// The built programs, run as a user runs them: each test gets a home,
// configuration, cache and runtime folder of its own, and every process it
// started is ended when it ends.
class TSApplicationProgramFixture
{
public:
    static inline const QString Application = QStringLiteral(TESSELLARIUM_PATH);
    static inline const QString Tool = QStringLiteral(TSDIFF_PATH);

    TSApplicationProgramFixture()
    {
        for (const char *name : {"home", "config", "data", "cache", "runtime", "files"})
            QDir(root.path()).mkpath(QLatin1String(name));
        QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Past the first start, whose getting-started tour would open beside every window.
        QDir(root.path()).mkpath(QStringLiteral("config/Tessellarium"));
        QFile settings(path(QStringLiteral("config/Tessellarium/Tessellarium.ini")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[General]\nTSApplicationFirstLaunch=false\n");
    }
    ~TSApplicationProgramFixture()
    {
        for (QProcess *process : processes) {
            process->kill();
            process->waitForFinished();
            delete process;
        }
    }

    QString path(const QString &name) const { return QDir(root.path()).filePath(name); }
    QString file(const QString &name) const { return path(QStringLiteral("files/") + name); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        environment.remove(QStringLiteral("TSApplicationLaunchedFromTSDiff"));
        return environment;
    }

    // `settings` are added to the test's own environment (another display, say).
    QProcess *start(const QString &program, const QStringList &arguments, const QProcessEnvironment &settings = {})
    {
        auto *process = new QProcess;
        processes.append(process);
        process->setProgram(program);
        process->setArguments(arguments);
        process->setWorkingDirectory(path(QStringLiteral("files")));
        QProcessEnvironment processEnvironment = environment();
        processEnvironment.insert(settings);
        process->setProcessEnvironment(processEnvironment);
        process->setStandardInputFile(QProcess::nullDevice());
        process->start();
        return process;
    }

    // The application, once it serves the tool's socket.
    QProcess *startApplication(const QStringList &files = {}, const QProcessEnvironment &settings = {})
    {
        QProcess *application = start(Application, files, settings);
        const bool serving = spinUntil([&] { return serves() || application->state() == QProcess::NotRunning; }, 30000);
        return serving && application->state() == QProcess::Running ? application : nullptr;
    }
    bool serves() const
    {
        QLocalSocket probe;
        probe.connectToServer(privateFolder(QStringLiteral("runtime"))
                              + QStringLiteral("/app.tessellarium.v4.distributed-objects.tsdiff"));
        return probe.waitForConnected(200);
    }

    // The application's private folder under one of the test's folders.
    QString privateFolder(const QString &base) const
    {
        return path(base) + QLatin1Char('/') + PLPrivateTemporaryDirectory::FolderName;
    }
    // Everything in the private folders (the lock files of running processes aside).
    QStringList privateEntries() const
    {
        QStringList entries;
        for (const QString &base : {QStringLiteral("runtime"), QStringLiteral("cache")}) {
            QDirIterator iterator(privateFolder(base),
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDirIterator::Subdirectories);
            while (iterator.hasNext())
                entries.append(iterator.next());
        }
        return entries;
    }
    // The links and copies of compared files in the private folders.
    QStringList temporaryCopies() const
    {
        QStringList copies;
        for (const QString &entry : privateEntries()) {
            const QFileInfo info(entry);
            if (info.isFile() && info.fileName() != PLPrivateTemporaryDirectory::LockFileName)
                copies.append(entry);
        }
        return copies;
    }

    static bool finished(const QProcess *process) { return process->state() == QProcess::NotRunning; }
    static bool waitForExit(QProcess *process, int milliseconds = 20000)
    {
        return spinUntil([&] { return finished(process); }, milliseconds);
    }

    QTemporaryDir root;
    QList<QProcess *> processes;
};
