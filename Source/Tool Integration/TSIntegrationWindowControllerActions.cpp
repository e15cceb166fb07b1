/*
 * Carries out what the integration page asks for: handleCall turns a text message into an install,
 * update, removal or file opening. Installs that need tsdiff first pass a gate in
 * startOperationForScript, which may show the tsdiff window and keep the wanted tool in
 * m_followUpScript until tsdiff is in place. Script work runs on m_installQueue and reports back
 * through a queued call, while Git and JetBrains settings are edited directly in the caller.
 * Successful work ends in a new check pass and operationFinished, so the marks set here are
 * followed by a fresh look at the real state. The last tsdiff check's status and path decide which
 * window state is shown.
 */
#include "TSIntegrationWindowController.h"

#include "TSIntegrationConfigFile.h"
#include "TSIntegrationHome.h"
#include "TSIntegrationPage.h"
#include "TSIntegrationPaths.h"
#include "TSIntegrationTools.h"
#include "TSLAnalytics.h"
#include "TSLIntegrationHelperAndroidStudio.h"
#include "TSLIntegrationHelperJetBrains.h"
#include "TSLTSDiffInstallationWindowController.h"
#include "TSRunScriptOperation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QtDebug>

#include <algorithm>

using TSIntegrationTools::Mark;
using Texts = TSLTSDiffInstallationTexts;

namespace {

// The files the page may open: the configuration files of the tools it
// explains, relative to the home folder.
const QStringList kIntegrationActionsOpenableFiles{QStringLiteral("~/.hgrc"), QStringLiteral("~/.subversion/config"),
                                                   QStringLiteral("~/.pdbrc"), QStringLiteral("~/.lldbinit"),
                                                   QStringLiteral("~/.config/breezy/breezy.conf")};

// Compares whole PATH entries, so a folder that merely starts with the link folder's name does not
// count: "/a/bin2" is no match for "/a/bin".
bool integrationActionsLinkFolderOnLoginPath()
{
    const QString path = qEnvironmentVariable("PATH");
    return path.split(u':').contains(TSIntegrationPaths::linkFolder());
}

} // namespace

// Example: "runUninstallScript:\nhg" gives the operation "runUninstallScript:" and the argument
// "hg", and ends in startOperationForScript("hg", true). The colon is part of the operation's name
// and has to be sent. Lines after the second are ignored.
void TSIntegrationWindowController::handleCall(const QString &body)
{
    const QStringList lines = body.split(u'\n');
    // Splitting an empty body still yields one empty string, so first() has an element to return;
    // value(1) gives an empty argument when the second line is absent.
    const QString &operation = lines.first();
    const QString argument = lines.value(1);
    if (operation == QLatin1String("integrationJSScriptReady"))
        return;
    if (operation == QLatin1String("runScript:")) {
        if (argument == QLatin1String("tsdiff"))
            startTSDiffInstallation();
        else
            startOperationForScript(argument, false);
    } else if (operation == QLatin1String("runUpdateScript:")) {
        if (argument == QLatin1String("tsdiff")) {
            // The user asked for this, so the flag that holds back repeated alerts is cleared
            // first; otherwise displayTSDiffAlert would return at once after an earlier showing.
            m_didShowTSDiffAlert = false;
            displayTSDiffAlert();
            launchCheckOperations();
        } else {
            startOperationForScript(argument, false);
        }
    } else if (operation == QLatin1String("runUninstallScript:")) {
        if (argument == QLatin1String("tsdiff")) {
            // This opens the window that explains the removal; the uninstall script starts when
            // its action button is clicked.
            startTSDiffUninstall();
            launchCheckOperations();
        } else {
            startOperationForScript(argument, true);
        }
    } else if (operation == QLatin1String("runSampleScript:")) {
        // A sample shows a tool at work; it never removes anything.
        qInfo("No sample is offered for %s", qUtf8Printable(argument));
    } else if (operation == QLatin1String("openPath:")) {
        openPath(argument);
    } else if (operation == QLatin1String("openAppleHelpAnchor:")) {
        qWarning("Opening Apple Help Anchors is no longer supported! Anchor used: %s", qUtf8Printable(argument));
    } else {
        qWarning("Received call to unsupported message: %s", qUtf8Printable(body));
        // The full body stays in the local log; the captured message carries the operation's name
        // without the argument, which can be a path.
        TSLAnalytics::sharedAnalytics().captureMessage(
            QStringLiteral("Received call to unsupported message: %1").arg(operation));
    }
}

