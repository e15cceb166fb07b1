#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// tsdiff's view of one process of the machine, read from /proc: name, parent
// and start time when created, arguments and environment (as their bytes) on
// first use; nothing is refreshed afterwards. The application keeps its own
// (VLProcessInformation). Used by one thread at a time.
class TSCLIProcessInformation
{
public:
    // Reads the process's basic information under procRoot (normally "/proc").
    explicit TSCLIProcessInformation(std::int32_t processIdentifier, std::string procRoot = "/proc");

    std::int32_t processIdentifier() const { return m_processIdentifier; }
    // 0 when the process does not exist or has no parent.
    std::int32_t parentProcessIdentifier() const { return m_parentProcessIdentifier; }
    // The kernel's short command name: at most 15 characters on Linux. Empty
    // when the process does not exist.
    const std::string &processName() const { return m_processName; }
    // Start time in whole seconds since 1970; nothing when the process does not exist.
    const std::optional<std::int64_t> &startSeconds() const { return m_startSeconds; }

    // A new object for the parent, or null at the root.
    std::shared_ptr<TSCLIProcessInformation> parentProcessInformation() const;

    // The argument vector as the process was started, program first; nothing
    // when it cannot be read.
    const std::optional<std::vector<std::string>> &arguments() const;
    // "KEY=value" strings; nothing when the environment cannot be read (another user's process).
    const std::optional<std::vector<std::string>> &environmentArray() const;
    std::string valueForEnvironmentKey(const std::string &key) const;
    // The "PWD" the process inherited from its shell, not a live query.
    std::string workingDirectory() const;

    // For the debug log: identifier and name; with the working directory,
    // the arguments and the names (not the values) of the environment.
    std::string description() const;
    std::string debugDescription() const;

private:
    void loadArguments() const;

    std::int32_t m_processIdentifier = 0;
    std::int32_t m_parentProcessIdentifier = 0;
    std::string m_procRoot;
    std::string m_processName;
    std::optional<std::int64_t> m_startSeconds;

    mutable bool m_didLoadArguments = false;
    mutable std::optional<std::vector<std::string>> m_arguments;
    mutable std::optional<std::vector<std::string>> m_environmentArray;
};
