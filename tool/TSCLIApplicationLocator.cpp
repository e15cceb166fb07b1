/*
 * Finds or starts the application and hands back a connection to it. createProxyForTessellarium
 * first tries the socket of a running instance, then goes through the candidate programs, starts
 * the first usable one and polls the same socket until it answers. connectToRunningApplication
 * serves both stages and has two kinds of null: without an error nothing usable answered and the
 * search or the polling goes on, with an error the running build was refused and both callers
 * stop. The process ID of an accepted instance is kept in the user defaults, so that later runs
 * recognise it.
 */
#include "TSCLIApplicationLocator.h"

#include "TSCLIClientProtocol.h"
#include "TSCLIProgramRun.h"
#include "TSCLIRequest.h"
#include "TSCLIUserDefaults.h"
#include "TSDistributedNotificationWaiter.h"
#include "TSGitVariables.h"
#include "TSLDebugLog.h"
#include "TSPrintFormatted.h"
#include "TSTrashFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace Protocol = TSCLIClientProtocol;

static const std::string kBuild = std::to_string(Protocol::TSDiffBundleVersion);
static constexpr std::int64_t kOldestAcceptedBuild = 150;

static bool processExists(std::int32_t processIdentifier)
{
    // Signal 0 delivers nothing and only tests for the process. A failure other than ESRCH, such
    // as EPERM for another user's process, still means that it exists. The test for a positive
    // number comes first because kill addresses process groups with 0 and negative numbers.
    return processIdentifier > 0 && (::kill(processIdentifier, 0) == 0 || errno != ESRCH);
}