// Decides whether a tool's script may run now. Removals pass without tsdiff, as do tools listed in
// scriptsNotNeedingTSDiff; other installs need m_TSDiffInstalled.
void TSIntegrationWindowController::startOperationForScript(const QString &tool, bool isUninstall)
{
    if (tool.isEmpty())
        return;
    if (isUninstall || m_TSDiffInstalled || TSIntegrationTools::scriptsNotNeedingTSDiff().contains(tool)) {
        runOperationForScript(tool, isUninstall);
        return;
    }
    // With these two statuses the window offers a repair (2) or an update (210) instead of a first
    // installation. The requested tool is not kept as a follow-up here.
    if (m_lastTSDiffCheckStatus == 2 || m_lastTSDiffCheckStatus == 210) {
        m_didShowTSDiffAlert = false;
        displayTSDiffAlert();
        return;
    }
    // Kept until the tsdiff operation ends: TSDiffOperationFinished takes it out and, after a
    // successful install, runs it.
    m_followUpScript = tool;
    presentTSDiffWindow(Texts::ToolRequired, TSIntegrationTools::prettyNameForTool(tool));
}

// Runs the operation without asking whether tsdiff is there; that question belongs to
// startOperationForScript. Names with the prefix "git-" and the two IDE names have no script and
// go to runOperationlessScript. For the rest the script's name is built from the tool: "hg"
// becomes "install_hg" or "uninstall_hg".
void TSIntegrationWindowController::runOperationForScript(const QString &tool, bool isUninstall)
{
    if (tool.startsWith(QLatin1String("git-")) || tool == QLatin1String("jetbrains")
        || tool == QLatin1String("androidstudio")) {
        runOperationlessScript(tool, isUninstall);
        return;
    }
    auto operation = TSRunScriptOperation::operationWithScriptPath(
        scriptPath((isUninstall ? QStringLiteral("uninstall_") : QStringLiteral("install_")) + tool));
    if (!operation)
        return;
    operation->setToolName(tool);
    // The script runs on a pool thread, and its result is handed to this object's thread by the
    // queued call, because the finish handler shows alerts and emits signals. Both lambdas share
    // ownership of the operation, so its exit status and output are still there when the handler
    // reads them.
    m_installQueue.start([this, operation, tool, isUninstall] {
        operation->main();
        QMetaObject::invokeMethod(
            this, [this, operation, tool, isUninstall] { scriptOperationFinished(operation, tool, isUninstall); },
            Qt::QueuedConnection);
    });
}

// Edits the settings files before returning, so operationFinished is emitted while the caller is
// still running; callers must not hold iterators into state that handleMark may change.
void TSIntegrationWindowController::runOperationlessScript(const QString &tool, bool isUninstall)
{
    PLError error;
    if (tool.startsWith(QLatin1String("git-"))) {
        std::optional<TSIntegrationConfigFile> file = TSIntegrationConfigFile::globalGitConfigFile();
        QString notice;
        // A false result counts as a failure only together with an error. False with a null error
        // falls through and is treated like success.
        if (!file || (!file->updateForConfiguration(tool, isUninstall, &error, &notice) && !error.isNull())) {
            qWarning("%s %s", Q_FUNC_INFO, qUtf8Printable(error.localizedDescription()));
            TSLAnalytics::sharedAnalytics().captureError(error);
            showAlert(QStringLiteral("Configuration unsuccessful"), error.localizedDescription());
            emit operationFinished(tool);
            return;
        }
        // The user's own lines were kept: say so.
        if (!notice.isEmpty())
            showAlert(QStringLiteral("Your Git settings were kept"), notice);
    } else {
        // Both helpers share the same code through the base class; the Android Studio one differs
        // in the folder it searches for products.
        std::unique_ptr<TSLIntegrationHelperJetBrains> helper = tool == QLatin1String("jetbrains")
            ? std::make_unique<TSLIntegrationHelperJetBrains>()
            : std::make_unique<TSLIntegrationHelperAndroidStudio>();
        QString notice;
        if (isUninstall)
            helper->disableForAllProducts(&error);
        else
            helper->configureForAllProducts(&error, &notice);
        // An error here does not stop the mark below: the helper goes on to the remaining products
        // after one fails, so part of the work may be done. The error takes precedence over the
        // notice, and one alert at most is shown.
        if (!error.isNull())
            showAlert(QStringLiteral("Configuration with warnings"), error.localizedDescription());
        else if (!notice.isEmpty())
            showAlert(QStringLiteral("Your IDE settings were kept"), notice);
    }
    handleMark(tool, int(isUninstall ? Mark::Uninstalled : Mark::Installed));
    launchCheckOperations();
    emit operationFinished(tool);
}

