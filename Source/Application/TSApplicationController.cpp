#include "TSApplicationController.h"

#include "PLPrivateTemporaryDirectory.h"
#include "PLUserDefaults.h"
#include "QKAppearancePalettes.h"
#include "TSApplication.h"
#include "TSApplicationCommandLine.h"
#include "TSApplicationLowerLayerServices.h"
#include "TSApplicationStyle.h"
#include "TSApplicationTerminationReview.h"
#include "TSCLIProxy.h"
#include "TSCLIProxyProtocol.h"
#include "TSChangesetDocument.h"
#include "TSComparisonDocument.h"
#include "TSComparisonPaints.h"
#include "TSDistributedNotificationCenter.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDocumentViewController.h"
#include "TSDynamicFileManager.h"
#include "TSFolderScopeViewController.h"
#include "TSIntegrationWindowController.h"
#include "TSLAnalytics.h"
#include "TSLApplicationBusObject.h"
#include "TSLCurrentEventModifiers.h"
#include "TSLDesktopContrast.h"
#include "TSLLanternLauncherController.h"
#include "TSLMergeModel.h"
#include "TSLPreferenceKeys.h"
#include "TSLPreferences.h"
#include "TSLRecentDocumentsManager.h"
#include "TSLResponderChain.h"
#include "TSLSettingsController.h"
#include "TSLSoftwareUpdateManager.h"
#include "TSLSyntaxHighlighter.h"
#include "TSLSystemLogger.h"
#include "TSLTextEditorHelper.h"
#include "TSLWelcomeWindowController.h"
#include "TSMainMenu.h"
#include "TSMainWindowTabGroup.h"
#include "TSMergeDocument.h"
#include "TSRegisterNamedValueTransformers.h"
#include "TSStagingController.h"
#include "TSWindowScreenFitting.h"
#include "VLRange.h"

#include <QApplication>
#include <QDBusConnection>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

TSApplicationController *s_sharedDelegate = nullptr;

} // namespace

TSApplicationController::TSApplicationController(QObject *parent)
    : QObject(parent)
    , m_ignoredFilesPresenter(new TSIgnoredFilesPresenter([this] { openWindowIfNeeded(); }, this))
{
    s_sharedDelegate = this;
    TSRegisterNamedValueTransformers();
    // What no window answers comes here, then to the document controller.
    setApplicationResponders(this, &TSDocumentController::sharedDocumentController());
    connect(&TSStagingController::sharedController(), &TSStagingController::unsupportedFilesReported,
            m_ignoredFilesPresenter, &TSIgnoredFilesPresenter::reportUnsupportedFiles);
    // Made with the delegate, started once launching has finished.
    connect(&TSLSoftwareUpdateManager::shared(), &TSLSoftwareUpdateManager::showSoftwareUpdate, this,
            [this](TSLSoftwareUpdateManager *manager) { showSoftwareUpdate(manager); });
    TSLWelcomeWindowController::setUpdateInstalledQuery(
        [] { return TSLSoftwareUpdateManager::shared().newUpdateInstalled(); });
    // The title bar's close and Close Window ask about each edited tab in turn.
    TSMainWindowTabGroup::setCloseReview(&TSApplicationTerminationReview::reviewTabsBeforeClose);
}

TSApplicationController::~TSApplicationController()
{
    if (s_sharedDelegate == this)
        s_sharedDelegate = nullptr;
}

TSApplicationController *TSApplicationController::sharedDelegate()
{
    return s_sharedDelegate;
}

void TSApplicationController::initialize()
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.registerDefaults({{TSApplicationFirstLaunchKey, true},
                               {AppearanceOverrideKey, qint64(AppearanceOverrideDefault)},
                               {OverrideWindowTabbingKey, OverrideWindowTabbingDefault}});
    defaults.setObject(false, NSQuitAlwaysKeepsWindowsKey);
    installApplicationServicesForLowerLayers();
}

