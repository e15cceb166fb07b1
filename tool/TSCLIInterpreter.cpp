/*
 * Carries one command line from its raw arguments to requests for the sender and an exit status.
 * interpretArguments chooses how to parse by the calling process, and the parserDidParse callbacks
 * then store a result text or build a request and send it. Failures travel through
 * m_interpretError rather than through return values: once it is set, sendUncoordinated and
 * sendCoordinated send nothing and the run ends as failed. Under Git, a summary of the whole
 * changeset goes out before the first pair. Copies of streams are removed last, after the sending
 * calls have returned.
 */
#include "TSCLIInterpreter.h"

#include "TSCLIProgramRun.h"
#include "TSChangesetIdentifier.h"
#include "TSLDebugLog.h"
#include "TSPrintFormatted.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

static constexpr char kGitWorkTree[] = "GIT_WORK_TREE";
static constexpr char kGitPrefix[] = "GIT_PREFIX";
static constexpr char kGitDiffPathCounter[] = "GIT_DIFF_PATH_COUNTER";
static constexpr char kGitDiffPathTotal[] = "GIT_DIFF_PATH_TOTAL";
static constexpr char kPartialChangesetCommand[] = "--partial-changeset";
static constexpr char kStaticOption[] = "--static";
static constexpr char kNameStatusOption[] = "--name-status";
// Long enough to attach a debugger to the running tool.
constexpr std::chrono::seconds kDebuggerPause{45};

// Matches whole arguments only, so "--static" is not found in "--static=1".
static bool containsArgument(const std::vector<std::string> &strings, const std::string &string)
{
    return std::ranges::find(strings, string) != strings.end();
}

// The environment variable as a number; 0 when it is unset or no number.
static long long environmentNumber(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::strtoll(value, nullptr, 10) : 0;
}

TSCLIInterpreter::TSCLIInterpreter(TSCLIInvocationSender &sender)
    : m_sender(sender)
{
}

// A returned string, even an empty one, means the command was carried out, and nullopt means it
// failed. The exit code is kept apart from this: a sender's non-zero code without an error still
// returns a string here, and the caller has to read exitCode() as well.
std::optional<std::string> TSCLIInterpreter::interpretArguments(const std::vector<std::string> &arguments,
                                                                std::optional<TSCLIError> *error)
{
    m_exitCode = 0;
    m_interpretError.reset();
    m_parser = std::make_unique<TSCLIArgumentParser>(arguments, std::set<std::string>{NoStdinFlag});
    m_parser->setDelegate(this);

    significantParentProcess();
    scanParentProcesses();

    static const std::vector<std::string> versionFlags
        = {"--short-version", "--debug-version", "--help", "-h", "--version", "-v"};
    // The pause blocks this thread for 45 seconds, so it is skipped when a help or version flag
    // stands anywhere on the line.
    if (containsArgument(arguments, WaitDebuggerFlag)
        && std::ranges::none_of(versionFlags,
                                [&](const std::string &flag) { return containsArgument(arguments, flag); }))
        std::this_thread::sleep_for(kDebuggerPause);

    bool parsed = false;
    std::optional<TSCLIError> parseError;
    // Git is the one recognised caller here that still goes through the general parser; the other
    // three have fixed argument lists. The summary must be sent before the parse, because parsing
    // sends the pair itself. If the summary fails, m_interpretError is already set, so the pair is
    // parsed but not sent, and the run fails.
    if (parentIsGit()) {
        runGitChangesetSummary(arguments);
        parsed = m_parser->parseWithError(&parseError);
    } else if (parentIsSubversion()) {
        parsed = parseSubversionArguments(arguments);
    } else if (parentIsBazaar()) {
        parsed = parseBazaarArguments(arguments, &parseError);
    } else if (parentIsPerforceCLI()) {
        parsed = parsePerforceArguments(arguments);
    } else {
        // Standard input is read before the parse so that its copy can take part as a file. A
        // terminal is left alone, since reading it would block until the user typed something.
        if (!m_parser->wasGlobalFlagSet(NoStdinFlag) && !parentCannotHandleStandardInput() && !isatty(STDIN_FILENO))
            readStandardInputForParser(arguments);
        // A stream that could not be copied ends the run with its own reason.
        parsed = !m_interpretError && m_parser->parseWithError(&parseError);
    }

    std::optional<std::string> result;
    // A successful parse is not enough: a callback cannot return a failure, so it leaves one in
    // m_interpretError. The exit code becomes 1 only when it is still 0, so a code of 3 from the
    // sender stays 3.
    if (!parsed || m_interpretError) {
        if (m_exitCode == 0)
            m_exitCode = 1;
        // The interpreter's own error wins over the parser's. Both can be absent, as the
        // Subversion and Perforce branches fill no parse error.
        if (error)
            *error = m_interpretError ? m_interpretError : parseError;
    } else {
        // Commands that only send something set no result text; the empty string keeps their
        // success apart from nullopt.
        result = m_resultString.value_or(std::string());
    }
    // Must come after the parse, since the requests sent during it name these files by path.
    removeFilesMarkedForDeletion();
    return result;
}

