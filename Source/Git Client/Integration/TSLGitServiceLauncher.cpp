/*
 * Finds out by a trial connection whether the Git service answers on its local socket, and starts
 * the program when it does not. One mutex is held through the probe and the start, so of several
 * threads asking at once the first starts the service and the others find it answering. The
 * process is created on a thread kept for that purpose, while the caller blocks until the program
 * reports that it is ready.
 */
#include "TSLGitServiceLauncher.h"

#include "TGIServiceProtocol.h"
#include "TSCLIConnectionPath.h"
#include "TSGitEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <mutex>
#include <thread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace TSLGitServiceLauncher {

static std::mutex launchMutex;
static QString programPathOverride;

QString socketPath()
{
    return QDir(QFile::decodeName(QByteArray::fromStdString(TSCLIConnectionPath::privateFolderPath())))
        .filePath(TGIServiceProtocol::ServiceName);
}

void setProgramPath(const QString &path)
{
    std::lock_guard lock(launchMutex);
    programPathOverride = path;
}

// Runs with launchMutex already held, through ensureRunning and startProgram; locking it again
// here would deadlock.
static QString programPath()
{
    if (!programPathOverride.isEmpty())
        return programPathOverride;
    return QDir(QCoreApplication::applicationDirPath()).filePath(TGIServiceProtocol::ProgramName);
}

static bool answers()
{
    QLocalSocket probe;
    probe.connectToServer(socketPath());
    return probe.waitForConnected(500);
}

static QProcessEnvironment serviceEnvironment()
{
    return TSGitEnvironment::withoutCallerGitVariables(QProcessEnvironment::systemEnvironment());
}

// The thread that starts the service lives as long as this process: the
// kernel signals the service when the thread that started it ends.
static QObject *launchContext()
{
    static QObject *context = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("app.tessellarium.GitServiceLauncher"));
        thread->start();
        auto *object = new QObject;
        object->moveToThread(thread);
        return object;
    }();
    return context;
}

static bool startProgram(QString *error)
{
    const QString program = programPath();
    bool started = false;
    auto launch = [&] {
        auto *process = new QProcess;
        process->setProgram(program);
        process->setProcessEnvironment(serviceEnvironment());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs in the child before the program is loaded; the setting survives the exec.
        process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->start();
        started = process->waitForStarted(5000) && process->waitForReadyRead(10000)
            && process->readLine().trimmed() == "ready";
        if (!started) {
            *error = QStringLiteral("The Git service %1 did not start: %2").arg(program, process->errorString());
            // A process that is still running is left to the finished connection, because
            // destroying a QProcess kills its program.
            if (process->state() == QProcess::NotRunning)
                process->deleteLater();
        }
    };
    // Blocking keeps the locals that the lambda captures by reference alive until it has run. A
    // call from the launcher thread itself would deadlock.
    QMetaObject::invokeMethod(launchContext(), launch, Qt::BlockingQueuedConnection);
    return started;
}

bool ensureRunning(QString *error)
{
    std::lock_guard lock(launchMutex);
    if (answers())
        return true;
    QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(TSCLIConnectionPath::privateFolderPath())));
    ::chmod(TSCLIConnectionPath::privateFolderPath().c_str(), 0700);
    // The second probe accepts a service that answers although this start failed, so error counts
    // only when the result is false.
    return startProgram(error) || answers();
}

} // namespace TSLGitServiceLauncher