// Runs on the main thread after a tool's script ended. operationFinished goes out before any
// alert, on success and on failure alike. A mark and a new check pass follow only when the script
// both launched and exited with 0.
void TSIntegrationWindowController::scriptOperationFinished(const std::shared_ptr<TSRunScriptOperation> &operation,
                                                            const QString &tool, bool isUninstall)
{
    emit operationFinished(tool);
    if (operation->exitStatus() == 0 && !operation->scriptLaunchError()) {
        handleMark(tool, int(isUninstall ? Mark::Uninstalled : Mark::Installed));
        launchCheckOperations();
        return;
    }
    const QString name = TSIntegrationTools::prettyNameForTool(tool);
    const QString what = isUninstall ? QStringLiteral("uninstall script") : QStringLiteral("install script");
    const QString errorOutput = operation->scriptErrorOutput().value_or(QString()).trimmed();
    // The most specific explanation comes first: program not found (201), then a launch error,
    // then the script's own error text, and last the bare exit code. Error text of a single
    // character after trimming is not used as a reason, so "." leads to the message with the code.
    if (operation->exitStatus() == 201)
        showAlert(QStringLiteral("%1 could not be found.").arg(name),
                  QStringLiteral("Integration with %1 failed because the program could not be found. Make sure %1 is "
                                 "installed and available from your $PATH.")
                      .arg(name));
    else if (operation->scriptLaunchError())
        showAlert(QStringLiteral("Script Operation failed."),
                  QStringLiteral("Error launching %1 for %2: %3")
                      .arg(what, name, operation->scriptLaunchError()->localizedDescription()));
    else if (errorOutput.size() > 1)
        showAlert(QStringLiteral("Script Operation failed."),
                  QStringLiteral("Error when running %1 for %2. Reason: '%3'").arg(what, name, errorOutput));
    else
        showAlert(
            QStringLiteral("Script Operation failed."),
            QStringLiteral("Error when running %1 for %2 (Code: %3).").arg(what, name).arg(operation->exitStatus()));
}

TSLTSDiffInstallationWindowController &TSIntegrationWindowController::diffInstallationWindowController()
{
    // Made on first use and then kept, so the two connections are made once and the texts input
    // carries over from one showing to the next.
    if (!m_diffInstallationWindowController) {
        m_diffInstallationWindowController = std::make_unique<TSLTSDiffInstallationWindowController>();
        connect(m_diffInstallationWindowController.get(), &TSLTSDiffInstallationWindowController::actionButtonClicked,
                this, &TSIntegrationWindowController::installationActionClicked);
        connect(m_diffInstallationWindowController.get(), &TSLTSDiffInstallationWindowController::closeButtonClicked,
                this, &TSIntegrationWindowController::removeCurrentDiffInstallationWindow);
    }
    return *m_diffInstallationWindowController;
}

// Starts from the window's present input and overwrites the fields set here; the others, such as
// dependentTools, keep their values. startTSDiffUninstall relies on this. Leaving out
// dependentToolName clears the name of an earlier request.
void TSIntegrationWindowController::presentTSDiffWindow(quint64 state, const QString &dependentToolName)
{
    TSLTSDiffInstallationWindowController &installation = diffInstallationWindowController();
    Texts::Input input = installation.textsInput();
    input.state = state;
    input.dependentToolName = dependentToolName;
    input.tsdiffPath = m_lastTSDiffCheckPath;
    input.tsdiffTarget = m_lastTSDiffCheckTarget;
    input.linkPath = TSIntegrationPaths::linkPath();
    input.applicationToolPath = TSIntegrationPaths::applicationToolPath();
    input.linkFolderOnLoginPath = integrationActionsLinkFolderOnLoginPath();
    installation.setTextsInput(input);
    // Set on each showing, whatever the state, so a later displayTSDiffAlert stays quiet until one
    // of the explicit actions clears the flag.
    m_didShowTSDiffAlert = true;
    installation.showWindow();
}