void TSCLIInterpreter::removeFilesMarkedForDeletion()
{
    if (!m_files)
        return;
    for (const TSCLIFileArgument &file : *m_files) {
        // An unset optional also differs from true, so files the user named, which carry no mark,
        // are skipped and only the tool's own copies are unlinked.
        if (file.deleteOnExit != true)
            continue;
        ::unlink(file.path.c_str());
        // Each copy has a folder of its own; it goes with the copy.
        const size_t slash = file.path.rfind('/');
        // For "/tmp/x/input" this removes "/tmp/x". A bare name or a file directly under "/" has
        // no folder to remove, and rmdir leaves a folder that still holds something.
        if (slash != std::string::npos && slash > 0)
            ::rmdir(file.path.substr(0, slash).c_str());
    }
}

// Returns nullopt with the reason in m_interpretError. Callers may store the empty result and go
// on, because the send methods check that error.
std::optional<TSCLIRequestFile> TSCLIInterpreter::serializedFileWithFile(const TSCLIFileArgument &file)
{
    std::string error;
    auto serialized = TSCLIRequestFile::expected(file.path, file.isTemporary, file.deleteOnExit, &error);
    if (!serialized)
        m_interpretError = TSCLIError(error);
    return serialized;
}

// Stops at the first file that cannot be taken, with the error already set by
// serializedFileWithFile, so one bad file means no list at all rather than a shorter one.
std::optional<TSCLIRequestFileList> TSCLIInterpreter::fileListWithFiles(const std::vector<TSCLIFileArgument> &files,
                                                                        const std::optional<std::string> &label,
                                                                        const std::optional<std::string> &relativePath)
{
    std::vector<TSCLIRequestFile> serializedFiles;
    for (const TSCLIFileArgument &file : files) {
        auto serialized = serializedFileWithFile(file);
        if (!serialized)
            return std::nullopt;
        serializedFiles.push_back(*serialized);
    }
    std::string error;
    auto list = TSCLIRequestFileList::withRelativePath(relativePath, serializedFiles, &error, parentIsGit());
    if (!list) {
        m_interpretError = TSCLIError(error);
        return std::nullopt;
    }
    list->label = label;
    return list;
}

// Without a significant parent, both parent fields stay at their defaults.
TSCLIRequest TSCLIInterpreter::createInvocationWithParentProcess()
{
    TSCLIRequest invocation;
    if (const auto parent = significantParentProcess()) {
        invocation.parentProcessName = parent->processName();
        invocation.parentPID = parent->processIdentifier();
    }
    return invocation;
}

// An outcome can only add a failure. Under Git two requests are sent in one run, and a clean
// outcome of the second must not wipe out an exit code left by the first.
void TSCLIInterpreter::applyOutcome(const TSCLIInvocationSender::Outcome &outcome)
{
    if (outcome.error)
        m_interpretError = outcome.error;
    if (outcome.exitCode != 0)
        m_exitCode = outcome.exitCode;
}

