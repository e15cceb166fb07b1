#pragma once

#include "PLError.h"
#include "TSCLIProxyDelegate.h"
#include "TSIgnoredFilesPresenter.h"
#include "TSLAddFilePanelDecision.h"
#include "TSLLauncherQuicklist.h"
#include "TSOrigin.h"

#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFileDialog;
class QWidget;
class TSCLIProxy;
class TSComparisonPaints;
class TSLApplicationBusObject;
class TSDocument;
class TSLWelcomeWindowController;
class TSMainMenu;
class TSMainWindowController;

// The application's delegate: registers the application's own defaults,
// starts the logger, the appearance and the server of the command-line tool,
// decides whether a window opens when nothing else asked for one, routes the
// files and URLs handed to the application, shows the files that a request
// left out, and guards quitting so that no unsaved edit is lost. It serves
// the command-line tool's calls by handing them to the staging controller,
// except a second instance's files, which open as files handed to this one.
// One instance for the run (sharedDelegate); main thread only.
class TSApplicationController : public QObject, public TSCLIProxyDelegate
{
    Q_OBJECT

public:
    static inline const QString TSApplicationFirstLaunchKey = QStringLiteral("TSApplicationFirstLaunch");
    // Written false at every start, so that a run never restores the windows of the one before.
    static inline const QString NSQuitAlwaysKeepsWindowsKey = QStringLiteral("NSQuitAlwaysKeepsWindows");
    static inline const QString TSTessellariumDidFinishLaunchingNotification
        = QStringLiteral("TSTessellariumDidFinishLaunchingNotification");
    // The application's own URL scheme; one link of it goes to the URL handler.
    static inline const QString SchemeString = QStringLiteral("tessellarium");
    static inline const QString CannotOpenURLMessage = QStringLiteral("Tessellarium cannot open this URL.");
    static inline const QString CannotOpenURLInformativeFormat
        = QStringLiteral("The URL \"%1\" is not in a format that Tessellarium supports.");
    static inline const QString NoFileShownMessage = QStringLiteral("None of the files could be shown.");
    static inline const QString NoSuchFileMessage = QStringLiteral("No such file.");
    static constexpr int GettingStartedDelayMilliseconds = 500;
    static constexpr int IntegrationCheckLaunchDelayMilliseconds = 3000;
    static constexpr int DeferredStartMilliseconds = 2000;
    // While a folder comparison reads its trees, work that can wait looks
    // again this often whether it is done, for at most FolderComparisonWaitLimit.
    static constexpr std::chrono::milliseconds FolderComparisonPollInterval{200};
    static constexpr std::chrono::seconds FolderComparisonWaitLimit{60};
    // File batches this close together go to the front document.
    static constexpr std::chrono::milliseconds AddToFrontDocumentInterval{1000};

    enum TerminateReply { TerminateCancel = 0, TerminateNow = 1 };

    using Clock = std::chrono::steady_clock;
    // A link of the application's scheme; false when it could not be carried
    // out (the handler has told the user why).
    using URLHandler = std::function<bool(const QUrl &url)>;
    // Removes from the list the URLs it handled (the shared-comparison links).
    using OtherURLsHandler = std::function<void(QList<QUrl> &urls)>;

    explicit TSApplicationController(QObject *parent = nullptr);
    ~TSApplicationController() override;

    // The delegate of the running application; null before one is made.
    static TSApplicationController *sharedDelegate();

    // Registers "TSApplicationFirstLaunch" (yes), "AppearanceOverride" (0) and
    // "OverrideWindowTabbing" (no), and stores no under "NSQuitAlwaysKeepsWindows".
    static void initialize();

