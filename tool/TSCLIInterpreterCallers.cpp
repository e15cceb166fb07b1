#include "TSCLIInterpreter.h"

#include "TSCLISerializedFileList.h"
#include "TSLDebugLog.h"

#include <QDir>

#include <algorithm>

// Process kinds are told by the kernel's short command name. On Linux a
// Python program started through its "#!" line carries its script's name
// ("hg", "bzr", or "brz" for Breezy), not the interpreter's.
bool TSCLIInterpreter::processIsGit(const VLProcessInformation &process)
{
    return process.processName() == u"git";
}

bool TSCLIInterpreter::processIsSubversion(const VLProcessInformation &process)
{
    return process.processName() == u"svn";
}

bool TSCLIInterpreter::processIsPerforceCLI(const VLProcessInformation &process)
{
    return process.processName() == u"p4";
}

bool TSCLIInterpreter::processIsBazaar(const VLProcessInformation &process)
{
    return process.processName() == u"bzr" || process.processName() == u"brz";
}

bool TSCLIInterpreter::processIsMercurial(const VLProcessInformation &process)
{
    return process.processName() == u"hg";
}

bool TSCLIInterpreter::processIsVCS(const VLProcessInformation &process)
{
    return processIsGit(process) || processIsSubversion(process) || processIsPerforceCLI(process) || processIsBazaar(process)
        || processIsMercurial(process);
}

static QString firstArgument(const VLProcessInformation &process)
{
    const auto &arguments = process.arguments();
    return arguments && !arguments->isEmpty() ? arguments->first() : QString();
}

// Hosts that start the tool with a pipe on its standard input that they never
// close. Their Linux builds are folders named after the product.
bool TSCLIInterpreter::processIsGitKraken(const VLProcessInformation &process)
{
    return firstArgument(process).contains(QLatin1String("gitkraken/gitkraken"));
}

bool TSCLIInterpreter::processIsJetBrains(const VLProcessInformation &process)
{
    static const char *const names[] = {"/idea", "/webstorm", "IntelliJ", "phpstorm", "appcode", "rubymine", "clion", "pystorm"};
    const QString program = firstArgument(process);
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char *name) { return program.contains(QLatin1String(name), Qt::CaseInsensitive); });
}

std::shared_ptr<VLProcessInformation> TSCLIInterpreter::findVCSParentProcess(std::shared_ptr<VLProcessInformation> process)
{
    for (auto parent = process ? process->parentProcessInformation() : nullptr; parent; parent = parent->parentProcessInformation()) {
        if (processIsVCS(*parent)) {
            TSLDebugLog(QStringLiteral("Found VCS parent process:\n%1").arg(parent->description()));
            return parent;
        }
    }
    return nullptr;
}

void TSCLIInterpreter::scanParentProcesses()
{
    if (!TSLDebugLogIsEnabled())
        return;
    TSLDebugLog(QStringLiteral("Scanning processes..."));
    for (auto process = VLProcessInformation::currentProcess(); process; process = process->parentProcessInformation())
        TSLDebugLog(QStringLiteral("Process: %1").arg(process->debugDescription()));
}

std::shared_ptr<VLProcessInformation> TSCLIInterpreter::significantParentProcess()
{
    if (!m_didFindSignificantParent) {
        m_didFindSignificantParent = true;
        const auto current = VLProcessInformation::currentProcess();
        m_significantParentProcess = findVCSParentProcess(current);
        if (!m_significantParentProcess)
            m_significantParentProcess = current->parentProcessInformation();
    }
    return m_significantParentProcess;
}

void TSCLIInterpreter::setSignificantParentProcess(std::shared_ptr<VLProcessInformation> process)
{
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

static TSCLIFileArgument plainFile(const QString &path)
{
    return TSCLIFileArgument{path, std::nullopt, std::nullopt};
}

static TSCLIFileArgument temporaryFile(const QString &path)
{
    return TSCLIFileArgument{path, true, std::nullopt};
}

// Subversion's merge tool gets base, theirs, mine, merged and the working-copy
// path; its diff program gets options, two labels and the two files.
bool TSCLIInterpreter::parseSubversionArguments(const QStringList &a)
{
    const qsizetype n = a.size();
    if (n == 6) {
        parserDidParseMergeCommandWithOutputPath(nullptr, a[4], a[1], true, {temporaryFile(a[2]), temporaryFile(a[3])});
        return true;
    }
    if (n < 4)
        return false;
    const QString relativePath = a[n - 3].section(u'\t', 0, 0);
    parserDidParsePartialChangesetCommandWithUUID(nullptr, std::nullopt, std::nullopt, relativePath, false, false,
                                                  {plainFile(a[n - 2]), plainFile(a[n - 1])});
    return true;
}

bool TSCLIInterpreter::parseBazaarArguments(const QStringList &a, std::optional<TSCLIError> *error)
{
    if (a.size() != 3)
        return m_parser->parseWithError(error);
    parserDidParsePartialChangesetCommandWithUUID(
        nullptr, std::nullopt, std::nullopt,
        TSCLISerializedFileList::relativePathForCurrentDirectory(QDir::currentPath(), {a[1], a[2]}), false, false,
        {plainFile(a[1]), plainFile(a[2])});
    return true;
}

// Perforce's merge program gets base, theirs, yours and result; its diff
// program two files and sometimes more, which are not used.
bool TSCLIInterpreter::parsePerforceArguments(const QStringList &a)
{
    const qsizetype n = a.size();
    if (n == 5) {
        parserDidParseMergeCommandWithOutputPath(nullptr, a[4], a[1], true, {temporaryFile(a[2]), temporaryFile(a[3])});
        return true;
    }
    if (n < 3)
        return false;
    parserDidParsePartialChangesetCommandWithUUID(
        nullptr, std::nullopt, std::nullopt,
        TSCLISerializedFileList::relativePathForCurrentDirectory(QDir::currentPath(), {a[1], a[2]}), false, false,
        {plainFile(a[1]), plainFile(a[2])});
    return true;
}