// The check is what lets callers build a request past a failed file: an incomplete request gets
// this far but is dropped.
void TSCLIInterpreter::sendUncoordinated(const TSCLIRequest &invocation)
{
    if (!m_interpretError)
        applyOutcome(m_sender.sendUncoordinatedDocumentInvocation(invocation));
}

// Unlike sendUncoordinated, this also hands over the calling process, which the sender takes for
// changeset items.
void TSCLIInterpreter::sendCoordinated(const TSCLIRequest &invocation)
{
    if (!m_interpretError)
        applyOutcome(m_sender.sendCoordinatedDocumentInvocation(invocation, significantParentProcess()));
}

void TSCLIInterpreter::sendPartialChangesetInvocationWithSummary(const std::string &summaryText, bool forceStatic)
{
    if (summaryText.empty())
        return;
    TSCLIRequest invocation = createInvocationWithParentProcess();
    // The summary is sent while Git waits for its first pair to be handled, so waiting here would
    // hold that pair back. Whether to wait is decided by the pair's own request.
    invocation.waitForTabClose = false;
    if (forceStatic)
        invocation.forceStatic = true;
    auto summary = TSCLIRequestChangesetSummary::fromGitSummaryRecords(summaryText);
    TSLDebugLog("Changeset summary of " + std::to_string(summary.fileLists.size()) + " items");
    if (!summary.fileLists.empty()) {
        // Made from the same process as UUIDForProcess in the partial changeset requests, so the
        // summary and the pairs that follow it carry matching identifiers.
        summary.UUIDForProcess = TSChangesetIdentifier::identifierForProcess(significantParentProcess().get());
        invocation.changesetSummary = summary;
        sendCoordinated(invocation);
    }
}

// Git is about to hand over the first of its changed files: ask the same Git
// command for the whole list first, so the application can show every item
// of the changeset at once, and knows each one's kind and names (a lone
// renamed file arrives under its old name only).
void TSCLIInterpreter::runGitChangesetSummary(const std::vector<std::string> &arguments)
{
    // Runs only after parentIsGit() answered true, so git is used below without a null check.
    const auto git = significantParentProcess();
    const char *workTree = std::getenv(kGitWorkTree);
    // Git starts the tool once for each pair. With 10 changed files the counter runs from 1 to 10,
    // and only the run with 1 passes, so the summary is asked for once. Outside Git's external
    // diff the variables are unset and read as 0.
    if (!containsArgument(arguments, kPartialChangesetCommand) || !workTree
        || environmentNumber(kGitDiffPathCounter) != 1 || environmentNumber(kGitDiffPathTotal) < 1)
        return;
    const std::vector<std::string> gitArguments = git->arguments().value_or(std::vector<std::string>());
    // The summary goes right behind the subcommand; options before it (-c,
    // --no-pager) stay where they are.
    const auto subcommand = size_t(
        std::ranges::find_if(gitArguments,
                             [](const std::string &argument) { return argument == "diff" || argument == "difftool"; })
        - gitArguments.begin());
    // Index 0 is the program itself. A list without "diff" or "difftool" gives its size, and an
    // empty list gives 0, so both end here and gitArguments.front() below has an element.
    if (subcommand < 1 || subcommand >= gitArguments.size())
        return;
    // For example, {git, -c, a=b, diff, HEAD} has its subcommand at index 3, and the options go in
    // at index 4: {git, -c, a=b, diff, --name-status, -z, HEAD}.
    std::vector<std::string> childArguments = gitArguments;
    // NUL-ended records carry paths as their bytes; without -z, git quotes
    // names with tabs, newlines, quotes and every non-ASCII byte.
    childArguments.insert(childArguments.begin() + std::ptrdiff_t(subcommand) + 1, {kNameStatusOption, "-z"});
    std::string commandLine;
    for (const std::string &argument : gitArguments)
        commandLine += (commandLine.empty() ? "" : " ") + argument;
    TSLDebugLog("WOULD EXECUTE: \n $> cd '" + std::string(workTree) + "'; " + commandLine + " --name-status");

    char current[PATH_MAX];
    // A work tree of "." is replaced by the current folder's full path; if getcwd fails, "." is
    // kept.
    const std::string top = std::string(workTree) == "." && ::getcwd(current, sizeof current) ? std::string(current)
                                                                                              : std::string(workTree);
    // The run's paths are relative to the folder the user ran git in, which
    // git names below the top of its work tree.
    const char *prefix = std::getenv(kGitPrefix);
    // With top "/repo" and prefix "src/" the folder is "/repo/src/"; at the top of the work tree
    // the prefix is empty and top is used alone.
    const std::string folder = prefix && *prefix ? top + '/' + prefix : top;
    // The git that called runs again with its own environment, as it was started.
    const TSCLIProgramRun::Output run = TSCLIProgramRun::runAndRead(
        childArguments, git->environmentArray().value_or(std::vector<std::string>()), folder);
    // A Git that cannot be started only costs the summary: no error is set, and the pair is still
    // parsed and sent.
    if (!run.started) {
        TSLDebugLog("Failed executing " + gitArguments.front() + ": " + run.error);
        return;
    }
    std::string shown = run.standardOutput;
    // Only the copy for the log loses its NUL bytes. The original goes on unchanged, as they
    // separate its records.
    std::ranges::replace(shown, '\0', ' ');
    TSLDebugLog("Output: " + shown + ", Error: " + run.standardError);
    sendPartialChangesetInvocationWithSummary(run.standardOutput, containsArgument(arguments, kStaticOption));
}