    // Launch, in the order the event loop sends them; the files handed over
    // with the launch are opened between the two.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // What the first window does not need (the helper, the updater, the
    // integration window's checks, the look-up of the text editor, the
    // settings writes the start held) starts
    // once a comparison has painted its changes, so that it does not compete
    // with the comparison for the processors; or DeferredStartMilliseconds
    // after the launch when no comparison gets there first (the welcome
    // window, a folder, an image, identical texts), and then not before every
    // folder comparison is done. Set before the launch. A comparison handed
    // over later holds the settings writes the same way
    // (holdSettingsWritesUntilChangesShown).
    void startDeferredWorkWhenShown(TSComparisonPaints *paints) { m_comparisonPaints = paints; }
    TerminateReply applicationShouldTerminate();
    void applicationWillTerminate();
    // A signal asked the application to end: no question can be answered, so
    // nothing is saved; every waiting tool hears that the application ends,
    // every document goes with its temporary files, and the event loop ends.
    void terminateForSignal(int signalNumber);
    // Ends the application once no document and no window is left (checked
    // on the next turn, so that a request on its way keeps it running); a
    // run the command-line tool started is never ended this way.
    void quitIfNothingIsOpen();

    bool firstLaunch() const;
    void setFirstLaunch(bool firstLaunch);
    // The environment's "TSApplicationLaunchedFromTSDiff" read as exactly the integer 1.
    bool launchedFromTSDiff() const;
    // Opens the welcome window unless documents exist, the tool launched the
    // application or the first launch is still under way; true when it did.
    bool openWindowIfNeeded();
    // Sent by the welcome window when the user finishes or leaves the getting-started pages.
    void gettingStartedDidEnd();
    // On every activation of the application: the tool integration checks
    // again, once the first launch is over. Within the first
    // IntegrationCheckLaunchDelayMilliseconds after applicationDidFinishLaunching
    // the check waits until that time is up, and while a folder comparison
    // reads its trees until it is done: its scripts would take the
    // processors from the files being compared.
    void applicationDidBecomeActive();
    // Applies "AppearanceOverride": 1 light, 2 dark, anything else the system's.
    void updateAppAppearance();

    TSCLIProxy *cliProxy() const;

    // What usage analytics learn of the installation: "Sandboxed", "YES" or "NO".
    static inline const QString SandboxedAnalyticsProperty = QStringLiteral("Sandboxed");
    QVariantMap analyticsProperties() const;

    // Files and URLs handed to the application.
    // Files that come with no order of their own (an open panel's selection)
    // are put oldest first; files named on a command line keep the order the
    // user gave them, A before B.
    enum class FileOrder { ByModificationDate, AsGiven };
    void openURLs(const QList<QUrl> &urls, FileOrder order = FileOrder::ByModificationDate);
    void processOpenFileURLs(const QList<QUrl> &urls, bool tryToAddToFrontDocument,
                             FileOrder order = FileOrder::ByModificationDate);
    void processOpenOtherURLs(QList<QUrl> urls);
    void showOpenErrorFor(const QString &absoluteString);
    // Whether a batch of files at now goes to the front document: only a batch
    // less than a second after the previous one, so that files arriving
    // together gather in one comparison while a later batch, or the first one
    // after a comparison was opened another way, makes a comparison of its own.
    static bool shouldTryToAddToFrontDocument(std::optional<Clock::time_point> previousBatch, Clock::time_point now);

    // Files that a request left out: shown on the window's next turn of the event loop.
    TSIgnoredFilesPresenter &ignoredFilesPresenter() { return *m_ignoredFilesPresenter; }

    // TSCLIProxyDelegate
    std::optional<QString>
    GUIDForDocumentWithTSDiffInvocation(const TSCLISerializedDiffInvocation &invocation) override;
    void markChangesetWithUUIDAsClosed(const QString &identifier) override;
    std::optional<QString> openFilesHandedOver(const QStringList &paths, QString *error) override;

    // In debug mode (the program started with --debug) the settings command
    // opens the settings window with its development panes.
    void setDebugMode(bool debugMode) { m_debugMode = debugMode; }

