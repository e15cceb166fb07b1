/*
 * Drives the git program for tests, one blocking process at a time. The helpers that create
 * repositories and commits go through git(), which sets up a fixed environment and reports a
 * failing command as a test failure. Folder and file arguments are relative to the root given at
 * construction, which the fixture neither creates nor removes by itself.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Repositories built with the real git in a temporary folder: each commit a
// second later than the one before, so that orders by time are fixed, and
// the real user's configuration never read.
class TGIGitFixture
{
public:
    explicit TGIGitFixture(const QString &root)
        : m_root(root)
    {
    }

    QString path(const QString &relative) const { return QDir(m_root).filePath(relative); }

    // Returns standard output as raw bytes. With mayFail set, the exit code is ignored and the
    // caller judges by the output.
    QByteArray git(const QString &folder, const QStringList &arguments, bool mayFail = false)
    {
        QProcess process;
        process.setWorkingDirectory(path(folder));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited GIT_DIR, for example, would point the commands at another repository. This
        // has to come before the inserts below, which set GIT_ variables of their own.
        for (const QString &key : environment.keys()) {
            if (key.startsWith(QLatin1String("GIT_")))
                environment.remove(key);
        }
        environment.insert("GIT_CONFIG_GLOBAL", "/dev/null");
        environment.insert("GIT_CONFIG_NOSYSTEM", "1");
        environment.insert("GIT_AUTHOR_NAME", "Tester Ünïcode");
        environment.insert("GIT_AUTHOR_EMAIL", "tester@example.org");
        environment.insert("GIT_COMMITTER_NAME", "Tester Ünïcode");
        environment.insert("GIT_COMMITTER_EMAIL", "tester@example.org");
        // The command "true" succeeds at once, so git never waits for an editor and takes the
        // proposed text.
        environment.insert("GIT_EDITOR", "true");
        // Every call advances the clock, committing or not: the first runs at 1700000060, the
        // second at 1700000120.
        const QString date = QStringLiteral("@%1 +0200").arg(1700000000 + 60 * ++m_tick);
        environment.insert("GIT_AUTHOR_DATE", date);
        environment.insert("GIT_COMMITTER_DATE", date);
        environment.insert("LC_ALL", "C");
        process.setProcessEnvironment(environment);
        process.start("git", arguments);
        process.waitForFinished(60000);
        if (!mayFail) {
            EXPECT_EQ(process.exitCode(), 0)
                << folder.toStdString() << ": git " << arguments.join(' ').toStdString() << "\n"
                << process.readAllStandardError().toStdString();
        }
        return process.readAllStandardOutput();
    }

    QString gitLine(const QString &folder, const QStringList &arguments)
    {
        return QString::fromUtf8(git(folder, arguments)).trimmed();
    }

    void write(const QString &relative, const QByteArray &contents)
    {
        // Creates missing parent folders, so a nested path needs no preparation.
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

    void commitAll(const QString &folder, const QString &message)
    {
        // Stages deletions and new files too. With nothing to commit, git exits with an error and
        // the test fails.
        git(folder, {"add", "-A"});
        git(folder, {"commit", "-q", "-m", message});
    }

    void initialise(const QString &folder)
    {
        QDir().mkpath(path(folder));
        // Names the branch explicitly, because git's default name depends on its configuration and
        // version.
        git(folder, {"init", "-q", "-b", "main", "."});
    }

    // A repository whose branch "other" conflicts with "main" on "f.txt".
    void makeConflictingBranches(const QString &folder)
    {
        initialise(folder);
        write(folder + "/f.txt", "base\n");
        commitAll(folder, "base");
        // Branches off before main changes, so both sides rewrite the same line of a common base.
        git(folder, {"checkout", "-q", "-b", "other"});
        write(folder + "/f.txt", "other\n");
        commitAll(folder, "other change");
        git(folder, {"checkout", "-q", "main"});
        write(folder + "/f.txt", "main\n");
        commitAll(folder, "main change");
    }

private:
    QString m_root;
    int m_tick = 0;
};
