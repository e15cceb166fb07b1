/*
 * Works out which program started the tool and reads the positional arguments that version control
 * programs pass to it. The processIs tests judge one process by its command name or first
 * argument. significantParentProcess picks the process that counts and keeps it, and the parentIs
 * questions apply those tests to it, answering false when there is none. The parse methods for
 * Subversion, Bazaar and Perforce take a list with the program at index 0 and turn it into the
 * same merge and partial-changeset calls.
 */
#include "TSCLIInterpreter.h"

#include "TSCLIRequest.h"
#include "TSLDebugLog.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include <unistd.h>

// Process kinds are told by the kernel's short command name. On Linux a
// Python program started through its "#!" line carries its script's name
// ("hg", "bzr", or "brz" for Breezy), not the interpreter's.
bool TSCLIInterpreter::processIsGit(const TSCLIProcessInformation &process)
{
    return process.processName() == "git";
}

bool TSCLIInterpreter::processIsSubversion(const TSCLIProcessInformation &process)
{
    return process.processName() == "svn";
}

bool TSCLIInterpreter::processIsPerforceCLI(const TSCLIProcessInformation &process)
{
    return process.processName() == "p4";
}

bool TSCLIInterpreter::processIsBazaar(const TSCLIProcessInformation &process)
{
    return process.processName() == "bzr" || process.processName() == "brz";
}

bool TSCLIInterpreter::processIsMercurial(const TSCLIProcessInformation &process)
{
    return process.processName() == "hg";
}

bool TSCLIInterpreter::processIsVCS(const TSCLIProcessInformation &process)
{
    return processIsGit(process) || processIsSubversion(process) || processIsPerforceCLI(process)
        || processIsBazaar(process) || processIsMercurial(process);
}

static std::string firstArgument(const TSCLIProcessInformation &process)
{
    const auto &arguments = process.arguments();
    return arguments && !arguments->empty() ? arguments->front() : std::string();
}

static std::string lowercase(std::string text)
{
    // tolower is undefined for negative values other than EOF, so each byte is taken as an
    // unsigned char first.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

static std::string currentFolder()
{
    char folder[PATH_MAX];
    return ::getcwd(folder, sizeof folder) ? std::string(folder) : std::string();
}

// Hosts that start the tool with a pipe on its standard input that they never
// close. Their Linux builds are folders named after the product.
bool TSCLIInterpreter::processIsGitKraken(const TSCLIProcessInformation &process)
{
    // Case counts here, and both folder and program are needed: /usr/share/gitkraken/gitkraken
    // matches, a bare gitkraken does not.
    return firstArgument(process).find("gitkraken/gitkraken") != std::string::npos;
}

bool TSCLIInterpreter::processIsJetBrains(const TSCLIProcessInformation &process)
{
    static const char *const names[]
        = {"/idea", "/webstorm", "IntelliJ", "phpstorm", "appcode", "rubymine", "clion", "pystorm"};
    // Both sides are lowered because the list itself has mixed case: /opt/WebStorm/bin/run is
    // found through /webstorm. The leading slash keeps a program called myidea from matching
    // /idea.
    const std::string program = lowercase(firstArgument(process));
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char *name) { return program.find(lowercase(name)) != std::string::npos; });
}

std::shared_ptr<TSCLIProcessInformation>
TSCLIInterpreter::findVCSParentProcess(std::shared_ptr<TSCLIProcessInformation> process)
{
    // The climb starts at the parent, so the process passed in is never the answer itself. The
    // nearest match wins, and a null process or a chain without a match gives null.
    for (auto parent = process ? process->parentProcessInformation() : nullptr; parent;
         parent = parent->parentProcessInformation()) {
        if (processIsVCS(*parent)) {
            TSLDebugLog("Found VCS parent process:\n" + parent->description());
            return parent;
        }
    }
    return nullptr;
}

void TSCLIInterpreter::scanParentProcesses()
{
    if (!TSLDebugLogIsEnabled())
        return;
    TSLDebugLog("Scanning processes...");
    for (auto process = std::make_shared<TSCLIProcessInformation>(::getpid()); process;
         process = process->parentProcessInformation())
        TSLDebugLog("Process: " + process->debugDescription());
}

std::shared_ptr<TSCLIProcessInformation> TSCLIInterpreter::significantParentProcess()
{
    if (!m_didFindSignificantParent) {
        // Set before the search, so that a search that ends in null is remembered too and not
        // repeated for each question.
        m_didFindSignificantParent = true;
        const auto current = std::make_shared<TSCLIProcessInformation>(::getpid());
        m_significantParentProcess = findVCSParentProcess(current);
        // With no version control program up the chain, the direct parent counts. When an IDE runs
        // git and git runs the tool, the answer is git, so the host tests look at git.
        if (!m_significantParentProcess)
            m_significantParentProcess = current->parentProcessInformation();
    }
    return m_significantParentProcess;
}

