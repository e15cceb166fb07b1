/*
 * Runs the checks that find which tools are set up to call tsdiff and shows the answers on the
 * page. A pass starts on the main thread, runs its scripts on two thread pools and sends each
 * result back as a queued call to checkOperationFinished, which leads to handleMark and the page.
 * The tsdiff result has to arrive first, because m_TSDiffInstalled shapes the marks of the others.
 * Loading the window starts a pass by itself, so the entry points take care not to start a second
 * one.
 */
#include "TSIntegrationWindowController.h"

#include "PLUserDefaults.h"
#include "TSCheckTSDiffOperation.h"
#include "TSIntegrationConfigFile.h"
#include "TSIntegrationPage.h"
#include "TSIntegrationPaths.h"
#include "TSIntegrationTools.h"
#include "TSLIntegrationHelperAndroidStudio.h"
#include "TSLIntegrationHelperJetBrains.h"
#include "TSLTSDiffInstallationWindowController.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using TSIntegrationTools::Mark;

namespace {

// A pass started less than this long ago is not repeated while the window is hidden.
constexpr qint64 kIntegrationCheckIntervalSeconds = 60;

} // namespace

// Lives as long as the process: as the application object's child its
// window would go after the application object, which widgets cannot outlive.
static TSIntegrationWindowController *sharedIntegrationWindowController = nullptr;

TSIntegrationWindowController &TSIntegrationWindowController::sharedWindowController()
{
    if (!sharedIntegrationWindowController)
        sharedIntegrationWindowController
            = new TSIntegrationWindowController(TSIntegrationPaths::defaultScriptsFolder());
    return *sharedIntegrationWindowController;
}

TSIntegrationWindowController *TSIntegrationWindowController::sharedWindowControllerIfMade()
{
    // Null until the first call of sharedWindowController, so code that only wants to finish
    // running work need not create a controller.
    return sharedIntegrationWindowController;
}

void TSIntegrationWindowController::finishWorkBeforeQuit()
{
    // The flag goes up first so that a running pass starts no further checks. The install queue is
    // awaited before the check queue because its task is what feeds the latter; in the other order
    // new checks could start after the wait. The flag is not lowered again here.
    m_quitting = true;
    m_installQueue.waitForDone();
    m_checkQueue.waitForDone();
}