void TSApplicationController::applicationWillFinishLaunching()
{
    TSLSystemLogger::install(TSCLIProxyProtocol::ApplicationBundleIdentifier);
    TSLInstallCurrentEventTracking();
    // Copies and links of a run that was killed or crashed are nobody's now.
    for (const QString &folder : PLPrivateTemporaryDirectory::removeFoldersOfEndedInstances())
        qInfo("Removed the temporary files an ended run left in %s", qUtf8Printable(folder));
    TSLSettingsController::sharedController().initDefaults();
    // The first window asks whether an editor is there; the deferred start looks it up.
    TSLTextEditorHelper::shared().holdLookUpsUntilPrefetch();
    // The first text comparison asks which types have a language; the table
    // takes hundreds of look-ups in the MIME database, made here on a worker
    // while the main thread builds the first window.
    QThreadPool::globalInstance()->start([] { TSLSyntaxHighlighter::typeLanguages(); });
    // Listeners take the application's signals only from the owner of this name.
    QDBusConnection::sessionBus().registerService(TSCLIProxyProtocol::ApplicationBundleIdentifier);
    installRequestsFromOutside();
    TSComparisonDocument::registerDocumentClass();
    TSChangesetDocument::registerDocumentClass();
    TSMergeDocument::registerDocumentClass();
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_systemPalette = QApplication::palette();
        m_systemStyleName = TSApplicationStyle::currentStyleName();
    }
    TSLPreferences::AppearanceOverride().observe(this, [this](const AppearanceOverride &) { updateAppAppearance(); });
}

void TSApplicationController::applicationDidFinishLaunching()
{
    m_launchTime = Clock::now();
    TSWindowScreenFitting::install();
    TSLAnalytics &analytics = TSLAnalytics::sharedAnalytics();
    analytics.setUserDefaultsSummaryProvider(
        [] { return TSLSettingsController::sharedController().analyticsSummary(); });
    analytics.start();
    // From now on every document that opens is remembered.
    TSLRecentDocumentsManager::sharedManager();
    m_cliProxy = new TSCLIProxy(*this, this);
    TSDistributedNotificationCenter::defaultCenter().setCLIProxy(m_cliProxy);
    mainMenu()->configureMainMenuItems();
    mainMenu()->followKeyWindow();
    analytics.setLaunchProperties(analyticsProperties());
    const auto checkOnNextTurn = [this] { QTimer::singleShot(0, this, &TSApplicationController::quitIfNothingIsOpen); };
    connect(&TSDocumentController::sharedDocumentController(), &TSDocumentController::didRemoveDocument, this,
            checkOnNextTurn);
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::lastWindowClosed, this, checkOnNextTurn);
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationDidBecomeActive();
        });
    }
    const bool isFirstLaunch = firstLaunch();
    if (isFirstLaunch) {
        analytics.trackFirstRun();
        QTimer::singleShot(GettingStartedDelayMilliseconds, this, [this] { showGettingStartedWindow(); });
    } else if (!TSApplicationCommandLine::busActivationFromArguments(QCoreApplication::arguments())) {
        openWindowIfNeeded();
    }
    const auto startDeferred = [this, isFirstLaunch] { startDeferredWork(isFirstLaunch); };
    if (m_comparisonPaints) {
        connect(m_comparisonPaints, &TSComparisonPaints::changesShown, this, startDeferred, Qt::SingleShotConnection);
        connect(m_comparisonPaints, &TSComparisonPaints::changesShown, this,
                &TSApplicationController::releaseHeldSettingsWrites);
    }
    m_heldSettingsWritesTimeout.setSingleShot(true);
    connect(&m_heldSettingsWritesTimeout, &QTimer::timeout, this, &TSApplicationController::releaseHeldSettingsWrites);
    QTimer::singleShot(DeferredStartMilliseconds, this, startDeferred);
    TSDistributedNotificationCenter::defaultCenter().postNotificationName(TSTessellariumDidFinishLaunchingNotification,
                                                                          QString());
}

