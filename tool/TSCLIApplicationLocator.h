#pragma once

#include "TSCLIApplicationConnection.h"
#include "TSCLIError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Finds the application, launches it when none runs, and connects to it. A
// running application is found by its connection; its greeting names its
// process and the tool build it belongs to, which must pass the build check
// (the instance recorded under "LastKnownTSPID" is taken unchecked). Without
// one, the program "Tessellarium" is looked for beside the tool, then in
// the usual program folders, and started with "TSApplicationLaunchedFromTSDiff"
// set and without the caller's GIT_* variables; the tool then waits for its
// connection to appear. Paths in the system's bytes. Blocking; the thread
// that made it.
class TSCLIApplicationLocator
{
public:
    static constexpr char ProgramName[] = "Tessellarium";
    static constexpr char CouldNotConnectMessage[] = "Could not connect to Tessellarium.";
    static constexpr char TrashMessage[] = "Tessellarium cannot be launched because it is in the trash.";
    static constexpr double DefaultLaunchTimeout = 60.0;
    // How often the connection of a launching application is tried.
    static constexpr int LaunchPollMilliseconds = 100;

    TSCLIApplicationLocator(std::string socketPath, std::string toolExecutablePath,
                            double launchTimeout = DefaultLaunchTimeout);

    const std::string &socketPath() const { return m_socketPath; }

    // The connection to a usable application, launched when necessary; null with the error otherwise.
    std::unique_ptr<TSCLIApplicationConnection> createProxyForTessellarium(std::optional<TSCLIError> *error);
    // The program that would be launched, or nothing after the reasons were written to standard error.
    std::optional<std::string> locateApplicationBundlePath();

    // Accepts 11016, and 150 up to 11015; the message says which side is too old.
    static bool isRequiredApplicationVersion(std::int64_t version, const std::string &path,
                                             std::optional<TSCLIError> *error);
    static std::optional<std::string> usableApplicationPath(const std::string &path, std::optional<TSCLIError> *error);
    static std::vector<std::string> candidateApplicationPaths(const std::string &toolExecutablePath);
    // The caller's environment for the application: GIT_* dropped (but the
    // user's choice of global configuration), the launch mark added.
    static std::vector<std::string> launchEnvironment(const std::vector<std::string> &callerEnvironment);

private:
    std::unique_ptr<TSCLIApplicationConnection> connectToRunningApplication(std::optional<TSCLIError> *error);
    std::unique_ptr<TSCLIApplicationConnection> launchTessellarium(const std::string &path,
                                                                   std::optional<TSCLIError> *error);

    std::string m_socketPath;
    std::string m_toolExecutablePath;
    double m_launchTimeout;
};
