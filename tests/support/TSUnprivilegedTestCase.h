#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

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
inline constexpr uid_t TSUnprivilegedUserID = 65534;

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
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                                      QString::fromUtf8(test->name()));
    const QString id = QString::number(TSUnprivilegedUserID);
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The copy makes its own home and temporary folders where anyone may.
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    // This process's private folders are root's: the copy's test program makes its own.
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                             "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(setpriv, {QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id, QStringLiteral("--clear-groups"),
                         QStringLiteral("--"), busRunner, QStringLiteral("--"), QCoreApplication::applicationFilePath(), filter});
    const bool finished = copy.waitForFinished(120000);
    if (!finished)
        copy.kill();
    const QByteArray output = copy.readAll();
    EXPECT_TRUE(finished && copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0)
        << "the case as an unprivileged user:\n" << output.toStdString();
    // A copy that skipped or ran nothing proves nothing.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.") && !output.contains("[  SKIPPED ]")) << output.toStdString();
    return true;
}
