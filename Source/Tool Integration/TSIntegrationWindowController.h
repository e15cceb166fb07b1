#pragma once

#include "TSWindowController.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <atomic>

#include <functional>
#include <memory>

class TSIntegrationPage;
class TSLTSDiffInstallationWindowController;
class TSRunScriptOperation;

// The integration window: which outside tools call tsdiff, and the actions
// that install, update or remove each integration. One per application
// (sharedWindowController), made at launch. A check pass runs the tools'
// check scripts side by side and reads the Git and JetBrains settings;
// check passes and every install or remove run one at a time, off the main
// thread; results reach the page on the main thread. Main thread only.
class TSIntegrationWindowController : public TSWindowController
{
    Q_OBJECT
    Q_PROPERTY(bool TSDiffInstalled READ isTSDiffInstalled NOTIFY TSDiffInstalledChanged)

public:
    static TSIntegrationWindowController &sharedWindowController();
    // Null until sharedWindowController() made it.
    static TSIntegrationWindowController *sharedWindowControllerIfMade();
    // The scripts of "Integration/scripts" in scriptsFolder.
    explicit TSIntegrationWindowController(const QString &scriptsFolder, QObject *parent = nullptr);
    ~TSIntegrationWindowController() override;

    void showWindowWhenReady();
    // On each activation of the application: a pass when the window is
    // visible or the last one started a minute ago or more.
    void checkIntegration();
    void startTSDiffInstallation();
    // At quit: no further check starts, and the running checks and any
    // install or remove end before the process's static data is torn down
    // (a check thread still reading it crashed the ending application).
    void finishWorkBeforeQuit();

    bool isTSDiffInstalled() const { return m_TSDiffInstalled; }
    const QString &TSDiffVersion() const { return m_TSDiffVersion; }
    bool isCheckOperationScheduled() const { return m_checkPassesRunning > 0; }
    TSIntegrationPage *page();

    // The page's one entry point: a "TSCall" body, the operation's name and
    // then its argument, one a line.
    void handleCall(const QString &body);
    // How a configuration file is opened; the desktop's default application
    // unless replaced.
    void setFileOpener(std::function<void(const QString &)> opener) { m_fileOpener = std::move(opener); }

signals:
    void TSDiffInstalledChanged(bool installed);
    void checkPassFinished();
    void operationFinished(const QString &tool);

protected:
    void windowDidLoad() override;

private:
    QString scriptPath(const QString &name) const;
    void launchCheckOperations();
    void checkOperationFinished(const QString &tool, int status, const QString &output, const QString &version);
    void checkConfigurationTools();
    void handleMark(const QString &tool, int mark);
    void displayUpdateAlertForTool(const QString &tool, const QString &version);

    void startOperationForScript(const QString &tool, bool isUninstall);
    void runOperationForScript(const QString &tool, bool isUninstall);
    void runOperationlessScript(const QString &tool, bool isUninstall);
    void scriptOperationFinished(const std::shared_ptr<TSRunScriptOperation> &operation, const QString &tool,
                                 bool isUninstall);

    TSLTSDiffInstallationWindowController &diffInstallationWindowController();
    void presentTSDiffWindow(quint64 state, const QString &dependentToolName = {});
    void displayTSDiffAlert();
    void startTSDiffUninstall();
    void installationActionClicked();
    void runTSDiffOperation(bool isUninstall);
    void TSDiffOperationFinished(const std::shared_ptr<TSRunScriptOperation> &operation, bool isUninstall);
    void removeCurrentDiffInstallationWindow();

    void openPath(const QString &path);
    void showAlert(const QString &message, const QString &informativeText);

    QString m_scriptsFolder;
    QPointer<TSIntegrationPage> m_page;
    QDateTime m_lastCheck;
    bool m_TSDiffInstalled = false;
    bool m_didShowTSDiffAlert = false;
    int m_checkPassesRunning = 0;
    int m_lastTSDiffCheckStatus = -1;
    QString m_TSDiffVersion;
    QString m_lastTSDiffCheckPath;
    QString m_lastTSDiffCheckTarget;
    QSet<QString> m_installedTools;
    QString m_followUpScript;
    std::unique_ptr<TSLTSDiffInstallationWindowController> m_diffInstallationWindowController;
    std::function<void(const QString &)> m_fileOpener;
    std::atomic_bool m_quitting = false;
    QThreadPool m_installQueue;
    QThreadPool m_checkQueue;
};
