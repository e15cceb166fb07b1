/*
 * Reads a process's record, arguments and environment from the proc file system. The constructor
 * parses the stat record; when that fails, name, parent and start time stay unset, and
 * loadArguments takes the empty name as the sign to read nothing. Arguments and environment are
 * read together by loadArguments, which their accessors call, and are kept in mutable members
 * because those accessors are const. debugDescription goes through the accessors too and so may
 * itself cause the read, while description does not.
 */
#include "TSCLIProcessInformation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

static std::optional<std::string> readWholeFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    // Read up to the end of the stream, because files in /proc commonly report a size of 0.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// /proc/stat's "btime": the boot time in seconds since 1970.
static std::int64_t bootTime(const std::string &procRoot)
{
    // An unreadable file counts as empty and gives 0, as does one without the line.
    std::istringstream stat(readWholeFile(procRoot + "/stat").value_or(std::string()));
    for (std::string line; std::getline(stat, line);) {
        if (line.starts_with("btime "))
            return std::strtoll(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

static std::vector<std::string> stringsFromNulSeparatedArea(std::string area)
{
    // Each string ends with a NUL, so the final one is dropped lest an empty string follow the
    // last: a NUL b NUL gives "a" and "b". Only one is dropped, so a NUL NUL still keeps its empty
    // second string.
    if (!area.empty() && area.back() == '\0')
        area.pop_back();
    std::vector<std::string> strings;
    if (area.empty())
        return strings;
    size_t start = 0;
    for (size_t end; (end = area.find('\0', start)) != std::string::npos; start = end + 1)
        strings.push_back(area.substr(start, end - start));
    strings.push_back(area.substr(start));
    return strings;
}

TSCLIProcessInformation::TSCLIProcessInformation(std::int32_t processIdentifier, std::string procRoot)
    : m_processIdentifier(processIdentifier)
    , m_procRoot(std::move(procRoot))
{
    if (processIdentifier <= 0)
        return;
    const auto stat = readWholeFile(m_procRoot + '/' + std::to_string(processIdentifier) + "/stat");
    // "pid (comm) state ppid ..." where comm may itself hold blanks and ")".
    const size_t open = stat ? stat->find('(') : std::string::npos;
    // The last ")" ends the name: in "7 (a) b) S 1" the name is "a) b", which a search for the
    // first ")" would cut to "a".
    const size_t close = stat ? stat->rfind(')') : std::string::npos;
    if (open == std::string::npos || close == std::string::npos || close < open)
        return;
    std::istringstream rest(stat->substr(close + 2));
    const std::vector<std::string> fields{std::istream_iterator<std::string>(rest),
                                          std::istream_iterator<std::string>()};
    // Behind the name: state is field 3, ppid 4 and starttime 22 of the record.
    constexpr size_t kParentField = 4 - 3, kStartTimeField = 22 - 3;
    // The parent is at index 1 and the start time at index 19, so a record with fewer than 20
    // fields behind the name sets nothing.
    if (fields.size() <= kStartTimeField)
        return;
    m_processName = stat->substr(open + 1, close - open - 1);
    m_parentProcessIdentifier = std::int32_t(std::strtol(fields[kParentField].c_str(), nullptr, 10));
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    // The record counts clock ticks since boot: 12345 ticks at 100 a second are 123 whole seconds.
    const std::int64_t secondsSinceBoot
        = std::strtoll(fields[kStartTimeField].c_str(), nullptr, 10) / (ticksPerSecond > 0 ? ticksPerSecond : 100);
    // The boot time of "/proc" is read once for the whole program; with another root it is read
    // for each object.
    static const std::int64_t boot = bootTime("/proc");
    m_startSeconds = (m_procRoot == "/proc" ? boot : bootTime(m_procRoot)) + secondsSinceBoot;
}

std::shared_ptr<TSCLIProcessInformation> TSCLIProcessInformation::parentProcessInformation() const
{
    if (m_parentProcessIdentifier == 0)
        return nullptr;
    // The parent is read at this moment, under the same root; if it has ended since, the new
    // object has an empty name.
    return std::make_shared<TSCLIProcessInformation>(m_parentProcessIdentifier, m_procRoot);
}

// The command line and the environment are separate files here: a process of
// another user shows its arguments but not its environment, so each is kept
// when it alone can be read.
void TSCLIProcessInformation::loadArguments() const
{
    if (m_didLoadArguments)
        return;
    // Set before the reading, so that a failed attempt is not repeated either.
    m_didLoadArguments = true;
    if (m_processName.empty())
        return;
    const std::string folder = m_procRoot + '/' + std::to_string(m_processIdentifier) + '/';
    const auto commandLine = readWholeFile(folder + "cmdline");
    // A zombie or a kernel thread has an empty command line: nothing to show.
    if (commandLine && !commandLine->empty())
        m_arguments = stringsFromNulSeparatedArea(*commandLine);
    const auto environment = readWholeFile(folder + "environ");
    // Without arguments the environment is not kept, even if it can be read.
    if (environment && m_arguments)
        m_environmentArray = stringsFromNulSeparatedArea(*environment);
}

const std::optional<std::vector<std::string>> &TSCLIProcessInformation::arguments() const
{
    loadArguments();
    return m_arguments;
}

const std::optional<std::vector<std::string>> &TSCLIProcessInformation::environmentArray() const
{
    loadArguments();
    return m_environmentArray;
}

std::string TSCLIProcessInformation::valueForEnvironmentKey(const std::string &key) const
{
    std::string value;
    // A later entry replaces an earlier one.
    for (const std::string &entry : environmentArray().value_or(std::vector<std::string>())) {
        // The "=" must follow the key directly, so PWD does not match "PWDX=1". An entry "PWD="
        // gives an empty value, the same as a missing one.
        if (entry.size() > key.size() && entry.starts_with(key) && entry[key.size()] == '=')
            value = entry.substr(key.size() + 1);
    }
    return value;
}

std::string TSCLIProcessInformation::workingDirectory() const
{
    return valueForEnvironmentKey("PWD");
}

static std::string describedHead(const TSCLIProcessInformation *process)
{
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void *>(process));
    return std::string("<VLProcessInformation: ") + address + " PID:" + std::to_string(process->processIdentifier())
        + " Name:" + (process->processName().empty() ? std::string("(null)") : process->processName());
}

std::string TSCLIProcessInformation::description() const
{
    return describedHead(this) + '>';
}

static std::string joinedWithCommas(const std::vector<std::string> &strings)
{
    std::string text;
    for (size_t index = 0; index < strings.size(); ++index)
        text += (index ? ", " : "") + strings[index];
    return text;
}

std::string TSCLIProcessInformation::debugDescription() const
{
    std::string text = describedHead(this);
    if (!workingDirectory().empty())
        text += " PWD:" + workingDirectory();
    if (arguments() && !arguments()->empty())
        text += " Arguments:(" + joinedWithCommas(*arguments()) + ')';
    if (environmentArray() && !environmentArray()->empty()) {
        std::vector<std::string> names;
        for (const std::string &entry : *environmentArray()) {
            const size_t equals = entry.find('=');
            if (equals != std::string::npos && equals > 0)
                names.push_back(entry.substr(0, equals));
        }
        std::ranges::sort(names);
        // unique removes only neighbouring duplicates, hence the sort before it.
        names.erase(std::unique(names.begin(), names.end()), names.end());
        text += " Environment:(" + joinedWithCommas(names) + ')';
    }
    return text + '>';
}