    // The main menu, made on first use.
    TSMainMenu *mainMenu();
    // Puts the items of the window (any widget inside it), or of the key
    // window when there is none, into the View, Navigate and Merge menus, on
    // the event loop's next turn; nothing for a window that is gone by then.
    void adjustMainMenuTo(QWidget *window);

    // What other parts of the application carry out for the delegate; each
    // does nothing (or answers no) until its owner sets it.
    void setURLHandler(URLHandler handler) { m_urlHandler = std::move(handler); }
    void setOtherURLsHandler(OtherURLsHandler handler) { m_otherURLsHandler = std::move(handler); }

    // Serves the scheme's links, the shared-comparison links and the bus
    // requests, and clears the notifications the user has seen on each activation.
    void installRequestsFromOutside();
    // The menu under the application's launcher, made afresh for each
    // showing: the recent comparisons, newest first (a name of
    // DockMenuTitleLength characters or more cut there and ended with "…");
    // the desktop entry's actions stand beside them.
    static constexpr qsizetype DockMenuTitleLength = 50;
    QList<TSLLauncherQuicklist::Item> applicationDockMenu();
    // Runs one of the launcher's actions (TSApplicationLauncherActions); false for an unknown name.
    bool runLauncherAction(const QString &name);
    // Brings the front document's window forward, or opens the start-up window.
    void activateFrontWindow();

    // The application-wide commands: the last receivers of the menus' and
    // toolbars' actions, after everything in the window in front.
    Q_INVOKABLE void newDocument(QObject *sender);
    // The welcome window brought forward while it shows; a hidden one shown
    // at its opening page; otherwise a new one.
    Q_INVOKABLE void showWelcomeWindow(QObject *sender);
    // The welcome window at its repositories page (the one open, else a new one).
    Q_INVOKABLE void showRepositoriesWindow(QObject *sender);
    // The getting-started tour in a new welcome window, which replaces one open on another page.
    Q_INVOKABLE void showGettingStartedWindow(QObject *sender);
    Q_INVOKABLE void showTextFilterEditor(QObject *sender);
    // Files chosen here take the road of files handed to the application.
    Q_INVOKABLE void openDocument(QObject *sender);
    Q_INVOKABLE void pasteAsFile(QObject *sender);
    Q_INVOKABLE void addNewFile(QObject *sender);
    Q_INVOKABLE void addNewHistoryFile(QObject *sender);
    // The one open-commit window, in front.
    Q_INVOKABLE void openCommitAction(QObject *sender);
    Q_INVOKABLE void showHelp(QObject *sender);
    Q_INVOKABLE void openReleaseNotes(QObject *sender);
    Q_INVOKABLE void openWebsite(QObject *sender);
    // The feedback mail, the support mail (with Alt: the support text on the
    // clipboard instead) and the support text on the clipboard.
    Q_INVOKABLE void sendFeedback(QObject *sender);
    Q_INVOKABLE void contactSupport(QObject *sender);
    Q_INVOKABLE void copySupportInfo(QObject *sender);
    // The processor, tsdiff and Git part of a support message, built anew.
    QString systemProfileString() const;
    Q_INVOKABLE void reload(QObject *sender);
    // The welcome window at its software-update page (the one open, else a new one).
    Q_INVOKABLE void showSoftwareUpdate(QObject *sender);
    // An explicit update check; whatever it finds, the software-update page shows it.
    Q_INVOKABLE void checkForUpdatesAction(QObject *sender);
    Q_INVOKABLE void showAboutWindow(QObject *sender);
    // By the item's action alone: the clipboard (read afresh) for pasting
    // a new comparison, the Git switch for the open-commit menu item, yes otherwise.
    Q_INVOKABLE bool validateMenuItem(QAction *item) const;
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item) const;
    static bool validateMenuItemAction(const QByteArray &action);
    static bool validateUserInterfaceItemAction(const QByteArray &action);

    // What the add-file command samples now for the sender.
    TSLAddFileRequest addFileRequestForSender(QObject *sender) const;
    // Shows the add-file panel for the request: application-modal (returns
    // when it closes) or modal for the main window (returns at once).
    void runAddFilePanel(const TSLAddFileRequest &request);
    // The end of the add-file panel: the chosen files into the most recently
    // used comparison or, with newWindow, a new one.
    void _openPanelDidEnd(bool accepted, const QList<QUrl> &urls, bool newWindow);
    // Whether the history panel takes the file: a file (not a folder) inside
    // a Git working copy; a file outside one is refused with the error.
    static bool panelValidateURL(const QUrl &url, PLError *error);
    static inline const QString NotManagedByGitFormat = QStringLiteral("\"%1\" not managed by Git.");
    static inline const QString NotManagedByGitSuggestion
        = QStringLiteral("Please select a file in a Git working directory to open its File History. Or use File > "
                         "Open\u2026 for a regular comparison.");
    static inline const QString RecoverySuggestionErrorKey = QStringLiteral("NSLocalizedRecoverySuggestion");

    // Opens a web page in the user's browser (http and https only); the desktop's by default.
    using URLOpener = std::function<bool(const QUrl &url)>;
    void setURLOpener(URLOpener opener) { m_urlOpener = std::move(opener); }
    bool openWebPage(const QUrl &url);