// Delegate callbacks

void TSCLIInterpreter::parserDidParseHelpCommand(TSCLIArgumentParser *)
{
    m_resultString = usageString();
}

void TSCLIInterpreter::parserDidParseVersionCommand(TSCLIArgumentParser *)
{
    m_resultString = versionString();
}

void TSCLIInterpreter::parserDidParseShortVersionCommand(TSCLIArgumentParser *)
{
    m_resultString = std::string(ShortVersionString) + " (" + BundleVersion + ")\n";
}

void TSCLIInterpreter::parserDidParseDebugVersionCommand(TSCLIArgumentParser *)
{
    m_resultString = debugVersionString();
}

// There is no sandbox here, so there is no stored file access to forget.
void TSCLIInterpreter::parserDidParseResetFileAccessCommand(TSCLIArgumentParser *)
{
    // Printed at once instead of stored, so the run's result text stays empty.
    TSPrintFormatted(stdout, ResetFileAccessMessage);
}

void TSCLIInterpreter::parserDidParseCrashCommand(TSCLIArgumentParser *)
{
    // Not caught in this class: it leaves interpretArguments and ends the run in TSCLIEntryPoint
    // with status 1.
    throw std::runtime_error(CrashExceptionReason);
}

void TSCLIInterpreter::parserDidParsePartialChangesetCommandWithUUID(TSCLIArgumentParser *,
                                                                     const std::optional<std::string> &UUID,
                                                                     const std::optional<std::string> &label,
                                                                     const std::optional<std::string> &relativePath,
                                                                     bool shouldWait, bool forceStatic,
                                                                     const std::vector<TSCLIFileArgument> &files)
{
    TSCLIRequest invocation = createInvocationWithParentProcess();
    invocation.waitForTabClose = shouldWait;
    if (forceStatic)
        invocation.forceStatic = true;
    TSCLIRequestPartialChangeset partial;
    partial.UUID = TSChangesetIdentifier::identifierForUUID(UUID);
    partial.UUIDForProcess = TSChangesetIdentifier::identifierForProcess(significantParentProcess().get());
    partial.label = label;
    // The number is sent only under Git and only when positive, because 0 stands for an unset or
    // unreadable variable.
    const long long pairNumber = environmentNumber(kGitDiffPathCounter);
    if (parentIsGit() && pairNumber > 0)
        partial.gitPairNumber = pairNumber;
    // The label belongs to the changeset as a whole, so the list gets none. A failed list is
    // stored empty here, and sendCoordinated then sends nothing.
    partial.fileList = fileListWithFiles(files, std::nullopt, relativePath);
    invocation.partialChangeset = partial;
    sendCoordinated(invocation);
}