void TSApplicationController::startDeferredWork(bool firstLaunch)
{
    if (m_deferredWorkStarted)
        return;
    m_deferredWorkStarted = true;
    afterFolderComparisons(Clock::now() + FolderComparisonWaitLimit, [firstLaunch] {
        PLUserDefaults::standardUserDefaults().releaseWrites();
        TSLTextEditorHelper::shared().prefetchPreferredApp();
        TSLDesktopContrast::shared().allowReadingWithoutPortal();
        if (!firstLaunch) {
            TSLSoftwareUpdateManager::shared().startUpdater();
            TSIntegrationWindowController::sharedWindowController();
        }
        TSLLanternLauncherController::sharedController().checkStartupLaunchOption();
    });
}

// A folder comparison reads every file of both trees with every processor;
// a helper's scripts or the updater started beside it slow it down by what
// they take, and can wait until its window is done.
void TSApplicationController::afterFolderComparisons(Clock::time_point deadline, std::function<void()> work)
{
    if (!TSFolderScopeViewController::isAnyComparisonUnderWay() || Clock::now() >= deadline)
        return work();
    QTimer::singleShot(FolderComparisonPollInterval, this, [this, deadline, work = std::move(work)]() mutable {
        afterFolderComparisons(deadline, std::move(work));
    });
}

void TSApplicationController::holdSettingsWritesUntilChangesShown()
{
    // Until the deferred start the launch's hold covers every write.
    if (!m_deferredWorkStarted || !m_comparisonPaints)
        return;
    PLUserDefaults::standardUserDefaults().holdWrites();
    m_comparisonPaints->watchForNextChanges();
    m_heldSettingsWritesTimeout.start(DeferredStartMilliseconds);
}

void TSApplicationController::releaseHeldSettingsWrites()
{
    if (!m_deferredWorkStarted)
        return;
    m_heldSettingsWritesTimeout.stop();
    PLUserDefaults::standardUserDefaults().releaseWrites();
}

QVariantMap TSApplicationController::analyticsProperties() const
{
    return {{SandboxedAnalyticsProperty, VLStringFromBOOL(TSApplication::isApplicationSandboxed())}};
}

TSApplicationController::TerminateReply TSApplicationController::applicationShouldTerminate()
{
    if (m_terminatingForSignal)
        return TerminateNow;
    // A copy between folder sides is asked about first: stopping it rolls its item back.
    if (!TSFolderScopeCopying::applicationShouldTerminate())
        return TerminateCancel;
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    // Unsaved edits are reviewed here: the application answers its own quit,
    // so nothing else would ask before the edits are gone.
    const bool mayQuit = TSApplicationTerminationReview::reviewEditedDocuments(
        documents.documents(), &TSApplicationTerminationReview::askAboutDocument,
        &TSApplicationTerminationReview::saveDocumentAndWait);
    if (!mayQuit)
        return TerminateCancel;
    // Every edit is settled: the documents close now, without a question.
    // Left to their windows, each would answer its close only on a later
    // turn, and the first such window would hold the quit back.
    for (TSDocument *document : QList(documents.documents()))
        documents.removeDocument(document);
    return TerminateNow;
}

void TSApplicationController::applicationWillTerminate()
{
    TSLAnalytics::sharedAnalytics().trackAppQuit();
    // A second instance started from now on runs on its own instead of
    // handing its files to an application that is going.
    if (m_cliProxy)
        m_cliProxy->stopListening();
    // Before the application object goes: a tool's files still being staged
    // would otherwise ask a main thread that no longer exists.
    TSStagingController::sharedController().finishBeforeQuit();
    TSDynamicFileManager::sharedManager().finalizeAllDynamicFileResources();
    if (TSIntegrationWindowController *integration = TSIntegrationWindowController::sharedWindowControllerIfMade())
        integration->finishWorkBeforeQuit();
    TSLLanternLauncherController::sharedController().checkShutdownLaunchOption();
}

void TSApplicationController::terminateForSignal(int signalNumber)
{
    if (m_terminatingForSignal)
        return;
    m_terminatingForSignal = true;
    qInfo("Ending on signal %d", signalNumber);
    // Told first, so that no tool takes the closing of its document for the user's.
    if (m_cliProxy)
        m_cliProxy->postApplicationWillTerminate();
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    for (TSDocument *document : QList(documents.documents()))
        documents.removeDocument(document);
    // Every event loop ends, a modal question's included.
    QCoreApplication::exit(0);
}

