/*
 * Starts programs by fork and exec and learns in the parent whether the exec worked. Both ways use
 * a close-on-exec pipe: a successful exec closes it without a word, while failExec first writes
 * errno into it. runAndRead then collects both outputs with poll and reaps the child.
 * startDetached forks twice and reaps only the middle process, so the program is no child of the
 * caller; there the pipe carries the program's process identifier first.
 */
#include "TSCLIProgramRun.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace TSCLIProgramRun {

namespace {

    // The program's path: as given when it holds a slash, else the first
    // executable of that name on the environment's PATH; empty when none.
    std::string resolvedProgram(const std::string &program, const std::vector<std::string> &environment)
    {
        if (program.find('/') != std::string::npos)
            return program;
        std::string path;
        for (const std::string &entry : environment) {
            if (entry.starts_with("PATH="))
                path = entry.substr(5);
        }
        for (size_t start = 0; start <= path.size();) {
            // An empty part of the PATH, as in "a::b", stands for the current folder. The loop
            // also runs with start at the very end, so that the empty part behind a trailing colon
            // counts too.
            const size_t end = std::min(path.find(':', start), path.size());
            const std::string folder = path.substr(start, end - start);
            const std::string candidate = (folder.empty() ? std::string(".") : folder) + '/' + program;
            struct stat status;
            // Folders can carry execute permission as well, so only regular files are taken.
            if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode)
                && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
        return {};
    }

    std::vector<char *> pointersOf(const std::vector<std::string> &strings)
    {
        // exec wants an array ended by a null pointer. The pointers lead into the strings, which
        // must stay alive and unchanged while the array is in use.
        std::vector<char *> pointers;
        for (const std::string &string : strings)
            pointers.push_back(const_cast<char *>(string.c_str()));
        pointers.push_back(nullptr);
        return pointers;
    }

    void readInto(int descriptor, std::string &bytes, bool &open)
    {
        char buffer[16384];
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count > 0)
            bytes.append(buffer, size_t(count));
        else if (count == 0 || errno != EINTR)
            open = false;
    }

    // Reports the exec's failure through the pipe and ends the child.
    [[noreturn]] void failExec(int reportDescriptor)
    {
        // Saved before write can change it. The child leaves by _exit, which skips the exit
        // handlers and stdio buffers copied from the parent; exit would run and flush them a
        // second time.
        const int error = errno;
        (void)!::write(reportDescriptor, &error, sizeof error);
        ::_exit(127);
    }

} // namespace

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> environment;
    for (char **entry = environ; entry && *entry; ++entry)
        environment.emplace_back(*entry);
    return environment;
}

Output runAndRead(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
                  const std::string &folder)
{
    Output output;
    const std::string program = arguments.empty() ? std::string() : resolvedProgram(arguments.front(), environment);
    if (program.empty()) {
        output.error = "program not found";
        return output;
    }
    // Built before the fork, so that the child need not allocate memory: another thread might have
    // held the allocator's lock when the process was copied.
    const std::vector<char *> argv = pointersOf(arguments);
    const std::vector<char *> envp = pointersOf(environment);
    int outputPipe[2], errorPipe[2], reportPipe[2];
    if (::pipe2(outputPipe, O_CLOEXEC) != 0 || ::pipe2(errorPipe, O_CLOEXEC) != 0
        || ::pipe2(reportPipe, O_CLOEXEC) != 0) {
        output.error = std::strerror(errno);
        return output;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_RDONLY);
        // dup2 leaves close-on-exec off on the copies, so the program keeps its standard streams
        // while the pipes' own descriptors close. A folder that cannot be entered is reported like
        // a failed exec.
        if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 || ::dup2(outputPipe[1], STDOUT_FILENO) < 0
            || ::dup2(errorPipe[1], STDERR_FILENO) < 0 || ::chdir(folder.c_str()) != 0)
            failExec(reportPipe[1]);
        ::execve(program.c_str(), argv.data(), envp.data());
        failExec(reportPipe[1]);
    }
    ::close(outputPipe[1]);
    ::close(errorPipe[1]);
    ::close(reportPipe[1]);
    // The parent's write ends are closed by now; while they were open, the reads below would never
    // see the end of a pipe.
    if (child < 0) {
        output.error = std::strerror(errno);
    } else {
        int execError = 0;
        ssize_t reported;
        do {
            reported = ::read(reportPipe[0], &execError, sizeof execError);
        } while (reported < 0 && errno == EINTR);
        // The read above waits until the exec is settled: a whole int is the errno of a failure,
        // end of file means the program runs.
        output.started = reported != ssize_t(sizeof execError);
        if (!output.started)
            output.error = std::strerror(execError);
        bool outputOpen = true, errorOpen = true;
        while (outputOpen || errorOpen) {
            // poll passes over negative descriptors, so a finished stream is no longer waited for.
            // Watching both at once keeps the program from blocking on one full pipe while only
            // the other is read.
            pollfd ready[2]
                = {{outputOpen ? outputPipe[0] : -1, POLLIN, 0}, {errorOpen ? errorPipe[0] : -1, POLLIN, 0}};
            if (::poll(ready, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (ready[0].revents)
                readInto(outputPipe[0], output.standardOutput, outputOpen);
            if (ready[1].revents)
                readInto(errorPipe[0], output.standardError, errorOpen);
        }
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
    }
    ::close(outputPipe[0]);
    ::close(errorPipe[0]);
    ::close(reportPipe[0]);
    return output;
}

std::optional<pid_t> startDetached(const std::string &program, const std::vector<std::string> &environment,
                                   std::string *error)
{
    const std::vector<std::string> arguments = {program};
    const std::vector<char *> argv = pointersOf(arguments);
    const std::vector<char *> envp = pointersOf(environment);
    // The grandchild's identifier, then its exec's error if it failed.
    int reportPipe[2];
    if (::pipe2(reportPipe, O_CLOEXEC) != 0) {
        *error = std::strerror(errno);
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // The middle process ends at once, also when this second fork fails; the pipe then stays
        // empty and the caller gets ECHILD as the reason.
        if (::fork() != 0)
            ::_exit(0);
        const pid_t self = ::getpid();
        (void)!::write(reportPipe[1], &self, sizeof self);
        const int nothing = ::open("/dev/null", O_RDWR);
        if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 || ::dup2(nothing, STDOUT_FILENO) < 0
            || ::dup2(nothing, STDERR_FILENO) < 0)
            failExec(reportPipe[1]);
        ::execve(program.c_str(), argv.data(), envp.data());
        failExec(reportPipe[1]);
    }
    ::close(reportPipe[1]);
    if (child < 0) {
        *error = std::strerror(errno);
        ::close(reportPipe[0]);
        return std::nullopt;
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
    pid_t started = 0;
    int execError = 0;
    const bool named = ::read(reportPipe[0], &started, sizeof started) == ssize_t(sizeof started);
    // The reads follow the order of the writes. This one waits for the exec: end of file means it
    // worked, an int is its errno.
    const bool failed = ::read(reportPipe[0], &execError, sizeof execError) == ssize_t(sizeof execError);
    ::close(reportPipe[0]);
    if (!named || failed) {
        *error = program + ": " + std::strerror(failed ? execError : ECHILD);
        return std::nullopt;
    }
    return started;
}

} // namespace TSCLIProgramRun
