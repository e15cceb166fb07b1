#pragma once

#include <PLError.h>

#include <QMutex>
#include <QString>

// Local crash and error reports. While started, a handler of SIGSEGV, SIGBUS,
// SIGILL, SIGFPE and SIGABRT writes one crash file with a backtrace into the
// reports folder, then lets the signal end the process as it would have; and
// captured errors and messages are appended to the error log there. Stopped,
// it writes nothing. Nothing is ever sent anywhere. The folder is made with
// owner-only access, since backtraces and error texts name the user's files.
// Any thread.
class TSLCrashReporter
{
public:
    static inline const QString ErrorLogFileName = QStringLiteral("errors.log");
    static inline const QString CrashFilePrefix = QStringLiteral("crash-");

    static TSLCrashReporter &shared();

    // "$XDG_STATE_HOME/app.tessellarium.v4/Diagnostics", with ~/.local/state
    // in place of an unset XDG_STATE_HOME.
    static QString reportsFolderPath();

    void start();
    void stop();
    bool isStarted() const;

    void appendError(const PLError &error);
    void appendMessage(const QString &message);

#ifndef NDEBUG
    // Ends the process through the handler, as a crash would.
    [[noreturn]] static void crash();
#endif

private:
    TSLCrashReporter() = default;
    void appendLine(const QString &line);

    mutable QMutex m_mutex;
    QString m_folderPath;
};