static std::string executableOfProcess(std::int32_t processIdentifier)
{
    char target[PATH_MAX];
    // readlink does not terminate the text with a null byte, so the string is built from the
    // returned length. A process that has ended gives an empty string.
    const ssize_t length
        = ::readlink(("/proc/" + std::to_string(processIdentifier) + "/exe").c_str(), target, sizeof target);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

static std::string folderOf(const std::string &path)
{
    // "/usr/bin/tsdiff" gives "/usr/bin", "/tsdiff" gives "/" and "tsdiff" gives ".".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

static std::string absolutePath(const std::string &path)
{
    if (path.starts_with('/'))
        return TSCLICleanPath(path);
    char current[PATH_MAX];
    return TSCLICleanPath(std::string(::getcwd(current, sizeof current) ? current : "") + '/' + path);
}

TSCLIApplicationLocator::TSCLIApplicationLocator(std::string socketPath, std::string toolExecutablePath,
                                                 double launchTimeout)
    : m_socketPath(std::move(socketPath))
    , m_toolExecutablePath(std::move(toolExecutablePath))
    , m_launchTimeout(launchTimeout)
{
}

bool TSCLIApplicationLocator::isRequiredApplicationVersion(std::int64_t version, const std::string &path,
                                                           std::optional<TSCLIError> *error)
{
    // With a tool build of 11016, versions 150, 11015 and 11016 pass. 149 fails with the message
    // that the application is too old, 11017 with the message that the tool is.
    if (version == Protocol::TSDiffBundleVersion
        || (version >= kOldestAcceptedBuild && version < Protocol::TSDiffBundleVersion))
        return true;
    const std::string versionText = std::to_string(version);
    TSLDebugLog("Tessellarium at " + path + " is version: " + versionText + " while tsdiff is version: " + kBuild);
    if (error) {
        *error = TSCLIError(version < Protocol::TSDiffBundleVersion
                                ? "The version of Tessellarium installed at " + path + " (version " + versionText
                                    + ") is too old to be launched by tsdiff (version " + kBuild + ")"
                                : "This version of tsdiff (version " + kBuild
                                    + ") is too old to launch the version of Tessellarium installed at " + path
                                    + " (version " + versionText + ")");
    }
    return false;
}

std::optional<std::string> TSCLIApplicationLocator::usableApplicationPath(const std::string &path,
                                                                          std::optional<TSCLIError> *error)
{
    struct stat status;
    // A path that is missing, not a regular file or not executable gives nothing and leaves error
    // unset, which tells the caller that there is no reason to report. stat follows links, so a
    // link to a program is accepted.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || ::access(path.c_str(), X_OK) != 0)
        return std::nullopt;
    // The trash check gets the absolute, cleaned form, but the path is returned as it was passed
    // in.
    if (TSPathIsInTrashFolder(absolutePath(path))) {
        if (error)
            *error = TSCLIError(TrashMessage);
        return std::nullopt;
    }
    return path;
}

std::vector<std::string> TSCLIApplicationLocator::candidateApplicationPaths(const std::string &toolExecutablePath)
{
    std::vector<std::string> paths;
    // Installed side by side, or the tool linked into PATH from the program's folder.
    paths.push_back(folderOf(absolutePath(toolExecutablePath)) + '/' + ProgramName);
    char resolved[PATH_MAX];
    // Adds the folder of the real file when the tool was started through a link. If the path
    // cannot be resolved, this candidate is left out.
    if (::realpath(toolExecutablePath.c_str(), resolved))
        paths.push_back(folderOf(resolved) + '/' + ProgramName);
    paths.push_back(std::string("/usr/local/bin/") + ProgramName);
    paths.push_back(std::string("/usr/bin/") + ProgramName);
    const char *home = std::getenv("HOME");
    paths.push_back(std::string(home ? home : "") + "/.local/bin/" + ProgramName);
    std::vector<std::string> unique;
    for (const std::string &path : paths) {
        // Keeps the first of equal paths and thereby the order of preference. For an unlinked
        // /usr/bin/tsdiff the first two candidates and the /usr/bin one coincide, which leaves
        // three paths of five.
        if (std::ranges::find(unique, path) == unique.end())
            unique.push_back(path);
    }
    return unique;
}

std::vector<std::string> TSCLIApplicationLocator::launchEnvironment(const std::vector<std::string> &callerEnvironment)
{
    // The application runs its own git; the caller's repository, index and
    // configuration overrides must not leak into it.
    std::vector<std::string> environment;
    for (const std::string &entry : callerEnvironment) {
        // For an entry without '=' find gives npos, and the whole entry becomes the key.
        const std::string key = entry.substr(0, entry.find('='));
        if (TSGitEnvironment::isCallerGitVariable(key))
            continue;
        // A mark inherited from the caller is dropped, so the list ends up with exactly one, set
        // to 1.
        if (key != Protocol::LaunchedFromTSDiffEnvironmentKey)
            environment.push_back(entry);
    }
    environment.push_back(std::string(Protocol::LaunchedFromTSDiffEnvironmentKey) + "=1");
    return environment;
}

std::optional<std::string> TSCLIApplicationLocator::locateApplicationBundlePath()
{
    std::vector<TSCLIError> errors;
    std::vector<std::string> errorPaths;
    for (const std::string &candidate : candidateApplicationPaths(m_toolExecutablePath)) {
        std::optional<TSCLIError> error;
        // The first usable candidate ends the search, and reasons collected from earlier ones are
        // then not printed. A candidate without a reason is passed over, so the number of errors
        // below counts rejected programs and not absent ones.
        if (const auto path = usableApplicationPath(candidate, &error)) {
            TSLDebugLog("Tessellarium path to use: " + *path);
            return path;
        }
        if (error && std::ranges::find(errorPaths, candidate) == errorPaths.end()) {
            TSLDebugLog("Rejected Tessellarium at " + candidate + " for not being the required version");
            errorPaths.push_back(candidate);
            errors.push_back(*error);
        }
    }
    if (errors.empty()) {
        TSPrintFormatted(stderr, "Error: Unable to locate Tessellarium.\n");
    } else if (errors.size() == 1) {
        TSPrintFormatted(stderr, "Error locating Tessellarium: " + errors.front().localizedDescription() + "\n");
    } else {
        std::string descriptions;
        for (const TSCLIError &error : errors)
            descriptions += (descriptions.empty() ? "" : ",\n") + ("    \"" + error.localizedDescription() + "\"");
        TSPrintFormatted(stderr, "Errors locating Tessellarium: (\n" + descriptions + "\n)\n");
    }
    return std::nullopt;
}

std::unique_ptr<TSCLIApplicationConnection>
TSCLIApplicationLocator::createProxyForTessellarium(std::optional<TSCLIError> *error)
{
    std::optional<TSCLIError> runningError;
    // The program search starts only when neither a connection nor an error came back. The details
    // go to standard error, while the caller gets the general message through error, which must
    // not be null.
    if (auto connection = connectToRunningApplication(&runningError))
        return connection;
    if (runningError) {
        // Another build holds the connection; a second application could not serve it.
        TSPrintFormatted(stderr, "Error locating Tessellarium: " + runningError->localizedDescription() + "\n");
        *error = TSCLIError(CouldNotConnectMessage);
        return nullptr;
    }
    const auto path = locateApplicationBundlePath();
    if (!path) {
        *error = TSCLIError(CouldNotConnectMessage);
        return nullptr;
    }
    return launchTessellarium(*path, error);
}

std::unique_ptr<TSCLIApplicationConnection>
TSCLIApplicationLocator::connectToRunningApplication(std::optional<TSCLIError> *error)
{
    const std::optional<std::string> lastKnownText
        = TSCLIUserDefaults::valueForKey(TSCLIUserDefaults::LastKnownTSPIDKey);
    // atoi gives 0 for text that is no number; processExists refuses 0, so such an entry is
    // removed like that of a process that has ended.
    const int lastKnown = lastKnownText ? std::atoi(lastKnownText->c_str()) : 0;
    if (lastKnownText && !processExists(lastKnown))
        TSCLIUserDefaults::removeValueForKey(TSCLIUserDefaults::LastKnownTSPIDKey);

    std::string failure;
    auto connection = TSCLIApplicationConnection::connectToServer(m_socketPath, &failure);
    if (!connection) {
        TSLDebugLog("No running Tessellarium: " + failure);
        return nullptr;
    }
    const std::int32_t processIdentifier = connection->applicationProcessID();
    const std::string path = executableOfProcess(processIdentifier);
    // The recorded number is compared with the one from the greeting of the live connection. It
    // therefore cannot select an instance by itself, only spare the one that answered the build
    // check.
    if (lastKnownText && lastKnown == processIdentifier) {
        TSLDebugLog("Found Tessellarium at " + path + " using the previous PID");
        return connection;
    }
    if (!isRequiredApplicationVersion(connection->bundleVersion(), path, error))
        return nullptr;
    // Recorded only after the build check has passed, since a recorded process skips that check
    // next time.
    TSCLIUserDefaults::setValueForKey(std::to_string(processIdentifier), TSCLIUserDefaults::LastKnownTSPIDKey);
    return connection;
}

std::unique_ptr<TSCLIApplicationConnection>
TSCLIApplicationLocator::launchTessellarium(const std::string &path, std::optional<TSCLIError> *error)
{
    std::string failure;
    const auto processIdentifier
        = TSCLIProgramRun::startDetached(path, launchEnvironment(TSCLIProgramRun::currentEnvironment()), &failure);
    if (!processIdentifier) {
        *error = TSCLIError(failure);
        return nullptr;
    }
    TSLDebugLog("Tried to start " + path + " -> " + std::to_string(*processIdentifier));
    // The application opens its connection once it has finished launching; a
    // crash during the launch is noticed only by the time limit.
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::int64_t(m_launchTimeout * 1000.0));
    // The limit is tested between attempts, so a limit of 0 makes no attempt and goes straight to
    // the timeout error.
    while (std::chrono::steady_clock::now() < deadline) {
        std::optional<TSCLIError> versionError;
        if (auto connection = connectToRunningApplication(&versionError))
            return connection;
        // The application has answered with a build that is refused, and further polling would not
        // change its version.
        if (versionError) {
            *error = versionError;
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(LaunchPollMilliseconds));
    }
    *error = TSCLIError(TSDistributedNotificationWaiter::TimedOutReason);
    return nullptr;
}
