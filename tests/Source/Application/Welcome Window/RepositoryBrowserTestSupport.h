#pragma once

#include "TGIGitFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <functional>

// Runs the event loop until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()> &condition, int milliseconds = 20000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// A folder of repositories under the test's home, made with git.
class RepositoryBrowserRepositories : public TGIGitFixture
{
public:
    RepositoryBrowserRepositories()
        : TGIGitFixture(QDir::homePath() + QStringLiteral("/browser"))
    {
    }

    // A repository with one commit.
    QString makeRepository(const QString &name)
    {
        initialise(name);
        write(name + "/README", name.toUtf8() + "\n");
        commitAll(name, "Start " + name);
        return path(name);
    }

    // Commits written by fast-import, each touching its own file; every
    // seventh message says "Fix", the others "Change".
    QString makeRepositoryWithCommits(const QString &name, int count)
    {
        initialise(name);
        QByteArray stream;
        for (int index = 1; index <= count; ++index) {
            const QByteArray message = (index % 7 == 0 ? "Fix crash " : "Change ") + QByteArray::number(index) + "\n";
            const QByteArray data = QByteArray::number(index) + "\n";
            stream += "commit refs/heads/main\ncommitter Writer <writer@example.org> "
                + QByteArray::number(1600000000 + 60 * index) + " +0000\ndata " + QByteArray::number(message.size())
                + "\n" + message + "M 644 inline file" + QByteArray::number(index % 40) + ".txt\ndata "
                + QByteArray::number(data.size()) + "\n" + data + "\n";
        }
        write(name + ".stream", stream);
        QProcess fastImport;
        fastImport.setWorkingDirectory(path(name));
        fastImport.setStandardInputFile(path(name + ".stream"));
        fastImport.start("git", {"fast-import", "--quiet"});
        fastImport.waitForFinished(60000);
        EXPECT_EQ(fastImport.exitCode(), 0) << fastImport.readAllStandardError().toStdString();
        git(name, {"reset", "-q", "--hard", "main"});
        return path(name);
    }
};