void TSApplicationController::quitIfNothingIsOpen()
{
    if (m_terminatingForSignal || !TSDocumentController::sharedDocumentController().documents().isEmpty())
        return;
    // A run the tool started stays for the tool's next call, which then opens
    // its window at once, and for an activation, which brings the welcome window.
    if (launchedFromTSDiff())
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool windowShown = std::any_of(windows.begin(), windows.end(), [](const QWidget *window) {
        return window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip;
    });
    if (!windowShown)
        QCoreApplication::quit();
}

TSMainMenu *TSApplicationController::mainMenu()
{
    if (!m_mainMenu) {
        TSMainMenu::Commands commands;
        commands.showSettings
            = [this] { TSLSettingsController::sharedController().showSettingsWindow(nullptr, m_debugMode); };
        commands.showIntegrationWindow
            = [] { TSIntegrationWindowController::sharedWindowController().showWindowWhenReady(); };
        commands.quit = [] { QCoreApplication::quit(); };
        m_mainMenu = new TSMainMenu(std::move(commands), this);
    }
    return m_mainMenu;
}

void TSApplicationController::adjustMainMenuTo(QWidget *window)
{
    // On the next turn: callers ask while they change scopes, and a document
    // that is going away asks from inside its own teardown.
    const bool forKeyWindow = !window;
    QMetaObject::invokeMethod(
        this,
        [this, forKeyWindow, target = QPointer<QWidget>(window)] {
            if (forKeyWindow || target)
                mainMenu()->adjustMainMenuTo(target);
        },
        Qt::QueuedConnection);
}

TSCLIProxy *TSApplicationController::cliProxy() const
{
    return m_cliProxy;
}

bool TSApplicationController::firstLaunch() const
{
    return PLUserDefaults::standardUserDefaults().boolForKey(TSApplicationFirstLaunchKey);
}

void TSApplicationController::setFirstLaunch(bool firstLaunch)
{
    PLUserDefaults::standardUserDefaults().setObject(firstLaunch, TSApplicationFirstLaunchKey);
}

bool TSApplicationController::launchedFromTSDiff() const
{
    return TSApplicationCommandLine::launchedFromTSDiffValue(
        qEnvironmentVariable(TSCLIProxyProtocol::LaunchedFromTSDiffEnvironmentKey.toUtf8().constData()));
}

bool TSApplicationController::openWindowIfNeeded()
{
    if (!TSDocumentController::sharedDocumentController().documents().isEmpty() || launchedFromTSDiff()
        || firstLaunch())
        return false;
    showWelcomeWindow();
    return true;
}

void TSApplicationController::gettingStartedDidEnd()
{
    QTimer::singleShot(0, this, [this] {
        setFirstLaunch(false);
        TSLSoftwareUpdateManager::shared().startUpdater();
        TSIntegrationWindowController::sharedWindowController();
        openWindowIfNeeded();
    });
}

void TSApplicationController::applicationDidBecomeActive()
{
    if (firstLaunch() || m_integrationCheckWaits)
        return;
    const auto sinceLaunch = m_launchTime ? Clock::now() - *m_launchTime : Clock::duration::max();
    const auto delay = std::chrono::milliseconds(IntegrationCheckLaunchDelayMilliseconds);
    if (sinceLaunch >= delay && !TSFolderScopeViewController::isAnyComparisonUnderWay()) {
        TSIntegrationWindowController::sharedWindowController().checkIntegration();
        return;
    }
    m_integrationCheckWaits = true;
    const auto remaining
        = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay - sinceLaunch, Clock::duration::zero()));
    QTimer::singleShot(remaining, this, [this] {
        afterFolderComparisons(Clock::now() + FolderComparisonWaitLimit, [this] {
            m_integrationCheckWaits = false;
            if (!firstLaunch())
                TSIntegrationWindowController::sharedWindowController().checkIntegration();
        });
    });
}