void TSIntegrationWindowController::startTSDiffInstallation()
{
    presentTSDiffWindow(Texts::Install);
    launchCheckOperations();
}

// Shows the window at most once until the flag is cleared. Statuses other than 2 and 210 show
// nothing and leave the flag as it was.
void TSIntegrationWindowController::displayTSDiffAlert()
{
    if (m_didShowTSDiffAlert)
        return;
    if (m_lastTSDiffCheckStatus == 2)
        presentTSDiffWindow(Texts::Repair);
    else if (m_lastTSDiffCheckStatus == 210)
        presentTSDiffWindow(Texts::Update);
}

// Prepares the list of tools that would stop working without tsdiff, then shows the window.
// Nothing is removed yet.
void TSIntegrationWindowController::startTSDiffUninstall()
{
    QStringList dependents;
    for (const QString &tool : m_installedTools) {
        if (tool == QLatin1String("tsdiff") || TSIntegrationTools::scriptsNotNeedingTSDiff().contains(tool))
            continue;
        const QString name = TSIntegrationTools::prettyNameForTool(tool);
        // Tools can share a display name, and the window should list it once.
        if (!dependents.contains(name))
            dependents.append(name);
    }
    // A QSet has no fixed iteration order; sorting keeps the list the same from one showing to the
    // next.
    std::sort(dependents.begin(), dependents.end());
    TSLTSDiffInstallationWindowController &installation = diffInstallationWindowController();
    Texts::Input input = installation.textsInput();
    input.dependentTools = dependents;
    // Has to come before presentTSDiffWindow, which copies the input as it stands and then shows
    // the window.
    installation.setTextsInput(input);
    // Removal is offered only when the tsdiff found by the last check is our own link; one found
    // at another path gets the CannotRemove text, whose button merely closes the window.
    presentTSDiffWindow(m_lastTSDiffCheckPath == TSIntegrationPaths::linkPath() ? Texts::Remove : Texts::CannotRemove);
}

// Acts on the state that was last presented, so the button does what the visible text says.
void TSIntegrationWindowController::installationActionClicked()
{
    TSLTSDiffInstallationWindowController &installation = diffInstallationWindowController();
    const Texts::Input &input = installation.textsInput();
    // True when the check found tsdiff somewhere other than our link. Running our script would not
    // change that copy, so for Update and Repair the button then just closes the window.
    const bool explainsAnotherTool = input.tsdiffPath != input.linkPath;
    switch (input.state) {
    case Texts::ToolRequired:
    case Texts::Install:
        runTSDiffOperation(false);
        break;
    case Texts::Update:
    case Texts::Repair:
        if (explainsAnotherTool)
            removeCurrentDiffInstallationWindow();
        else
            runTSDiffOperation(false);
        break;
    case Texts::Remove:
        runTSDiffOperation(true);
        break;
    default:
        removeCurrentDiffInstallationWindow();
        break;
    }
}

// The link is ours to make in the user's own folder: no administrator run.
void TSIntegrationWindowController::runTSDiffOperation(bool isUninstall)
{
    // Without an operation nothing will report back, so the window is closed here instead of in
    // TSDiffOperationFinished.
    auto operation = TSRunScriptOperation::operationWithScriptPath(
        scriptPath(isUninstall ? QStringLiteral("uninstall_tsdiff") : QStringLiteral("install_tsdiff")));
    if (!operation) {
        removeCurrentDiffInstallationWindow();
        return;
    }
    // The install script takes two folders: the one holding the application's tool, without the
    // file name, and the one for the link. The uninstall script is run without arguments.
    if (!isUninstall)
        operation->setArguments(
            {QFileInfo(TSIntegrationPaths::applicationToolPath()).absolutePath(), TSIntegrationPaths::linkFolder()});
    // Turned off again by removeCurrentDiffInstallationWindow, which TSDiffOperationFinished calls
    // first on both success and failure.
    diffInstallationWindowController().setShowProgress(true);
    m_installQueue.start([this, operation, isUninstall] {
        operation->main();
        QMetaObject::invokeMethod(
            this, [this, operation, isUninstall] { TSDiffOperationFinished(operation, isUninstall); },
            Qt::QueuedConnection);
    });
}

