/*
 * Writes two kinds of local report into one folder: crash files from a signal handler, and log
 * lines from ordinary code. start() makes the folder, copies its path into a plain buffer,
 * installs the handlers and last raises the flag that lets them write; stop() lowers the flag
 * before it restores the earlier handlers. The handler reads only globals prepared beforehand,
 * never the mutex or the QString member that the ordinary methods share.
 */
#include "TSLCrashReporter.h"

#include "PLApplicationStateFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int CrashReportSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int CrashReportSignalCount = int(std::size(CrashReportSignals));
constexpr size_t CrashFolderCapacity = 4096;

// Everything the handler reads is prepared before it can run: a signal
// handler may only make async-signal-safe calls (no allocation, no locks).
std::atomic<bool> crashReportsEnabled{false};
char crashFolder[CrashFolderCapacity];
// Holds the actions found at installation, matched by index to CrashReportSignals, for
// removeCrashHandlers() to put back.
struct sigaction previousCrashActions[CrashReportSignalCount];
bool crashHandlersInstalled = false;
// Room for the handler when the crash is a stack overflow.
alignas(16) char crashAlternateStack[64 * 1024];

const char *crashSignalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void appendCrashText(char *buffer, size_t capacity, size_t &length, const char *text)
{
    // One byte is kept for the terminator, and text that does not fit is cut. length ends on the
    // terminator, so the next call carries on from there.
    while (*text && length + 1 < capacity)
        buffer[length++] = *text++;
    buffer[length] = '\0';
}

void appendCrashNumber(char *buffer, size_t capacity, size_t &length, unsigned long long value)
{
    // The largest 64-bit value has 20 digits, so 24 are enough.
    char digits[24];
    int count = 0;
    // Digits come out lowest first, 305 as 5, 0, 3, and are copied backwards below. The do loop
    // runs once even for 0, which gives "0".
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0 && length + 1 < capacity)
        buffer[length++] = digits[--count];
    buffer[length] = '\0';
}

void writeCrashText(int fd, const char *text)
{
    size_t remaining = strlen(text);
    // write() may accept only part of the text, so the loop goes on with the rest; an error or a
    // zero result ends it and leaves the file short.
    while (remaining > 0) {
        const ssize_t written = write(fd, text, remaining);
        if (written <= 0)
            return;
        text += written;
        remaining -= size_t(written);
    }
}

void writeCrashFile(int signalNumber)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The 64 extra bytes hold the file name: "/crash-" (7), two numbers of at most 20 digits, "-"
    // (1) and ".txt" (4) make at most 52, plus the terminator.
    char path[CrashFolderCapacity + 64];
    size_t length = 0;
    appendCrashText(path, sizeof path, length, crashFolder);
    appendCrashText(path, sizeof path, length, "/crash-");
    appendCrashNumber(path, sizeof path, length, (unsigned long long)now.tv_sec);
    appendCrashText(path, sizeof path, length, "-");
    appendCrashNumber(path, sizeof path, length, (unsigned long long)getpid());
    appendCrashText(path, sizeof path, length, ".txt");
    // O_EXCL refuses a name that already exists, so an earlier report is never overwritten; mode
    // 0600 keeps the file to its owner.
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char header[128];
    length = 0;
    appendCrashText(header, sizeof header, length, "Signal: ");
    appendCrashText(header, sizeof header, length, crashSignalName(signalNumber));
    appendCrashText(header, sizeof header, length, " (");
    appendCrashNumber(header, sizeof header, length, (unsigned long long)signalNumber);
    appendCrashText(header, sizeof header, length, ")\nProcess: ");
    appendCrashNumber(header, sizeof header, length, (unsigned long long)getpid());
    appendCrashText(header, sizeof header, length, "\nTime: ");
    appendCrashNumber(header, sizeof header, length, (unsigned long long)now.tv_sec);
    appendCrashText(header, sizeof header, length, "\nBacktrace:\n");
    writeCrashText(fd, header);
    void *frames[128];
    const int frameCount = backtrace(frames, int(std::size(frames)));
    // This variant writes straight to the descriptor, whereas backtrace_symbols() would allocate
    // its result.
    backtrace_symbols_fd(frames, frameCount, fd);
    close(fd);
}