void TSApplicationController::updateAppAppearance()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // The palette goes first: installing the style polishes every widget
    // again, and a widget with a style sheet keeps the palette it is polished
    // with (its text would stay in the colours of the appearance it left).
    switch (TSLPreferences::AppearanceOverride().value()) {
    case AppearanceOverride::dark:
        QApplication::setPalette(QKAppearancePalettes::dark());
        TSApplicationStyle::install(QKAppearancePalettes::StyleName);
        return;
    case AppearanceOverride::light:
        QApplication::setPalette(QKAppearancePalettes::light());
        TSApplicationStyle::install(QKAppearancePalettes::StyleName);
        return;
    case AppearanceOverride::followSystem:
        break;
    }
    QApplication::setPalette(m_systemPalette);
    if (!m_systemStyleName.isEmpty())
        TSApplicationStyle::install(m_systemStyleName);
}

TSLWelcomeWindowController *TSApplicationController::openWelcomeWindowController() const
{
    return m_welcomeWindowController && !m_welcomeWindowController->markedToClose() ? m_welcomeWindowController.data()
                                                                                    : nullptr;
}

void TSApplicationController::keepWelcomeWindowController(TSLWelcomeWindowController *controller)
{
    m_welcomeWindowController = controller;
}

void TSApplicationController::showWelcomeWindowNewDocument(bool newDocument)
{
    if (TSLWelcomeWindowController *existing = openWelcomeWindowController()) {
        existing->configureForNewDocument(newDocument, true);
        return;
    }
    keepWelcomeWindowController(TSLWelcomeWindowController::showWelcomeWindowNewDocument(newDocument));
}

static void bringWelcomeWindowToFront(TSLWelcomeWindowController *controller)
{
    QWidget *window = controller->window();
    window->raise();
    window->activateWindow();
}

void TSApplicationController::showWelcomeWindow()
{
    TSLWelcomeWindowController *existing = openWelcomeWindowController();
    if (existing && existing->isWindowLoaded() && existing->window()->isVisible())
        bringWelcomeWindowToFront(existing);
    else if (existing)
        existing->configureForNewDocument(false, true);
    else
        keepWelcomeWindowController(TSLWelcomeWindowController::showWelcomeWindowNewDocument(false));
}

void TSApplicationController::showWelcomeWindow(QObject *)
{
    showWelcomeWindow();
}

void TSApplicationController::showRepositoriesWindow(QObject *)
{
    TSLWelcomeWindowController *existing = openWelcomeWindowController();
    if (!existing) {
        keepWelcomeWindowController(TSLWelcomeWindowController::showRepositories());
        return;
    }
    if (existing->isWindowLoaded() && existing->window()->isVisible())
        bringWelcomeWindowToFront(existing);
    existing->configureForRepositories();
}

void TSApplicationController::showSoftwareUpdate(QObject *)
{
    if (TSLWelcomeWindowController *existing = openWelcomeWindowController()) {
        existing->configureForSoftwareUpdate();
        existing->showWindow();
        return;
    }
    keepWelcomeWindowController(TSLWelcomeWindowController::showSoftwareUpdate());
}

void TSApplicationController::checkForUpdatesAction(QObject *sender)
{
    const QPointer<QObject> source(sender);
    TSLSoftwareUpdateManager::shared().checkForUpdatesWithCompletion(
        [this, source](bool) { showSoftwareUpdate(source); });
}

void TSApplicationController::showGettingStartedWindow(QObject *)
{
    showGettingStartedWindow();
}

void TSApplicationController::showGettingStartedWindow()
{
    // Always a window of its own: one open on another page closes once the tour's exists.
    const QPointer<TSLWelcomeWindowController> previous = openWelcomeWindowController();
    TSLWelcomeWindowController *controller = TSLWelcomeWindowController::showGettingStarted();
    // The first launch's start goes on once the tour ends, however it ends (once).
    if (firstLaunch())
        connect(controller, &TSLWelcomeWindowController::gettingStartedDidEnd, this,
                &TSApplicationController::gettingStartedDidEnd, Qt::SingleShotConnection);
    if (previous && previous != controller)
        previous->window()->close();
    m_welcomeWindowController = controller;
}
