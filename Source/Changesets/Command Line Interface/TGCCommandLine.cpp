/*
 * Drives git as a child process and reports its end through one completion call. A launch settles
 * the git path, builds the arguments, then starts the process beside a tracker that watches for
 * the changeset document; when git ends, its status, its error output and the tracker's state
 * decide together whether there is an error. What belongs to one launch travels in a shared Run
 * rather than in members, so an older git can still end correctly after a newer one has taken over
 * the last* values. Looking for git and waiting for the process to start both block the calling
 * thread.
 */
#include "TGCCommandLine.h"

#include "TGCChangesetDocumentTracker.h"
#include "TSDocument.h"
#include "TSDocumentCreationContext.h"
#include "TSGitEnvironment.h"
#include "TSLAnalytics.h"
#include "TSLTaskLaunchEnvironment.h"
#include "TSRunScriptOperation.h"
#include "VLOperationQueue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

// Where the resource scripts lie, relative to the running program (bin/ in
// the build tree and in an installed tree alike).
static constexpr const char *DataFolderFromProgram = "../share/tessellarium";

// What the application may pass on to git difftool of an archived or
// parsed configuration: choices of what to compare, never commands.
static const QStringList AllowedDifftoolOptions = {QStringLiteral("--staged"), QStringLiteral("--cached"),
                                                   QStringLiteral("--no-index"), QStringLiteral("--merge-base")};

// The state of one launch. The lambda connected to the process holds it by shared pointer, so the
// tracker and the completion live until that connection goes away with the process.
struct TGCCommandLine::Run
{
    // Not owned here: the process is a child of the TGCCommandLine and is released with
    // deleteLater, either in taskDidEnd or after a failed start.
    QProcess *task = nullptr;
    std::unique_ptr<TGCChangesetDocumentTracker> tracker;
    Completion completion;
    bool comparesFoldersWithoutIndex = false;
};

TGCCommandLine &TGCCommandLine::standardGitCLI()
{
    // The initialiser runs once, and the first call waits in it for the find-git script. When that
    // finds nothing the path stays empty, and the next launch searches again.
    static TGCCommandLine *shared = [] {
        auto *made
            = new TGCCommandLine(requestGitPath().value_or(QString()), requestTsdiffPath(), defaultFindGitScriptPath());
        // The first caller may be on another thread, to which the new object would then belong.
        // Slots with this object as their context run on its thread, so it is moved to the
        // application's.
        made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *shared;
}

TGCCommandLine::TGCCommandLine(const QString &gitExecutablePath, const QString &tsdiffPath,
                               const QString &findGitScriptPath)
    : m_gitExecutablePath(gitExecutablePath)
    , m_tsdiffPath(tsdiffPath)
    , m_findGitScriptPath(findGitScriptPath)
{
}

TGCCommandLine::~TGCCommandLine() = default;

QString TGCCommandLine::defaultFindGitScriptPath()
{
    // With the program in /opt/app/bin the joined path is
    // /opt/app/bin/../share/tessellarium/find_git.sh, which cleanPath shortens to
    // /opt/app/share/tessellarium/find_git.sh.
    return QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("%1/%2").arg(QLatin1String(DataFolderFromProgram), FindGitScriptName)));
}