TSIntegrationWindowController::TSIntegrationWindowController(const QString &scriptsFolder, QObject *parent)
    : TSWindowController(parent)
    , m_scriptsFolder(scriptsFolder)
{
    // One thread makes passes run one after another, so the checks of two passes do not mix in the
    // check queue.
    m_installQueue.setMaxThreadCount(1);
    m_fileOpener = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

TSIntegrationWindowController::~TSIntegrationWindowController()
{
    // The queued tasks use this object through a plain pointer, so they have to end before its
    // members go.
    finishWorkBeforeQuit();
}

QString TSIntegrationWindowController::scriptPath(const QString &name) const
{
    return TSIntegrationPaths::scriptPath(m_scriptsFolder, name);
}

TSIntegrationPage *TSIntegrationWindowController::page()
{
    // Called for its effect: it loads the window if needed, and windowDidLoad then sets m_page.
    window();
    return m_page;
}

void TSIntegrationWindowController::windowDidLoad()
{
    TSWindowController::windowDidLoad();
    QWidget *content = window();
    content->setWindowTitle(QStringLiteral("Integration"));
    auto *layout = new QVBoxLayout(content);
    auto *heading = new QLabel(QStringLiteral("Make your tools call tsdiff to compare and merge."), content);
    m_page = new TSIntegrationPage(content);
    connect(m_page, &TSIntegrationPage::call, this, &TSIntegrationWindowController::handleCall);
    layout->addWidget(heading);
    layout->addWidget(m_page);
    layout->addStretch();
    centerWindowIfFirstLoad();
    // Comes last because the launch may mark tools on the page at once, which needs m_page and its
    // rows.
    launchCheckOperations();
}

void TSIntegrationWindowController::showWindowWhenReady()
{
    // Loading the window starts a pass of its own.
    const bool wasLoaded = isWindowLoaded();
    QWidget *content = window();
    content->show();
    content->raise();
    content->activateWindow();
    // The state was read before window() could load anything; asked here, it would be true even on
    // the first showing, and two passes would start.
    if (wasLoaded)
        launchCheckOperations();
}

void TSIntegrationWindowController::checkIntegration()
{
    // The window is asked for only once loaded, so this test does not load it. While it is visible
    // each call starts a pass; while hidden, a pass begun 59 seconds ago holds the next one back
    // and one begun 60 seconds ago does not.
    const bool visible = isWindowLoaded() && window()->isVisible();
    if (visible || !m_lastCheck.isValid()
        || m_lastCheck.secsTo(QDateTime::currentDateTimeUtc()) >= kIntegrationCheckIntervalSeconds)
        launchCheckOperations();
}

void TSIntegrationWindowController::launchCheckOperations()
{
    // The page shows the answers; loading it starts a pass of its own.
    if (!isWindowLoaded()) {
        // windowDidLoad calls this method again with the window loaded, and that call does the
        // work.
        window();
        return;
    }
    // A counter, not a flag, since a pass can be asked for while an earlier one still waits or
    // runs. The time is that of the start, so a slow pass does not lengthen the interval.
    ++m_checkPassesRunning;
    m_lastCheck = QDateTime::currentDateTimeUtc();
    std::shared_ptr<TSRunScriptOperation> tsdiffCheck;
    if (const QString path = scriptPath(QStringLiteral("check_tsdiff")); !path.isEmpty())
        tsdiffCheck = std::make_shared<TSCheckTSDiffOperation>(path, TSIntegrationPaths::applicationToolPath());
    QList<std::shared_ptr<TSRunScriptOperation>> checks;
    for (const QString &tool : TSIntegrationTools::scriptCheckedTools()) {
        // A tool without its check script is not offered, and starts nothing to wait for.
        auto check = TSRunScriptOperation::operationWithScriptPath(scriptPath(QStringLiteral("check_") + tool));
        if (!check) {
            page()->markAsNotOffered(tool);
            continue;
        }
        check->setToolName(tool);
        checks.append(check);
    }
    // Runs on a worker thread and only posts; the result is read on this object's thread. The
    // shared pointer in the queued call keeps the check alive until then.
    const auto report = [this](const std::shared_ptr<TSRunScriptOperation> &check) {
        QMetaObject::invokeMethod(
            this,
            [this, check] {
                checkOperationFinished(check->toolName(), check->exitStatus(),
                                       check->scriptOutput().value_or(QString()), QString());
            },
            Qt::QueuedConnection);
    };
    // The tsdiff check answers first: whether tsdiff is installed decides
    // how the other tools are shown.
    m_installQueue.start([this, tsdiffCheck, checks, report] {
        if (tsdiffCheck) {
            tsdiffCheck->main();
            report(tsdiffCheck);
        } else {
            // Without its check script tsdiff is reported with status 1, which gives uninstalled.
            QMetaObject::invokeMethod(
                this, [this] { checkOperationFinished(QStringLiteral("tsdiff"), 1, {}, {}); }, Qt::QueuedConnection);
        }
        for (const auto &check : checks) {
            if (m_quitting)
                break;
            m_checkQueue.start([check, report] {
                check->main();
                report(check);
            });
        }
        // Waits until each started check has posted its report, so checkPassFinished comes after
        // the results of the pass have been handled.
        m_checkQueue.waitForDone();
        QMetaObject::invokeMethod(
            this,
            [this] {
                --m_checkPassesRunning;
                emit checkPassFinished();
            },
            Qt::QueuedConnection);
    });
}

void TSIntegrationWindowController::checkOperationFinished(const QString &tool, int status, const QString &output,
                                                           const QString &)
{
    if (tool != QLatin1String("tsdiff")) {
        // For these tools the script's output is the version it offers, which keys the notice.
        if (status == 210)
            displayUpdateAlertForTool(tool, output.trimmed());
        handleMark(tool, int(TSIntegrationTools::markForCheckStatus(tool, status, m_TSDiffInstalled)));
        return;
    }
    const TSCheckTSDiffOperation::Report report = TSCheckTSDiffOperation::parseOutput(output.trimmed());
    m_lastTSDiffCheckPath = report.path;
    m_lastTSDiffCheckTarget = report.target;
    m_lastTSDiffCheckStatus = status;
    if (status == 2 || status == 210)
        displayTSDiffAlert();
    handleMark(tool, int(TSIntegrationTools::markForTSDiffCheckStatus(status)));
    const QString version = QCoreApplication::applicationVersion();
    m_TSDiffVersion = status == 0 || status == 210 ? QStringLiteral("%1 (%2)").arg(version, version)
                                                   : QStringLiteral("unknown (exit status: %1)").arg(status);
    // Just status 0 counts as installed. With 210 the tsdiff row reads outdated, yet tools that
    // need tsdiff are shown as uninstalled. The signal is sent on a change, not on every check.
    if (m_TSDiffInstalled != (status == 0)) {
        m_TSDiffInstalled = status == 0;
        emit TSDiffInstalledChanged(m_TSDiffInstalled);
    }
    // Has to follow the update of m_TSDiffInstalled, which it reads.
    checkConfigurationTools();
}

// Git and the IDEs call tsdiff by name or by the link: configured counts
// only while tsdiff is installed.
void TSIntegrationWindowController::checkConfigurationTools()
{
    // Read once for both Git tools, anew at each tsdiff result; without a configuration file
    // neither counts as configured.
    const std::optional<TSIntegrationConfigFile> gitConfig = TSIntegrationConfigFile::globalGitConfigFile();
    for (const QString &tool : {QStringLiteral("git-default"), QStringLiteral("git-normal")}) {
        const bool configured = m_TSDiffInstalled && gitConfig && gitConfig->isConfiguredFor(tool);
        handleMark(tool, int(configured ? Mark::Installed : Mark::Uninstalled));
    }
    handleMark(
        QStringLiteral("jetbrains"),
        int(TSLIntegrationHelperJetBrains().isConfiguredForInstalledProducts() ? Mark::Installed : Mark::Uninstalled));
    handleMark(QStringLiteral("androidstudio"),
               int(TSLIntegrationHelperAndroidStudio().isConfiguredForInstalledProducts() ? Mark::Installed
                                                                                          : Mark::Uninstalled));
}

void TSIntegrationWindowController::handleMark(const QString &tool, int mark)
{
    // m_installedTools and the page change together here. The set holds the tools whose last mark
    // was other than Uninstalled, so outdated tools and those missing system requirements are in
    // it too.
    switch (Mark(mark)) {
    case Mark::Installed:
        m_installedTools.insert(tool);
        page()->markAsInstalled(tool);
        break;
    case Mark::Outdated:
        m_installedTools.insert(tool);
        page()->markAsOutdated(tool);
        break;
    case Mark::MissingSystemRequirements:
        m_installedTools.insert(tool);
        page()->markAsMissingSystemRequirements(tool);
        break;
    case Mark::Uninstalled:
        m_installedTools.remove(tool);
        page()->markAsUninstalled(tool);
        break;
    }
}

// Once per reported version: the versions already announced are kept
// under "Integration_<tool>" before the notice shows.
void TSIntegrationWindowController::displayUpdateAlertForTool(const QString &tool, const QString &version)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("Integration_%1").arg(tool);
    // A key not yet stored gives an empty list, so the first version reported is announced. If the
    // list holds "3" and "4", a report of "4" stays silent and "5" is added and shown.
    QStringList shown = defaults.objectForKey(key).toStringList();
    if (shown.contains(version))
        return;
    shown.append(version);
    defaults.setObject(shown, key);
    const QString name = TSIntegrationTools::prettyNameForTool(tool);
    showAlert(QStringLiteral("Please update %1 Integration").arg(name),
              QStringLiteral("This version of Tessellarium includes an improved integration with %1. Please update.")
                  .arg(name));
}

void TSIntegrationWindowController::showAlert(const QString &message, const QString &informativeText)
{
    auto *alert
        = new QMessageBox(QMessageBox::Warning, QStringLiteral("Integration"), message, QMessageBox::Ok, window());
    alert->setObjectName(QStringLiteral("integration-alert"));
    alert->setInformativeText(informativeText);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the results of other checks go on being handled while the notice
    // shows; the box deletes itself when closed.
    alert->open();
}
