#include "TSCLIInterpreter.h"

#include "TSChangesetIdentifier.h"
#include "TSCLIFileName.h"
#include "TSLDebugLog.h"
#include "TSPrintFormatted.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <fcntl.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

static const QString kGitWorkTree = QStringLiteral("GIT_WORK_TREE");
static const QString kGitDiffPathCounter = QStringLiteral("GIT_DIFF_PATH_COUNTER");
static const QString kGitDiffPathTotal = QStringLiteral("GIT_DIFF_PATH_TOTAL");
static const QString kPartialChangesetCommand = QStringLiteral("--partial-changeset");
static const QString kStaticOption = QStringLiteral("--static");
static const QString kNameStatusOption = QStringLiteral("--name-status");
// Long enough to attach a debugger to the running tool.
constexpr std::chrono::seconds kDebuggerPause{45};

TSCLIInterpreter::TSCLIInterpreter(TSCLIInvocationSender &sender)
    : m_sender(sender)
{
}

std::optional<QString> TSCLIInterpreter::interpretArguments(const QStringList &arguments, std::optional<TSCLIError> *error)
{
    m_exitCode = 0;
    m_interpretError.reset();
    m_parser = std::make_unique<TSCLIArgumentParser>(arguments, QSet<QString>{NoStdinFlag});
    m_parser->setDelegate(this);

    significantParentProcess();
    scanParentProcesses();

    static const QStringList versionFlags = {QStringLiteral("--short-version"), QStringLiteral("--debug-version"),
                                             QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("--version"),
                                             QStringLiteral("-v")};
    if (arguments.contains(WaitDebuggerFlag)
        && std::none_of(versionFlags.begin(), versionFlags.end(), [&](const QString &f) { return arguments.contains(f); }))
        std::this_thread::sleep_for(kDebuggerPause);

    bool parsed = false;
    std::optional<TSCLIError> parseError;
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
        if (!m_parser->wasGlobalFlagSet(NoStdinFlag) && !parentCannotHandleStandardInput() && !isatty(STDIN_FILENO))
            readStandardInputForParser(arguments);
        // A stream that could not be copied ends the run with its own reason.
        parsed = !m_interpretError && m_parser->parseWithError(&parseError);
    }

    std::optional<QString> result;
    if (!parsed || m_interpretError) {
        if (m_exitCode == 0)
            m_exitCode = 1;
        if (error)
            *error = m_interpretError ? m_interpretError : parseError;
    } else {
        result = m_resultString.value_or(QString());
    }
    removeFilesMarkedForDeletion();
    return result;
}

void TSCLIInterpreter::removeFilesMarkedForDeletion()
{
    if (!m_files)
        return;
    for (const TSCLIFileArgument &file : *m_files) {
        if (file.deleteOnExit != true)
            continue;
        QFile::remove(file.path);
        // Each copy has a folder of its own; it goes with the copy.
        QDir().rmdir(QFileInfo(file.path).path());
    }
}

std::optional<TSCLISerializedFile> TSCLIInterpreter::serializedFileWithFile(const TSCLIFileArgument &file)
{
    TSCLIError error(QString{});
    auto serialized = TSCLISerializedFile::serializedExpectedFileWithPath(file.path, file.isTemporary, file.deleteOnExit, &error);
    if (!serialized)
        m_interpretError = error;
    return serialized;
}

std::optional<TSCLISerializedFileList> TSCLIInterpreter::fileListWithFiles(const QList<TSCLIFileArgument> &files,
                                                                           const std::optional<QString> &label,
                                                                           const std::optional<QString> &relativePath)
{
    QList<TSCLISerializedFile> serializedFiles;
    for (const TSCLIFileArgument &file : files) {
        auto serialized = serializedFileWithFile(file);
        if (!serialized)
            return std::nullopt;
        serializedFiles.append(*serialized);
    }
    TSCLIError error(QString{});
    auto list = TSCLISerializedFileList::serializedFileListWithRelativePath(relativePath, serializedFiles, &error, parentIsGit());
    if (!list) {
        m_interpretError = error;
        return std::nullopt;
    }
    list->setLabel(label);
    return list;
}

TSCLISerializedDiffInvocation TSCLIInterpreter::createInvocationWithParentProcess()
{
    TSCLISerializedDiffInvocation invocation;
    if (const auto parent = significantParentProcess()) {
        invocation.setParentProcessName(parent->processName());
        invocation.setParentPID(parent->processIdentifier());
    }
    return invocation;
}

void TSCLIInterpreter::applyOutcome(const TSCLIInvocationSender::Outcome &outcome)
{
    if (outcome.error)
        m_interpretError = outcome.error;
    if (outcome.exitCode != 0)
        m_exitCode = outcome.exitCode;
}