void TSIntegrationWindowController::TSDiffOperationFinished(const std::shared_ptr<TSRunScriptOperation> &operation,
                                                            bool isUninstall)
{
    removeCurrentDiffInstallationWindow();
    // Taking the value and clearing the member in one step, before the result is known, means a
    // failed install or a removal also drops the waiting tool, so a later tsdiff install does not
    // start it unexpectedly.
    const QString followUp = std::exchange(m_followUpScript, QString());
    const bool succeeded = operation->exitStatus() == 0 && !operation->scriptLaunchError();
    if (!succeeded) {
        const QString un = isUninstall ? QStringLiteral("un") : QString();
        QString text = QStringLiteral("There was error when %1installing tsdiff. Exit code: %2.")
                           .arg(un)
                           .arg(operation->exitStatus());
        // As with the tools' scripts, error text of one character or none is left out, and the
        // exit code stands alone.
        if (const QString reason = operation->scriptErrorOutput().value_or(QString()).trimmed(); reason.size() > 1)
            text += QStringLiteral(" Reason: %1.").arg(reason);
        showAlert(QStringLiteral("Error when %1installing tsdiff").arg(un), text);
        emit operationFinished(QStringLiteral("tsdiff"));
        return;
    }
    m_didShowTSDiffAlert = false;
    if (isUninstall) {
        // The loop works on a copy because removing a Git or JetBrains integration calls
        // handleMark before runOperationForScript returns, and a change to m_installedTools would
        // invalidate the iteration. Tools that work without tsdiff are left installed.
        const QSet<QString> installed = m_installedTools;
        for (const QString &tool : installed) {
            if (tool != QLatin1String("tsdiff") && !TSIntegrationTools::scriptsNotNeedingTSDiff().contains(tool))
                runOperationForScript(tool, true);
        }
    } else if (!followUp.isEmpty()) {
        // The tool that waited for tsdiff follows only once tsdiff is there.
        m_TSDiffInstalled = true;
        runOperationForScript(followUp, false);
    }
    launchCheckOperations();
    emit operationFinished(QStringLiteral("tsdiff"));
}

// Hides the window but keeps the object for the next showing. Does nothing if it was never made,
// so it can be called at any time.
void TSIntegrationWindowController::removeCurrentDiffInstallationWindow()
{
    if (!m_diffInstallationWindowController)
        return;
    m_diffInstallationWindowController->setShowProgress(false);
    m_diffInstallationWindowController->window()->close();
}

// Only the page's known files, inside the home folder; a missing file is
// made empty, an existing one never truncated.
void TSIntegrationWindowController::openPath(const QString &path)
{
    if (!kIntegrationActionsOpenableFiles.contains(path)) {
        qWarning("Refused to open %s: not a file the integration page names", qUtf8Printable(path));
        return;
    }
    const QString home = TSIntegrationHomePath();
    // mid(2) drops the leading "~/": with the home folder "/home/u", "~/.hgrc" becomes
    // "/home/u/.hgrc".
    const QString file = QDir::cleanPath(QDir(home).filePath(path.mid(2)));
    // The slash after the home path matters: without it "/home/user2/x" would pass as inside
    // "/home/user".
    if (home.isEmpty() || !file.startsWith(QDir::cleanPath(home) + u'/'))
        return;
    if (!QFileInfo::exists(file)) {
        QFile created(file);
        // mkpath comes first because open does not create folders, as "~/.config/breezy" may need.
        // NewOnly makes the open fail if the file appeared since the exists test, so its content
        // is kept.
        if (!QDir().mkpath(QFileInfo(file).absolutePath())
            || !created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            showAlert(QStringLiteral("The file could not be created."),
                      QStringLiteral("%1: %2").arg(file, created.errorString()));
            return;
        }
    }
    m_fileOpener(file);
}