QString TGCCommandLine::requestTsdiffPath()
{
    const QFileInfo tool(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tsdiff")));
    return tool.isFile() && tool.isExecutable() ? tool.absoluteFilePath() : QString();
}

// Null means only that the operation could not be created. A script that failed to launch still
// comes back as an operation, so callers must check scriptLaunchError and the exit status before
// they use the output.
static std::shared_ptr<TSRunScriptOperation> runFindGitScript(const QString &scriptPath)
{
    const auto operation
        = TSRunScriptOperation::operationWithScriptPath(QFileInfo::exists(scriptPath) ? scriptPath : QString());
    if (!operation) {
        const QString message
            = QStringLiteral("TGCCommandLine - Creating script operation for %1 failed.").arg(scriptPath);
        qWarning().noquote() << message;
        TSLAnalytics::sharedAnalytics().captureMessage(message);
        return nullptr;
    }
    // Waiting turns the queued operation into a blocking call: the callers read its status and
    // output right after this returns, and the queue is a local that ends here.
    VLOperationQueue queue;
    queue.addOperation(operation);
    operation->waitUntilFinished();
    if (operation->scriptLaunchError()) {
        qWarning().noquote() << QStringLiteral("TGCCommandLine - Find git failed. Status:%1 (%2)")
                                    .arg(operation->exitStatus())
                                    .arg(operation->scriptLaunchError()->localizedDescription());
        TSLAnalytics::sharedAnalytics().captureError(*operation->scriptLaunchError());
    }
    return operation;
}

std::optional<QString> TGCCommandLine::requestGitPath(const QString &findGitScriptPath)
{
    const auto operation = runFindGitScript(findGitScriptPath);
    if (!operation || operation->scriptLaunchError() || operation->exitStatus() != 0)
        return std::nullopt;
    // Trimming removes the line break after the printed path, which would otherwise become part of
    // the program name. Output of nothing but white space counts as no git.
    const QString path = operation->scriptOutput().value_or(QString()).trimmed();
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

// Goes by the exit status alone, whereas requestGitPath also needs a printed path.
bool TGCCommandLine::isGitInstalled(const QString &findGitScriptPath)
{
    const auto operation = runFindGitScript(findGitScriptPath);
    return operation && !operation->scriptLaunchError() && operation->exitStatus() == 0;
}

QString TGCCommandLine::difftoolCommandForToolPath(const QString &tsdiffPath)
{
    // Inside single quotes the shell takes everything literally except the quote itself, so each
    // one closes the string, adds an escaped quote and opens it again: /opt/it's/tsdiff becomes
    // '/opt/it'\''s/tsdiff'. $MERGED, $LOCAL and $REMOTE stay unexpanded here, because git
    // difftool sets them for each file.
    QString quoted = tsdiffPath;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return QStringLiteral("'%1' --partial-changeset --relative-path \"$MERGED\" -- \"$LOCAL\" \"$REMOTE\"").arg(quoted);
}

std::optional<QStringList> TGCCommandLine::argumentsForConfiguration(const TGCDifftoolConfiguration &configuration,
                                                                     const QString &tsdiffPath, PLError *error)
{
    // The -c settings must stand before the subcommand and hold for this one run, leaving the
    // user's git configuration alone. The two-argument arg() fills both markers in one pass, so a
    // "%1" within the tool's path is not replaced.
    QStringList arguments = {QStringLiteral("-c"),
                             QStringLiteral("difftool.%1.cmd=%2").arg(ToolName, difftoolCommandForToolPath(tsdiffPath)),
                             QStringLiteral("-c"),
                             QStringLiteral("diff.tool=%1").arg(ToolName),
                             QStringLiteral("difftool"),
                             QStringLiteral("--no-prompt")};
    // This mode returns early: the configuration's options, revisions and paths play no part in
    // it.
    if (configuration.comparisonMode() == TGCDifftoolConfiguration::NoIndexComparison) {
        if (configuration.leftDirectoryURL().isEmpty() || configuration.rightDirectoryURL().isEmpty()) {
            // Shares its code with the "nothing changed" outcome; TGCDifftoolErrorReporter tells
            // the two apart by the reason text, so that text must stay the same constant in both
            // places.
            if (error)
                *error = PLError(ErrorDomain, NoDifferencesErrorCode, {{FailureReasonKey, MissingDirectories}});
            return std::nullopt;
        }
        // "--" keeps a folder whose name begins with "-" from being read as an option.
        arguments << QStringLiteral("--no-index") << QStringLiteral("--")
                  << configuration.leftDirectoryURL().toLocalFile() << configuration.rightDirectoryURL().toLocalFile();
        return arguments;
    }
    // An option outside the list is dropped and the run goes on. Options {--staged, --foo},
    // revision HEAD and path a.txt give: --staged --end-of-options HEAD -- a.txt.
    for (const QString &option : configuration.options().value_or(QStringList())) {
        if (AllowedDifftoolOptions.contains(option))
            arguments << option;
    }
    const QStringList revisions = configuration.revisions().value_or(QStringList());
    // Unlike an unlisted option, a single refused revision stops the run, since leaving it out
    // would change what is compared.
    for (const QString &revision : revisions) {
        if (revision.startsWith(u'-')) {
            if (error)
                *error = PLError(ErrorDomain, 128, {{FailureReasonKey, RevisionRefused.arg(revision)}});
            return std::nullopt;
        }
    }
    // A reference may be named like an option ("--extcmd=…"); after this marker git reads it as a revision.
    if (!revisions.isEmpty())
        arguments << QStringLiteral("--end-of-options") << revisions;
    // After "--" git reads the rest as paths, even one that is also the name of a branch.
    const QStringList paths = configuration.paths().value_or(QStringList());
    if (!paths.isEmpty())
        arguments << QStringLiteral("--") << paths;
    return arguments;
}

bool TGCCommandLine::launchGitDifftoolWithConfiguration(const TGCDifftoolConfiguration::Pointer &configuration,
                                                        TSDocument *parentDocument, Completion completion)
{
    // Checked at every launch, because git may have been installed, moved or removed since the
    // last one.
    if (m_gitExecutablePath.isEmpty() || !QFileInfo(m_gitExecutablePath).isFile())
        m_gitExecutablePath = requestGitPath(m_findGitScriptPath).value_or(QString());
    // No installer for developer tools here: the user installs git with the system's package manager.
    if (m_gitExecutablePath.isEmpty()) {
        const PLError error(ErrorDomain, GitNotFoundErrorCode);
        completion(nullptr, error);
        qWarning().noquote()
            << QStringLiteral("TGCCommandLine - Error launching, install git: %1").arg(error.localizedDescription());
        return false;
    }
    PLError error;
    const std::optional<QStringList> arguments
        = configuration ? argumentsForConfiguration(*configuration, m_tsdiffPath, &error) : std::nullopt;
    if (!arguments) {
        // A null configuration never reaches argumentsForConfiguration, so nothing fills in the
        // error; an error that is still null is passed on as none.
        completion(nullptr, error.isNull() ? std::optional<PLError>() : error);
        return false;
    }
    return launchTask(m_gitExecutablePath, configuration, *arguments, parentDocument, std::move(completion));
}

// Needs a configuration that is not null; the caller makes sure of it, as it gets arguments only
// from an existing one.
bool TGCCommandLine::launchTask(const QString &gitPath, const TGCDifftoolConfiguration::Pointer &configuration,
                                const QStringList &arguments, TSDocument *parentDocument, Completion completion)
{
    auto run = std::make_shared<Run>();
    run->task = new QProcess(this);
    run->task->setProgram(gitPath);
    run->task->setArguments(arguments);
    run->task->setWorkingDirectory(configuration->workingDirectoryURL().toLocalFile());
    run->task->setProcessEnvironment(TSGitEnvironment::forGitProgram(TSL_defaultTessellariumTaskLaunchEnvironment()));
    run->completion = std::move(completion);
    // Read from the finished arguments, so it also covers a --no-index that came in through the
    // configuration's options.
    run->comparesFoldersWithoutIndex = arguments.contains(QStringLiteral("--no-index"));
    run->tracker = std::make_unique<TGCChangesetDocumentTracker>(configuration);
    // The parent may be closed while git is still running; the guarded pointer then turns null
    // instead of dangling.
    const QPointer<TSDocument> parent(parentDocument);
    run->tracker->setDocumentOpenedHandler([parent](TSChangesetDocument *changesetDocument) {
        const TSDocument *document = TGCChangesetDocumentTracker::changesetDocuments().document(changesetDocument);
        if (document->creationContext())
            document->creationContext()->parentDocument = parent;
    });

    // Cleared before the start so that nothing of the previous run shows through. From here on
    // m_difftoolTask names this process, and an older one that ends later leaves these members
    // alone.
    m_lastTaskTerminationStatus = 0;
    m_lastTaskTerminationReason = 0;
    m_lastTaskOutput.reset();
    m_lastTaskErrorOutput.reset();
    m_difftoolTask = run->task;
    m_runningDifftool = true;

    // QProcess reads both pipes as git writes, so a long output never stalls it.
    connect(run->task, &QProcess::finished, this, [this, run] { taskDidEnd(run); });
    run->task->start();
    if (run->task->waitForStarted(-1))
        return true;

    // The domain differs from ErrorDomain, by which the reporter recognises a launch failure. The
    // code is the same for every cause; the cause itself is in the text.
    const PLError launchError(PLError::POSIXDomain, 2, {{PLError::LocalizedDescriptionKey, run->task->errorString()}});
    qWarning().noquote()
        << QStringLiteral("TGCCommandLine - Error launching git %1").arg(launchError.localizedDescription());
    TSLAnalytics::sharedAnalytics().captureError(launchError);
    // Drops the lambda and its hold on the Run, so taskDidEnd cannot call the completion a second
    // time.
    run->task->disconnect(this);
    run->task->deleteLater();
    // The members are put back before the completion runs, so a completion that launches again
    // does not have its new state overwritten. The emptied path makes the next launch search for
    // git afresh.
    m_difftoolTask = nullptr;
    m_runningDifftool = false;
    m_gitExecutablePath.clear();
    run->completion(nullptr, launchError);
    return false;
}

void TGCCommandLine::taskDidEnd(const std::shared_ptr<Run> &run)
{
    QProcess *task = run->task;
    const bool exited = task->exitStatus() == QProcess::NormalExit;
    // exitCode means something only after a normal exit, so an end by signal is given the status 1
    // and told apart by the reason.
    const qint32 status = exited ? task->exitCode() : qint32(1);
    const qint64 reason = exited ? Exited : UncaughtSignal;
    const QString output = QString::fromUtf8(task->readAllStandardOutput());
    const QString errorOutput = QString::fromUtf8(task->readAllStandardError());
    if (!exited || status != 0) {
        qWarning().noquote() << QStringLiteral("TGCCommandLine - Task failed. Status:%1 (%2)")
                                    .arg(status)
                                    .arg(exited ? QStringLiteral("exited") : QStringLiteral("received signal"));
    }
    if (task == m_difftoolTask) {
        m_runningDifftool = false;
        m_lastTaskTerminationStatus = status;
        m_lastTaskTerminationReason = reason;
        m_lastTaskOutput = output;
        m_lastTaskErrorOutput = errorOutput;
        if (!errorOutput.isEmpty())
            qWarning().noquote() << QStringLiteral("TGCCommandLine - Error Output:\n%1").arg(errorOutput);
    }

    const TGCChangesetDocumentTracker &tracker = *run->tracker;
    std::optional<PLError> error;
    if (status != 0) {
        // A folder comparison without an index ends with 1 whenever the folders differ.
        const bool differingFolders
            = run->comparesFoldersWithoutIndex && status == 1 && tracker.documentHasBeenOpened();
        // Both parts must hold. Status 128 with output beginning "fatal: external diff died" is no
        // error once the document was closed, but gives an error with code 128 while it is still
        // open.
        const bool closedWhileRunning = tracker.documentHasBeenClosed() && errorOutput.startsWith(ExternalDiffDied);
        if (!differingFolders && !closedWhileRunning) {
            QVariantMap userInfo = {{TerminationStatusKey, status}, {TerminationReasonKey, reason}};
            if (!errorOutput.isEmpty())
                userInfo.insert(FailureReasonKey, errorOutput);
            error = PLError(ErrorDomain, status, userInfo);
        }
    } else if (!tracker.documentHasBeenOpened()) {
        // Git succeeded without a document opening. The code 256 lies above the 0 to 255 of a
        // POSIX exit status, so it cannot be mistaken for a status used as the code above.
        error = PLError(
            ErrorDomain, NoDifferencesErrorCode,
            {{TerminationStatusKey, 0}, {TerminationReasonKey, reason}, {FailureReasonKey, NoDifferencesFound}});
    }
    // Deletion waits for the event loop, which keeps the connection, and with it the Run and its
    // tracker, alive through the completion below. That call may carry a document and an error
    // together.
    task->deleteLater();
    run->completion(tracker.trackedDocument(), error);
}