void TSCLIInterpreter::sendUncoordinated(const TSCLISerializedDiffInvocation &invocation)
{
    if (!m_interpretError)
        applyOutcome(m_sender.sendUncoordinatedDocumentInvocation(invocation));
}

void TSCLIInterpreter::sendCoordinated(const TSCLISerializedDiffInvocation &invocation)
{
    if (!m_interpretError)
        applyOutcome(m_sender.sendCoordinatedDocumentInvocation(invocation, significantParentProcess()));
}

void TSCLIInterpreter::sendPartialChangesetInvocationWithSummary(const QByteArray &summaryText, bool forceStatic)
{
    if (summaryText.isEmpty())
        return;
    TSCLISerializedDiffInvocation invocation = createInvocationWithParentProcess();
    invocation.setWaitForTabClose(false);
    if (forceStatic)
        invocation.setForceStatic(true);
    auto summary = TSCLISerializedChangesetSummary::serializedChangesetSummaryWithGitSummaryLines(summaryText);
    if (!summary.fileLists().isEmpty()) {
        summary.setUUIDForProcess(TSChangesetIdentifier::identifierForProcess(significantParentProcess()));
        invocation.setChangesetSummary(summary);
        sendCoordinated(invocation);
    }
    TSLDebugLog(summary.description());
}

// Git is about to hand over the first of its changed files: ask the same Git
// command for the whole list first, so the application can show every item
// of the changeset at once, and knows each one's kind and names (a lone
// renamed file arrives under its old name only).
void TSCLIInterpreter::runGitChangesetSummary(const QStringList &arguments)
{
    const auto git = significantParentProcess();
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!arguments.contains(kPartialChangesetCommand) || !environment.contains(kGitWorkTree)
        || environment.value(kGitDiffPathCounter).toInt() != 1 || environment.value(kGitDiffPathTotal).toInt() < 1)
        return;
    const QStringList gitArguments = git->arguments().value_or(QStringList());
    // The summary goes right behind the subcommand; options before it (-c,
    // --no-pager) stay where they are.
    const auto isSubcommand = [](const QString &argument) { return argument == u"diff" || argument == u"difftool"; };
    const qsizetype subcommand = std::find_if(gitArguments.begin(), gitArguments.end(), isSubcommand) - gitArguments.begin();
    if (subcommand < 1 || subcommand >= gitArguments.size())
        return;
    const QString workTree = environment.value(kGitWorkTree);
    TSLDebugLog(QStringLiteral("WOULD EXECUTE: \n $> cd '%1'; %2 --name-status").arg(workTree, gitArguments.join(u' ')));

    QStringList childArguments = gitArguments.mid(1);
    // NUL-ended records carry paths as their bytes; without -z, git quotes
    // names with tabs, newlines, quotes and every non-ASCII byte.
    childArguments.insert(subcommand, kNameStatusOption);
    childArguments.insert(subcommand + 1, QStringLiteral("-z"));
    QProcessEnvironment gitEnvironment;
    for (const QString &entry : git->environmentArray().value_or(QStringList())) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals > 0)
            gitEnvironment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    QString program = gitArguments.first();
    if (!program.contains(u'/'))
        program = QStandardPaths::findExecutable(program, gitEnvironment.value(QStringLiteral("PATH")).split(u':'));

    QProcess child;
    child.setProgram(program);
    child.setArguments(childArguments);
    child.setProcessEnvironment(gitEnvironment);
    child.setWorkingDirectory(workTree == u"." ? QDir::currentPath() : workTree);
    child.start();
    if (!child.waitForStarted(-1)) {
        TSLDebugLog(QStringLiteral("Failed executing %1: %2").arg(program, child.errorString()));
        return;
    }
    child.closeWriteChannel();
    child.waitForFinished(-1);
    const QByteArray output = child.readAllStandardOutput();
    TSLDebugLog(QStringLiteral("Output: %1, Error: %2")
                    .arg(QString::fromUtf8(output).replace(QChar(0), QChar(u' ')), QString::fromUtf8(child.readAllStandardError())));
    sendPartialChangesetInvocationWithSummary(output, arguments.contains(kStaticOption));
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
    m_resultString = QStringLiteral("%1 (%2)\n").arg(ShortVersionString, BundleVersion);
}

void TSCLIInterpreter::parserDidParseDebugVersionCommand(TSCLIArgumentParser *)
{
    m_resultString = debugVersionString();
}

// There is no sandbox here, so there is no stored file access to forget.
void TSCLIInterpreter::parserDidParseResetFileAccessCommand(TSCLIArgumentParser *)
{
    TSPrintFormatted(stdout, ResetFileAccessMessage);
}

void TSCLIInterpreter::parserDidParseCrashCommand(TSCLIArgumentParser *)
{
    throw std::runtime_error(CrashExceptionReason.toStdString());
}