signals:
    // A panel of the commands was just shown (tests find it here).
    void panelShown(QFileDialog *panel);

protected:
    // An application-modal alert with the default button; returns once dismissed.
    virtual void runApplicationModalAlert(const QString &messageText, const QString &informativeText);
    virtual void beep();
    // What the welcome-window command does (see showWelcomeWindow(QObject *)).
    virtual void showWelcomeWindow();
    // The welcome window, opened or brought to its opening page; for the New
    // command newDocument is true.
    void showWelcomeWindowNewDocument(bool newDocument);
    // What the getting-started command does; on the first launch the tour's
    // end goes on with the usual start (gettingStartedDidEnd).
    virtual void showGettingStartedWindow();

private:
    // The welcome window's controller while its window is not on its way out.
    TSLWelcomeWindowController *openWelcomeWindowController() const;
    void keepWelcomeWindowController(TSLWelcomeWindowController *controller);
    void startDeferredWork(bool firstLaunch);
    // A hand-over's window comes before the disk, as the launch's does: the
    // settings it changes (its recents entry) are written once its changes
    // are on screen, or DeferredStartMilliseconds later when none come.
    void holdSettingsWritesUntilChangesShown();
    void releaseHeldSettingsWrites();
    // Runs the work once no folder comparison is under way, or at the deadline.
    void afterFolderComparisons(Clock::time_point deadline, std::function<void()> work);

    QPointer<TSCLIProxy> m_cliProxy;
    // The welcome window keeps its controller alive while it is open.
    QPointer<TSLWelcomeWindowController> m_welcomeWindowController;
    QPointer<TSMainMenu> m_mainMenu;
    TSIgnoredFilesPresenter *m_ignoredFilesPresenter;
    std::optional<Clock::time_point> m_lastFileBatchTime;
    QPalette m_systemPalette;
    QString m_systemStyleName;
    URLHandler m_urlHandler;
    OtherURLsHandler m_otherURLsHandler;
    URLOpener m_urlOpener;
    std::unique_ptr<TSLApplicationBusObject> m_busObject;
    std::unique_ptr<TSLLauncherQuicklist> m_launcherQuicklist;
    bool m_terminatingForSignal = false;
    bool m_debugMode = false;
    // When applicationDidFinishLaunching ran; unset before.
    std::optional<Clock::time_point> m_launchTime;
    bool m_integrationCheckWaits = false;
    TSComparisonPaints *m_comparisonPaints = nullptr;
    bool m_deferredWorkStarted = false;
    QTimer m_heldSettingsWritesTimeout;
};
