/*
 * Turns streams named on the command line into files on disk. Standard input and descriptor paths
 * both end in readFileDescriptorPathIntoTempFile, which checks the private folder, makes a new
 * folder inside it and streams the bytes into one file there. A path is handed back only for a
 * complete copy that is not empty; otherwise the file and its folder are removed. Finished copies
 * are left in place for whoever receives the path.
 */
#include "TSCLIInterpreter.h"

#include "TSCLIConnectionPath.h"
#include "TSLDebugLog.h"
#include "TSPrintFormatted.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

static std::string systemErrorText(int error)
{
    // The text is copied into a string at once, since a later strerror call may overwrite its
    // buffer.
    return std::strerror(error);
}

// The user's private folder for temporary items, shared with the application.
// Answers an empty path with the reason when the folder is missing, not a
// folder, not the user's, or open to others.
static std::string privateFolder(std::string *reason)
{
    const std::string folder = TSCLIConnectionPath::privateFolderPath();
    // A folder that already exists is accepted at this point; the checks below decide whether it
    // can be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *reason = systemErrorText(errno);
        return {};
    }
    struct stat status;
    // lstat does not follow a symbolic link, so a link in the folder's place fails the S_ISDIR
    // test even if it leads to a folder.
    if (::lstat(folder.c_str(), &status) != 0) {
        *reason = systemErrorText(errno);
        return {};
    }
    // The mask 077 covers the group and other bits: mode 0700 leaves 0 and passes, 0750 leaves 050
    // and is refused.
    if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid() || (status.st_mode & 077) != 0) {
        *reason = folder + " is not a private folder of this user";
        return {};
    }
    return folder;
}

// A new folder of its own for each copy, as the application expects.
static std::string newReplacementFolder(std::string *reason)
{
    const std::string folder = privateFolder(reason);
    if (folder.empty())
        return {};
    std::string pattern = folder + "/tsdiff-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so after it pattern holds the real
    // path.
    if (!::mkdtemp(pattern.data())) {
        *reason = systemErrorText(errno);
        return {};
    }
    return pattern;
}

// Copies the stream into the file as it comes, up to the bound. The number
// of bytes copied, or nothing with the reason.
static std::optional<std::int64_t> copyStream(int from, int to, std::string *reason)
{
    std::vector<char> buffer(1 << 16);
    std::int64_t copied = 0;
    for (;;) {
        const ssize_t count = ::read(from, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            *reason = systemErrorText(errno);
            return std::nullopt;
        }
        if (count == 0)
            return copied;
        // Tested before writing, so a stream of exactly the limit passes and the file never grows
        // beyond it.
        if (copied + count > TSCLIInterpreter::StreamCopyLimit) {
            *reason = TSCLIInterpreter::streamTooLongMessage();
            return std::nullopt;
        }
        for (ssize_t written = 0; written < count;) {
            // write may take only part of the buffer; the loop goes on from the first byte not yet
            // written.
            const ssize_t step = ::write(to, buffer.data() + written, size_t(count - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step < 0) {
                *reason = systemErrorText(errno);
                return std::nullopt;
            }
            written += step;
        }
        copied += count;
    }
}

std::optional<std::string> TSCLIInterpreter::readFileDescriptorPathIntoTempFile(int fileDescriptor)
{
    // Nothing is returned in three cases: a folder that can't be made is printed to standard
    // error, a failed copy is kept in m_interpretError, and an empty stream is dropped without a
    // word.
    std::string reason;
    const std::string folder = newReplacementFolder(&reason);
    if (folder.empty()) {
        TSPrintFormatted(stderr, "Error creating temporary file: " + reason + "\n");
        return std::nullopt;
    }
    unsigned char random[2] = {};
    // If no random bytes come, the process id fills in: id 4660 is 0x1234 and gives
    // tsdiff-3412.stdin. The new folder already keeps copies apart.
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
        random[0] = static_cast<unsigned char>(::getpid()), random[1] = static_cast<unsigned char>(::getpid() >> 8);
    char name[32];
    std::snprintf(name, sizeof name, "/tsdiff-%02x%02x.stdin", random[0], random[1]);
    const std::string path = folder + name;
    // Written as it is read, never held whole: the copy is handed over only once complete.
    const int copy = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    std::optional<std::int64_t> copied;
    if (copy < 0)
        reason = systemErrorText(errno);
    else
        copied = copyStream(fileDescriptor, copy, &reason);
    // A write error may first show at close, so it spoils the copy too. The test of copied keeps
    // an earlier reason from being overwritten.
    if (copy >= 0 && ::close(copy) != 0 && copied) {
        reason = systemErrorText(errno);
        copied.reset();
    }
    if (!copied || *copied == 0) {
        ::unlink(path.c_str());
        ::rmdir(folder.c_str());
        if (!copied)
            m_interpretError = TSCLIError(streamCopyErrorMessage(reason));
        return std::nullopt;
    }
    TSLDebugLog("Wrote to: " + path);
    return path;
}

std::optional<TSCLIFileArgument> TSCLIInterpreter::tempFileFromFileDescriptor(int fileDescriptor)
{
    const auto path = readFileDescriptorPathIntoTempFile(fileDescriptor);
    if (!path)
        return std::nullopt;
    return TSCLIFileArgument{*path, std::nullopt, true};
}

std::optional<TSCLIFileArgument> TSCLIInterpreter::tempFileFromFileDescriptorPath(const std::string &path)
{
    TSLDebugLog("Reading from file descriptor path " + path);
    const int fileDescriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fileDescriptor < 0)
        return std::nullopt;
    // The descriptor opened above belongs to this method, which closes it whether or not the copy
    // succeeded.
    auto file = tempFileFromFileDescriptor(fileDescriptor);
    ::close(fileDescriptor);
    return file;
}

std::vector<TSCLIFileArgument>
TSCLIInterpreter::readFileDescriptorPathsIntoTempFiles(const std::vector<TSCLIFileArgument> &files)
{
    std::vector<TSCLIFileArgument> result;
    for (const TSCLIFileArgument &file : files) {
        // Ordinary paths keep their place and their flags. A stream that gives no copy is left
        // out, so the result can be shorter than the input.
        if (file.path != "/dev/stdin" && !file.path.starts_with("/dev/fd/")) {
            result.push_back(file);
            continue;
        }
        if (auto copy = tempFileFromFileDescriptorPath(file.path))
            result.push_back(*copy);
        else
            TSPrintFormatted(stderr, "bad file descriptor: " + file.path + "\n");
    }
    return result;
}

void TSCLIInterpreter::readStandardInputForParser(const std::vector<std::string> &arguments)
{
    // Only a file argument that names it: a pipe the caller merely left open is not the user's input.
    static const std::vector<std::string> standardInputNames = {"-", "/dev/stdin", "/dev/fd/0"};
    // The size test comes first because begin() + 1 is valid only for a list that isn't empty;
    // entry 0 is the program and is skipped.
    const bool named
        = arguments.size() > 1 && std::any_of(arguments.begin() + 1, arguments.end(), [](const std::string &argument) {
              return std::ranges::find(standardInputNames, argument) != standardInputNames.end();
          });
    if (!named) {
        TSLDebugLog("Standard input is not named; not read");
        return;
    }
    m_parser->setStdinTempFile(tempFileFromFileDescriptor(STDIN_FILENO));
}