void TSCLIInterpreter::parserDidParsePartialChangesetCommandWithUUID(TSCLIArgumentParser *, const std::optional<QString> &UUID,
                                                                     const std::optional<QString> &label,
                                                                     const std::optional<QString> &relativePath, bool shouldWait,
                                                                     bool forceStatic, const QList<TSCLIFileArgument> &files)
{
    TSCLISerializedDiffInvocation invocation = createInvocationWithParentProcess();
    invocation.setWaitForTabClose(shouldWait);
    if (forceStatic)
        invocation.setForceStatic(true);
    TSCLISerializedPartialChangeset partial;
    partial.setUUID(TSChangesetIdentifier::identifierForUUID(UUID));
    partial.setUUIDForProcess(TSChangesetIdentifier::identifierForProcess(significantParentProcess()));
    partial.setLabel(label);
    const QString pairNumber = QProcessEnvironment::systemEnvironment().value(kGitDiffPathCounter);
    if (parentIsGit() && pairNumber.toLongLong() > 0)
        partial.setGitPairNumber(pairNumber.toLongLong());
    partial.setFileList(fileListWithFiles(files, std::nullopt, relativePath));
    invocation.setPartialChangeset(partial);
    sendCoordinated(invocation);
}

void TSCLIInterpreter::parserDidParseMarkChangesetAsClosedCommandWithUUID(TSCLIArgumentParser *, const QString &UUID)
{
    applyOutcome(m_sender.markChangesetWithUUIDAsClosed(*TSChangesetIdentifier::identifierForUUID(UUID)));
}

void TSCLIInterpreter::parserDidParseChangesetWithLabel(TSCLIArgumentParser *, const std::optional<QString> &label, bool shouldWait,
                                                        const QList<TSCLIFileListArgument> &fileLists)
{
    TSCLISerializedDiffInvocation invocation = createInvocationWithParentProcess();
    invocation.setWaitForTabClose(shouldWait);
    TSCLISerializedChangeset changeset;
    changeset.setLabel(label);
    for (const TSCLIFileListArgument &item : fileLists) {
        const TSCLIFileArgument &left = item.files.at(0);
        const TSCLIFileArgument &right = item.files.at(1);
        TSCLIError error(QString{});
        const auto lists = TSCLISerializedFileList::serializedFileListsWithRecursiveContentsOfLeft(
            left.path, left.isTemporary, left.deleteOnExit, right.path, right.isTemporary, right.deleteOnExit,
            item.relativePath, &error);
        if (!lists) {
            m_interpretError = error;
            break;
        }
        for (const TSCLISerializedFileList &list : *lists)
            changeset.addFileList(list);
    }
    invocation.setChangeset(changeset);
    sendUncoordinated(invocation);
}

void TSCLIInterpreter::parserDidParseMergeCommandWithOutputPath(TSCLIArgumentParser *, const QString &outputPath,
                                                                const std::optional<QString> &commonBaseFile, bool shouldWait,
                                                                const QList<TSCLIFileArgument> &files)
{
    TSCLISerializedDiffInvocation invocation = createInvocationWithParentProcess();
    invocation.setWaitForTabClose(shouldWait);
    // Create the output only when nothing is there; never truncate a file.
    const int created = ::open(TSCLIFileName::toNative(outputPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created >= 0)
        ::close(created);

    const TSCLIFileArgument output{outputPath, std::nullopt, std::nullopt};
    QList<TSCLIFileArgument> mergeFiles = files;
    mergeFiles.append(output);
    if (commonBaseFile)
        mergeFiles.append(TSCLIFileArgument{*commonBaseFile, std::nullopt, std::nullopt});
    TSCLISerializedMerge merge;
    merge.setFileList(fileListWithFiles(mergeFiles, std::nullopt, std::nullopt));
    if (m_interpretError)
        return;
    merge.setOutputFile(serializedFileWithFile(output));
    if (commonBaseFile)
        merge.setBaseFile(serializedFileWithFile(TSCLIFileArgument{*commonBaseFile, std::nullopt, std::nullopt}));
    invocation.setMerge(merge);
    sendUncoordinated(invocation);
}

void TSCLIInterpreter::parserDidParseDiffCommandWithShouldWait(TSCLIArgumentParser *, bool shouldWait,
                                                               const std::optional<QString> &label,
                                                               const QList<TSCLIFileArgument> &files)
{
    const QList<TSCLIFileArgument> copied = readFileDescriptorPathsIntoTempFiles(files);
    if (copied.isEmpty())
        return;
    m_files = copied;
    TSCLISerializedDiffInvocation invocation = createInvocationWithParentProcess();
    invocation.setWaitForTabClose(shouldWait);
    invocation.setFileList(fileListWithFiles(copied, label, std::nullopt));
    sendUncoordinated(invocation);
}