void TSCLIInterpreter::parserDidParseMarkChangesetAsClosedCommandWithUUID(TSCLIArgumentParser *,
                                                                          const std::string &UUID)
{
    // Calls the sender directly, so this request is not held back by an earlier m_interpretError.
    applyOutcome(m_sender.markChangesetWithUUIDAsClosed(*TSChangesetIdentifier::identifierForUUID(UUID)));
}

void TSCLIInterpreter::parserDidParseChangesetWithLabel(TSCLIArgumentParser *, const std::optional<std::string> &label,
                                                        bool shouldWait,
                                                        const std::vector<TSCLIFileListArgument> &fileLists)
{
    TSCLIRequest invocation = createInvocationWithParentProcess();
    invocation.waitForTabClose = shouldWait;
    TSCLIRequestChangeset changeset;
    changeset.label = label;
    for (const TSCLIFileListArgument &item : fileLists) {
        // at() throws for an item with fewer than two files, which ends the run instead of reading
        // past the list.
        const TSCLIFileArgument &left = item.files.at(0);
        const TSCLIFileArgument &right = item.files.at(1);
        std::string error;
        const auto lists
            = TSCLIRequestFileList::recursiveContents(left.path, left.isTemporary, left.deleteOnExit, right.path,
                                                      right.isTemporary, right.deleteOnExit, item.relativePath, &error);
        if (!lists) {
            m_interpretError = TSCLIError(error);
            break;
        }
        // One item can add several lists, since two folders are expanded into their contents.
        changeset.fileLists.insert(changeset.fileLists.end(), lists->begin(), lists->end());
    }
    invocation.changeset = changeset;
    sendUncoordinated(invocation);
}

void TSCLIInterpreter::parserDidParseMergeCommandWithOutputPath(TSCLIArgumentParser *, const std::string &outputPath,
                                                                const std::optional<std::string> &commonBaseFile,
                                                                bool shouldWait,
                                                                const std::vector<TSCLIFileArgument> &files)
{
    TSCLIRequest invocation = createInvocationWithParentProcess();
    invocation.waitForTabClose = shouldWait;
    // Create the output only when nothing is there; never truncate a file.
    const int created = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created >= 0)
        ::close(created);

    const TSCLIFileArgument output{outputPath, std::nullopt, std::nullopt};
    // The list's order is inputs, output, then base: {mine, theirs} with both extras becomes
    // {mine, theirs, output, base}. Output and base are also stored in fields of their own below,
    // which tell them apart from the inputs.
    std::vector<TSCLIFileArgument> mergeFiles = files;
    mergeFiles.push_back(output);
    if (commonBaseFile)
        mergeFiles.push_back(TSCLIFileArgument{*commonBaseFile, std::nullopt, std::nullopt});
    TSCLIRequestMerge merge;
    merge.fileList = fileListWithFiles(mergeFiles, std::nullopt, std::nullopt);
    if (m_interpretError)
        return;
    merge.outputFile = serializedFileWithFile(output);
    if (commonBaseFile)
        merge.baseFile = serializedFileWithFile(TSCLIFileArgument{*commonBaseFile, std::nullopt, std::nullopt});
    invocation.merge = merge;
    sendUncoordinated(invocation);
}

void TSCLIInterpreter::parserDidParseDiffCommandWithShouldWait(TSCLIArgumentParser *, bool shouldWait,
                                                               const std::optional<std::string> &label,
                                                               const std::vector<TSCLIFileArgument> &files)
{
    const std::vector<TSCLIFileArgument> copied = readFileDescriptorPathsIntoTempFiles(files);
    if (copied.empty())
        return;
    // Kept before anything is sent, so interpretArguments can delete the copies even when the
    // request is refused or fails.
    m_files = copied;
    TSCLIRequest invocation = createInvocationWithParentProcess();
    invocation.waitForTabClose = shouldWait;
    invocation.fileList = fileListWithFiles(copied, label, std::nullopt);
    sendUncoordinated(invocation);
}
