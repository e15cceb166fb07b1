/*
 * Carries termination signals from a signal handler to the Qt event loop through a non-blocking
 * pipe. The constructor makes the pipe and its notifier before it installs the handlers, so a
 * signal finds a reader in place; if the pipe fails, the default signal actions stay.
 */
#include "TSApplicationSignalWatcher.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array WatchedSignals{SIGTERM, SIGINT, SIGHUP};
int s_pipe[2] = {-1, -1};

void writeSignalNumber(int signalNumber)
{
    // write can change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request to end; one more changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TSApplicationSignalWatcher::TSApplicationSignalWatcher(QObject *parent)
    : QObject(parent)
{
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("Cannot watch for signals to end: %s", strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TSApplicationSignalWatcher::readSignals);
    struct sigaction action
    {
    };
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : WatchedSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TSApplicationSignalWatcher::~TSApplicationSignalWatcher()
{
    struct sigaction action
    {
    };
    // Default actions return before the pipe closes, so no later signal writes to a closed
    // descriptor.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : WatchedSignals)
        ::sigaction(signalNumber, &action, nullptr);
    if (s_pipe[0] >= 0) {
        ::close(s_pipe[0]);
        ::close(s_pipe[1]);
        s_pipe[0] = s_pipe[1] = -1;
    }
}

void TSApplicationSignalWatcher::readSignals()
{
    unsigned char byte = 0;
    int last = 0;
    // Empties the pipe, keeping the last number: bytes 2 and 15 waiting together give one
    // emission, with 15.
    while (::read(s_pipe[0], &byte, 1) == 1)
        last = byte;
    if (last != 0)
        emit terminationRequested(last);
}