void TSCLIInterpreter::setSignificantParentProcess(std::shared_ptr<TSCLIProcessInformation> process)
{
    // Whatever is given here, even null, replaces the kept process, and the flag below stops the
    // search from running over it.
    m_significantParentProcess = std::move(process);
    m_didFindSignificantParent = true;
}

bool TSCLIInterpreter::parentIsGit()
{
    const auto parent = significantParentProcess();
    return parent && processIsGit(*parent);
}

bool TSCLIInterpreter::parentIsSubversion()
{
    const auto parent = significantParentProcess();
    return parent && processIsSubversion(*parent);
}

bool TSCLIInterpreter::parentIsBazaar()
{
    const auto parent = significantParentProcess();
    return parent && processIsBazaar(*parent);
}

bool TSCLIInterpreter::parentIsPerforceCLI()
{
    const auto parent = significantParentProcess();
    return parent && processIsPerforceCLI(*parent);
}

bool TSCLIInterpreter::parentIsGitKraken()
{
    const auto parent = significantParentProcess();
    return parent && processIsGitKraken(*parent);
}

bool TSCLIInterpreter::parentIsJetBrains()
{
    const auto parent = significantParentProcess();
    return parent && processIsJetBrains(*parent);
}

bool TSCLIInterpreter::parentCannotHandleStandardInput()
{
    return parentIsJetBrains() || parentIsGitKraken();
}

static TSCLIFileArgument plainFile(const std::string &path)
{
    return TSCLIFileArgument{path, std::nullopt, std::nullopt};
}

static TSCLIFileArgument temporaryFile(const std::string &path)
{
    return TSCLIFileArgument{path, true, std::nullopt};
}

// Subversion's merge tool gets base, theirs, mine, merged and the working-copy
// path; its diff program gets options, two labels and the two files.
bool TSCLIInterpreter::parseSubversionArguments(const std::vector<std::string> &a)
{
    const size_t n = a.size();
    // The program and five arguments make six entries. The merged file a[4] is the output and a[1]
    // the base; the sides go in the order theirs, mine. The working-copy path a[5] is not used.
    if (n == 6) {
        parserDidParseMergeCommandWithOutputPath(nullptr, a[4], a[1], true, {temporaryFile(a[2]), temporaryFile(a[3])});
        return true;
    }
    if (n < 4)
        return false;
    // Counting from the end steps over the options. For -u -L old -L new f1 f2, n is 8 and a[5] is
    // the second label, cut at its tab. Without a tab, find gives npos and the whole label is
    // kept.
    const std::string relativePath = a[n - 3].substr(0, a[n - 3].find('\t'));
    parserDidParsePartialChangesetCommandWithUUID(nullptr, std::nullopt, std::nullopt, relativePath, false, false,
                                                  {plainFile(a[n - 2]), plainFile(a[n - 1])});
    return true;
}

bool TSCLIInterpreter::parseBazaarArguments(const std::vector<std::string> &a, std::optional<TSCLIError> *error)
{
    // Just two files are handled here; with any other count the general parser decides and its
    // result and error are passed on.
    if (a.size() != 3)
        return m_parser->parseWithError(error);
    parserDidParsePartialChangesetCommandWithUUID(
        nullptr, std::nullopt, std::nullopt,
        TSCLIRequestFileList::relativePathForCurrentDirectory(currentFolder(), {a[1], a[2]}), false, false,
        {plainFile(a[1]), plainFile(a[2])});
    return true;
}

// Perforce's merge program gets base, theirs, yours and result; its diff
// program two files and sometimes more, which are not used.
bool TSCLIInterpreter::parsePerforceArguments(const std::vector<std::string> &a)
{
    const size_t n = a.size();
    // Tested before the diff form, which would accept five entries as well. Any other count from
    // three up is a diff of a[1] and a[2].
    if (n == 5) {
        parserDidParseMergeCommandWithOutputPath(nullptr, a[4], a[1], true, {temporaryFile(a[2]), temporaryFile(a[3])});
        return true;
    }
    if (n < 3)
        return false;
    parserDidParsePartialChangesetCommandWithUUID(
        nullptr, std::nullopt, std::nullopt,
        TSCLIRequestFileList::relativePathForCurrentDirectory(currentFolder(), {a[1], a[2]}), false, false,
        {plainFile(a[1]), plainFile(a[2])});
    return true;
}
