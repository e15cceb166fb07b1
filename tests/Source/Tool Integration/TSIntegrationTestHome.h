#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A temporary home for one test: HOME, XDG_CONFIG_HOME, XDG_STATE_HOME and
// git's own variables point into it, so nothing reaches the user's files; the old
// values come back when it goes.
class TSIntegrationTestHome
{
public:
    TSIntegrationTestHome()
    {
        for (const char *name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "GIT_CONFIG_GLOBAL", "GIT_CONFIG_NOSYSTEM"})
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", QFile::encodeName(m_folder.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(".config")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(path(".local/state")));
        qunsetenv("GIT_CONFIG_GLOBAL");
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
    }
    ~TSIntegrationTestHome()
    {
        for (const Saved &saved : m_saved) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

    QString path(const QString &relative) const { return QDir(m_folder.path()).filePath(relative); }

    static QByteArray read(const QString &file)
    {
        QFile input(file);
        return input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray("<unreadable>");
    }
    static void write(const QString &file, const QByteArray &data)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile output(file);
        ASSERT_TRUE(output.open(QIODevice::WriteOnly | QIODevice::Truncate));
        output.write(data);
    }

    // The text's lines without their line endings ("\r\n" or "\n").
    static QList<QByteArray> lines(QByteArray text)
    {
        if (text.endsWith('\n'))
            text.chop(1);
        QList<QByteArray> lines = text.split('\n');
        for (QByteArray &line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
        }
        return lines;
    }

    struct Run
    {
        int exitCode = -1;
        QString output;
        QString errorOutput;
    };
    // A program run in this home (the process environment, as changed above).
    // Without a folder of its own it starts in the environment's home: started
    // where the test program runs, inside the build folder, git would read the
    // repository of the checkout the build lives in, and fail where that
    // repository is out of its reach.
    static Run run(const QString &program, const QStringList &arguments, const QString &workingDirectory = {},
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        const QString folder
            = workingDirectory.isEmpty() ? environment.value(QStringLiteral("HOME")) : workingDirectory;
        if (!folder.isEmpty())
            process.setWorkingDirectory(folder);
        process.start(program, arguments);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        Run run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromUtf8(process.readAllStandardOutput());
        run.errorOutput = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

private:
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    QTemporaryDir m_folder;
    QList<Saved> m_saved;
};