void handleCrashSignal(int signalNumber)
{
    // One report per crash: a second signal while writing goes straight on.
    if (crashReportsEnabled.exchange(false))
        writeCrashFile(signalNumber);
    // The default action then ends the process with the same signal, so that
    // a core dump and the parent's view of the exit stay what they were.
    signal(signalNumber, SIG_DFL);
    // The signal is blocked while its own handler runs, so this one stays pending and takes effect
    // when the handler returns.
    raise(signalNumber);
}

void installCrashHandlers()
{
    // A second installation would save our own handler as the previous action, and removal would
    // then restore that instead of the original.
    if (crashHandlersInstalled)
        return;
    // backtrace() loads its unwinder on first use, which allocates: do that
    // now rather than inside the handler.
    void *warmUp[1];
    backtrace(warmUp, 1);
    stack_t alternateStack{};
    alternateStack.ss_sp = crashAlternateStack;
    alternateStack.ss_size = sizeof crashAlternateStack;
    sigaltstack(&alternateStack, nullptr);
    struct sigaction action
    {
    };
    action.sa_handler = handleCrashSignal;
    // Without SA_ONSTACK the handler would run on the crashed stack, which has no room left after
    // an overflow.
    action.sa_flags = SA_ONSTACK;
    // An empty mask lets a different crash signal interrupt the handler; the flag exchange then
    // keeps it from starting a second file.
    sigemptyset(&action.sa_mask);
    for (int index = 0; index < CrashReportSignalCount; ++index)
        sigaction(CrashReportSignals[index], &action, &previousCrashActions[index]);
    crashHandlersInstalled = true;
}

void removeCrashHandlers()
{
    if (!crashHandlersInstalled)
        return;
    for (int index = 0; index < CrashReportSignalCount; ++index)
        sigaction(CrashReportSignals[index], &previousCrashActions[index], nullptr);
    crashHandlersInstalled = false;
}

} // namespace

TSLCrashReporter &TSLCrashReporter::shared()
{
    static TSLCrashReporter reporter;
    return reporter;
}

QString TSLCrashReporter::reportsFolderPath()
{
    return PLApplicationStateFolder::subfolderPath(QStringLiteral("Diagnostics"));
}

void TSLCrashReporter::start()
{
    QMutexLocker locker(&m_mutex);
    const QString folder = reportsFolderPath();
    // mkpath() also succeeds when the folder exists. If a first start returns early here or below,
    // m_folderPath stays empty and the reporter counts as not started.
    if (!QDir().mkpath(folder))
        return;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray encoded = QFile::encodeName(folder);
    // The terminator must fit as well: 4095 bytes are accepted, 4096 are not. The copy below
    // includes it through the size plus one.
    if (size_t(encoded.size()) >= CrashFolderCapacity)
        return;
    m_folderPath = folder;
    memcpy(crashFolder, encoded.constData(), size_t(encoded.size()) + 1);
    installCrashHandlers();
    crashReportsEnabled = true;
}

void TSLCrashReporter::stop()
{
    QMutexLocker locker(&m_mutex);
    // Lowered first, so a signal that arrives before the handlers are removed writes no file.
    crashReportsEnabled = false;
    removeCrashHandlers();
    m_folderPath.clear();
}

bool TSLCrashReporter::isStarted() const
{
    QMutexLocker locker(&m_mutex);
    // The folder path doubles as the started state: start() sets it and stop() clears it.
    return !m_folderPath.isEmpty();
}

void TSLCrashReporter::appendError(const PLError &error)
{
    appendLine(
        QStringLiteral("error %1 %2: %3").arg(error.domain()).arg(error.code()).arg(error.localizedDescription()));
}

void TSLCrashReporter::appendMessage(const QString &message)
{
    appendLine(QStringLiteral("message: ") + message);
}

void TSLCrashReporter::appendLine(const QString &line)
{
    QMutexLocker locker(&m_mutex);
    if (m_folderPath.isEmpty())
        return;
    // Opened anew for each line, so a deleted log is created again; if opening fails, the line is
    // dropped.
    QFile log(m_folderPath + QLatin1Char('/') + ErrorLogFileName);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // One report is one line: line breaks inside a text would start false entries.
    QString flattened = line;
    flattened.replace(QLatin1Char('\n'), QLatin1Char(' '));
    log.write(
        (QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + flattened + QLatin1Char('\n'))
            .toUtf8());
}

#ifndef NDEBUG
void TSLCrashReporter::crash()
{
    raise(SIGSEGV);
    // Keeps the [[noreturn]] promise should raise() return, as it does when the signal is blocked.
    _exit(1);
}
#endif
