#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// File permissions do not stop the administrator, and the tests run as root:
// a case about a folder or file the user may not write runs itself again
// in a new process of this test program as the unprivileged user "nobody"
// (setpriv, with a session bus of its own), on fixtures it makes there.
//
//     if (TSRerunsAsUnprivilegedUser()) return;
//
// at the top of the case: as root it runs the copy, fails the case when the
// copy fails and answers true; otherwise it answers false and the case goes on.
// A build the user cannot reach (a checkout in root's home, mode 0700) is
// not opened up: the program and its libraries from there run from a copy.
inline constexpr uid_t TSUnprivilegedUserID = 65534;

// Whether a user who is neither the owner nor in the group may pass every
// folder on the way to the file and read it.
inline bool TSOthersCanRead(const QString &path)
{
    struct stat info
    {
    };
    if (stat(QFile::encodeName(path).constData(), &info) != 0 || !(info.st_mode & S_IROTH))
        return false;
    for (QDir folder = QFileInfo(path).absoluteDir();;) {
        if (stat(QFile::encodeName(folder.absolutePath()).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
            return false;
        if (folder.isRoot())
            return true;
        folder.cdUp();
    }
}

// The program and the libraries this process runs from that others cannot
// read, as the process's memory map names them.
inline QStringList TSProgramFilesOthersCannotRead()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype start = line.indexOf(" /");
        if (start < 0)
            continue;
        const QString file = QFile::decodeName(line.mid(start + 1));
        if (!files.contains(file) && QFileInfo(file).isFile() && !TSOthersCanRead(file))
            files.append(file);
    }
    return files;
}

// Copies the files into the folder; false when one cannot be copied.
inline bool TSCopyFilesForOthers(const QStringList &files, const QString &folder)
{
    for (const QString &file : files) {
        const QString copy = QDir(folder).filePath(QFileInfo(file).fileName());
        if (!QFile::copy(file, copy)
            || !QFile::setPermissions(copy,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther))
            return false;
    }
    return true;
}

inline bool TSRerunsAsUnprivilegedUser()
{
    if (geteuid() != 0)
        return false;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    const QString busRunner = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (setpriv.isEmpty() || busRunner.isEmpty()) {
        ADD_FAILURE() << "setpriv and dbus-run-session are needed to run the case as an unprivileged user";
        return true;
    }
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
    const QString id = QString::number(TSUnprivilegedUserID);
    // The user's home, and the program's files it could not reach otherwise.
    QTemporaryDir scratch(QStringLiteral("/tmp/unprivileged-case-XXXXXX"));
    const QString home = scratch.filePath(QStringLiteral("home"));
    const QString programFolder = scratch.filePath(QStringLiteral("program"));
    if (!scratch.isValid() || !QDir().mkpath(home) || !QDir().mkpath(programFolder)
        || chown(QFile::encodeName(home).constData(), TSUnprivilegedUserID, TSUnprivilegedUserID) != 0) {
        ADD_FAILURE() << "no folder for the unprivileged user in /tmp";
        return true;
    }
    const QFileDevice::Permissions passable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile::setPermissions(scratch.path(), passable);
    QFile::setPermissions(programFolder, passable);
    const QStringList unreachable = TSProgramFilesOthersCannotRead();
    if (!TSCopyFilesForOthers(unreachable, programFolder)) {
        ADD_FAILURE() << "the program's files could not be copied for the unprivileged user";
        return true;
    }
    QString program = QCoreApplication::applicationFilePath();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!unreachable.isEmpty()) {
        if (unreachable.contains(program))
            program = QDir(programFolder).filePath(QFileInfo(program).fileName());
        // Searched before the program's own library path, which the user cannot reach.
        const QString libraries = environment.value(QStringLiteral("LD_LIBRARY_PATH"));
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                           libraries.isEmpty() ? programFolder : programFolder + QLatin1Char(':') + libraries);
    }
    QProcess copy;
    copy.setWorkingDirectory(home);
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("HOME"), home);
    // This process's private folders are root's: the copy's test program makes its own.
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                             "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(setpriv,
               {QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id, QStringLiteral("--clear-groups"),
                QStringLiteral("--"), busRunner, QStringLiteral("--"), program, filter});
    const bool finished = copy.waitForFinished(120000);
    if (!finished)
        copy.kill();
    const QByteArray output = copy.readAll();
    EXPECT_TRUE(finished && copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0)
        << "the case as an unprivileged user:\n"
        << output.toStdString();
    // A copy that skipped or ran nothing proves nothing.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.") && !output.contains("[  SKIPPED ]")) << output.toStdString();
    return true;
}
