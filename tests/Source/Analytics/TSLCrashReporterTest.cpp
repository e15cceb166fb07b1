/*
 * Tests crash reports and the error log in two ways: by crashing a child process and reading what
 * it leaves behind, and by switching diagnostics while the test process runs. The child is this
 * same program, started with an argument that makes main call runCrashChild, so the crash never
 * ends the tests themselves. Parent and child communicate through the command line, the
 * environment, the exit status and the files in a temporary home.
 */
#include "AnalyticsCrashChild.h"

#include <TSLAnalytics.h>
#include <TSLCrashReporter.h>

#include <PLUserDefaults.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

int runCrashChild(bool diagnosticsOff)
{
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("AnalyticsCrashChild"));
    // Stored before the start, so that the child launches with the setting already in force.
    PLUserDefaults::standardUserDefaults().setObject(diagnosticsOff, TSLAnalytics::DisableDiagnosticsKey);
    TSLAnalytics &analytics = TSLAnalytics::sharedAnalytics();
    analytics.start();
    analytics.captureError(
        PLError(PLError::POSIXDomain, 2, {{PLError::LocalizedDescriptionKey, QStringLiteral("gone")}}));
    analytics.captureMessage(QStringLiteral("before the crash"));
    // Volatile keeps the compiler from dropping the write.
    volatile int *nowhere = nullptr;
    *nowhere = 1;
    return 0;
}

namespace {

struct CrashRun
{
    // Holds the signal number instead of an exit code when the kind is CrashExit.
    int exitStatus;
    QProcess::ExitStatus kind;
    QStringList crashFiles;
    bool hasErrorLog;
    QString folder;
};

// The returned folder lies inside the given home, so the caller must keep that alive while reading
// the reports.
CrashRun runCrashingChild(const QTemporaryDir &home, bool diagnosticsOff)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    QStringList arguments{QString::fromLatin1(CrashChildArgument)};
    if (diagnosticsOff)
        arguments << QString::fromLatin1(CrashChildDiagnosticsOff);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(child.waitForFinished(60000));
    const QString folder = home.filePath(QStringLiteral("state/app.tessellarium.v4/Diagnostics"));
    // Gives an empty list if the folder was never created, as may happen with diagnostics off.
    const QStringList crashFiles = QDir(folder).entryList({QStringLiteral("crash-*")}, QDir::Files);
    return {child.exitCode(), child.exitStatus(), crashFiles,
            QFileInfo::exists(folder + QStringLiteral("/") + TSLCrashReporter::ErrorLogFileName), folder};
}

} // namespace

TEST(TSLCrashReporter, aCrashLeavesOneReportWithItsSignalAndBacktrace)
{
    QTemporaryDir home;
    const CrashRun run = runCrashingChild(home, false);
    EXPECT_EQ(run.kind, QProcess::CrashExit);
    // The child must still die from the original signal after the report is written, not exit by
    // itself.
    EXPECT_EQ(run.exitStatus, SIGSEGV);
    ASSERT_EQ(run.crashFiles.size(), 1);
    QFile report(run.folder + QStringLiteral("/") + run.crashFiles.first());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    EXPECT_TRUE(text.startsWith("Signal: SIGSEGV (11)\n")) << text.constData();
    EXPECT_TRUE(text.contains("Backtrace:\n"));
    EXPECT_TRUE(text.contains("[0x")) << "the backtrace lists frames";
    // None of the four masked permissions, reading and entering by group or others, may be set.
    EXPECT_EQ(QFileInfo(run.folder).permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());

    QFile log(run.folder + QStringLiteral("/") + TSLCrashReporter::ErrorLogFileName);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Trimming removes the final newline, which would otherwise yield an empty third entry.
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("error NSPOSIXErrorDomain 2: gone"));
    EXPECT_TRUE(lines[1].endsWith("message: before the crash"));
}

TEST(TSLCrashReporter, withDiagnosticsDisabledACrashAndCapturesWriteNothing)
{
    QTemporaryDir home;
    const CrashRun run = runCrashingChild(home, true);
    // Proves that the child did crash, so the missing files are due to the setting.
    EXPECT_EQ(run.kind, QProcess::CrashExit);
    EXPECT_TRUE(run.crashFiles.isEmpty());
    EXPECT_FALSE(run.hasErrorLog);
}

TEST(TSLCrashReporter, capturesFollowTheSettingWhileRunning)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    TSLAnalytics &analytics = TSLAnalytics::sharedAnalytics();
    analytics.resetForTesting();
    defaults.setObject(false, TSLAnalytics::DisableDiagnosticsKey);
    analytics.start();
    const QString logPath
        = TSLCrashReporter::reportsFolderPath() + QStringLiteral("/") + TSLCrashReporter::ErrorLogFileName;
    // Removes a log left by an earlier run, whose lines would spoil the checks below.
    QFile::remove(logPath);

    analytics.captureError(PLError());
    EXPECT_FALSE(QFileInfo::exists(logPath)) << "a null error is no report";
    // The line break must become a space, so that one capture stays one line in the log.
    analytics.captureMessage(QStringLiteral("one\ntwo"));
    defaults.setObject(true, TSLAnalytics::DisableDiagnosticsKey);
    analytics.captureMessage(QStringLiteral("while off"));
    analytics.captureError(PLError(PLError::CocoaDomain, 4));
    defaults.setObject(false, TSLAnalytics::DisableDiagnosticsKey);
    analytics.captureMessage(QStringLiteral("on again"));

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    // Of the four captures with content, the two made while diagnostics was off must be missing.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("message: one two"));
    EXPECT_TRUE(lines[1].endsWith("message: on again"));
    analytics.resetForTesting();
}
