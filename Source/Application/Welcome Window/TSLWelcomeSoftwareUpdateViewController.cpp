/*
 * Builds the software-update page, a browser area above a bottom panel with three sets of
 * controls, and makes its toolbar items. Buttons hand their order to the update manager; its state
 * changes come back through updateStateDidChange(), which picks the titles, the panel and the
 * notes. The page is the manager's progress delegate only while shown. The browser is made when
 * the page appears and deleted once its window has gone, so code that uses it must expect null.
 * viewDidLoad() works on widgets made in loadView(), which must run first.
 */
#include "TSLWelcomeSoftwareUpdateViewController.h"

#include "TSLWelcomeIdentifiers.h"
#include "TSLWelcomeWebPages.h"

#include <TSLSoftwareUpdateSettingsButton.h>
#include <TSLSoftwareUpdateSettingsViewController.h>
#include <TSLSymbolImage.h>
#include <TSLToolbar.h>

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Not above 0, which is the test updateProgressWithTitle() uses to choose the busy indicator.
constexpr double SoftwareUpdateIndeterminateProgress = -2;
const QString SoftwareUpdateSettingsSymbol = QStringLiteral("gearshape.arrow.triangle.2.circlepath");

// Decides both the progress toolbar and the green, disabled settings button, so a state added here
// changes both.
bool isBusySoftwareUpdateState(qint64 state)
{
    return state == TSLSoftwareUpdateStateChecking || state == TSLSoftwareUpdateStateDownloading
        || state == TSLSoftwareUpdateStateInstalling;
}

QLabel *softwareUpdateMarkdownLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The texts put into these labels mark bold words with asterisks, which plain text would show
    // as they are.
    label->setTextFormat(Qt::MarkdownText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// A null manager stands for the shared one. The network manager is a child of this object and goes
// with it.
TSLWelcomeSoftwareUpdateViewController::TSLWelcomeSoftwareUpdateViewController(TSLSoftwareUpdateManager *manager,
                                                                               QObject *parent)
    : QKViewController(parent)
    , m_updateManager(manager ? manager : &TSLSoftwareUpdateManager::shared())
    , m_network(new QNetworkAccessManager(this))
{
}

// Without this the manager would keep a pointer to a deleted object. A delegate that someone else
// has set since is left alone.
TSLWelcomeSoftwareUpdateViewController::~TSLWelcomeSoftwareUpdateViewController()
{
    if (m_updateManager && m_updateManager->progressDelegate() == this)
        m_updateManager->setProgressDelegate(nullptr);
}

// The browser is not made here: installWebView() adds it to the container beside the What's New
// page, and showWhatsNewPage() decides which of the two is seen. The container takes all spare
// height, so the panels keep their own.
void TSLWelcomeSoftwareUpdateViewController::loadView()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_webViewContainer = new QWidget(page);
    auto *containerLayout = new QVBoxLayout(m_webViewContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    m_whatsNewPage = new TSLWelcomeWhatsNewViewController(this);
    m_whatsNewPage->view()->hide();
    containerLayout->addWidget(m_whatsNewPage->view());
    layout->addWidget(m_webViewContainer, 1);
    layout->addWidget(makePanels());
    setView(page);
}

// Builds all three sets of controls at once; updateStateDidChange() later switches between them by
// visibility alone. The outer widget has no parent yet and gets one when loadView() adds it to the
// page's layout.
QWidget *TSLWelcomeSoftwareUpdateViewController::makePanels()
{
    m_bottomView = new QWidget;
    auto *bottom = new QVBoxLayout(m_bottomView);
    bottom->setContentsMargins(20, 12, 20, 12);

    m_buttonsView = new QWidget(m_bottomView);
    auto *buttons = new QHBoxLayout(m_buttonsView);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_skipButton = new QPushButton(tr("Skip This Version"), m_buttonsView);
    m_installLaterButton = new QPushButton(tr("Install on Quit"), m_buttonsView);
    m_installNowButton = new QPushButton(tr("Install and Relaunch"), m_buttonsView);
    m_installNowButton->setDefault(true);
    buttons->addWidget(m_skipButton);
    buttons->addStretch();
    buttons->addWidget(m_installLaterButton);
    buttons->addWidget(m_installNowButton);

    m_progressView = new QWidget(m_bottomView);
    auto *progress = new QGridLayout(m_progressView);
    progress->setContentsMargins(0, 0, 0, 0);
    m_progressLabel = softwareUpdateMarkdownLabel(m_progressView);
    m_progressIndicator = new QProgressBar(m_progressView);
    m_progressIndicator->setRange(0, 100);
    m_progressIndicator->setTextVisible(false);
    m_infoLabel = new QLabel(m_progressView);
    m_cancelButton = new QPushButton(tr("Cancel"), m_progressView);
    // Title and size share the upper row; the bar spans both their columns below, with Cancel to
    // its right.
    progress->addWidget(m_progressLabel, 0, 0);
    progress->addWidget(m_infoLabel, 0, 1, Qt::AlignRight);
    progress->addWidget(m_progressIndicator, 1, 0, 1, 2);
    progress->addWidget(m_cancelButton, 1, 2);

    m_singleButtonView = new QWidget(m_bottomView);
    auto *single = new QHBoxLayout(m_singleButtonView);
    single->setContentsMargins(0, 0, 0, 0);
    m_singleButtonLabel = softwareUpdateMarkdownLabel(m_singleButtonView);
    m_singleButton = new QPushButton(tr("Install and Relaunch"), m_singleButtonView);
    single->addWidget(m_singleButtonLabel, 1);
    single->addWidget(m_singleButton);

    bottom->addWidget(m_buttonsView);
    bottom->addWidget(m_progressView);
    bottom->addWidget(m_singleButtonView);
    connect(m_skipButton, &QPushButton::clicked, this, &TSLWelcomeSoftwareUpdateViewController::skipButtonAction);
    connect(m_installNowButton, &QPushButton::clicked, this,
            &TSLWelcomeSoftwareUpdateViewController::installNowButtonAction);
    connect(m_installLaterButton, &QPushButton::clicked, this,
            &TSLWelcomeSoftwareUpdateViewController::installLaterButtonAction);
    connect(m_singleButton, &QPushButton::clicked, this, &TSLWelcomeSoftwareUpdateViewController::singleButtonAction);
    connect(m_cancelButton, &QPushButton::clicked, this, &TSLWelcomeSoftwareUpdateViewController::cancelButtonAction);
    return m_bottomView;
}

void TSLWelcomeSoftwareUpdateViewController::viewDidLoad()
{
    QKViewController::viewDidLoad();
    // The size text's digits keep one width while the numbers run.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fixed-width font comes with a size of its own, so the label's size is put back.
    digits.setPointSizeF(m_infoLabel->font().pointSizeF());
    m_infoLabel->setFont(digits);
    view()->installEventFilter(this);
    // The signal reports later changes only, so the call below covers the state the manager is
    // already in.
    connect(m_updateManager, &TSLSoftwareUpdateManager::stateChanged, this, [this] { updateStateDidChange(true); });
    updateStateDidChange(true);
}

// Turns the view's Show and Hide events into appearing and disappearing. Qt also sends them when a
// parent is shown or hidden, so a closing window counts as leaving the page.
bool TSLWelcomeSoftwareUpdateViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view()) {
        if (event->type() == QEvent::Show)
            viewWillAppear();
        else if (event->type() == QEvent::Hide)
            viewWillDisappear();
    }
    return QKViewController::eventFilter(watched, event);
}

// The browser comes first, because updateStateDidChange() loads the notes or the error into it and
// they are skipped without one. The false argument brings the widgets up to date with whatever
// happened while the page was hidden.
void TSLWelcomeSoftwareUpdateViewController::viewWillAppear()
{
    installWebView();
    if (m_updateManager)
        m_updateManager->setProgressDelegate(this);
    updateStateDidChange(false);
}

void TSLWelcomeSoftwareUpdateViewController::viewWillDisappear()
{
    if (!m_updateManager)
        return;
    // Leaving the page acknowledges what the user has now seen.
    switch (m_updateManager->state()) {
    case TSLSoftwareUpdateStateUpdateInstalled:
        m_updateManager->acknowledgeCurrentRelease();
        break;
    case TSLSoftwareUpdateStateUpToDate:
        m_updateManager->acknowledgeExplicitUpdateCheck();
        break;
    case TSLSoftwareUpdateStateError:
        m_updateManager->acknowledgeLastError();
        break;
    default:
        break;
    }
    // Another delegate may have taken over by now and must not be removed.
    if (m_updateManager->progressDelegate() == this)
        m_updateManager->setProgressDelegate(nullptr);
    // Another page of a visible window keeps the browser; a window that went away lets it go.
    QTimer::singleShot(0, this, [this] {
        // Judged one turn of the event loop after the Hide event, when it is settled whether the
        // window went too. If the page is deleted before that, Qt drops the call, as the page is
        // its context object.
        if (view() && !(view()->window() && view()->window()->isVisible()))
            removeWebView();
    });
}

// Does nothing if the browser is already there, so the page can appear repeatedly while its window
// stays open and keep its notes.
void TSLWelcomeSoftwareUpdateViewController::installWebView()
{
    if (m_webView)
        return;
    m_webView = new QTextBrowser(m_webViewContainer);
    // Otherwise the text browser would try to load a clicked link itself and replace the notes;
    // the click is still signalled.
    m_webView->setOpenLinks(false);
    m_webView->setFrameShape(QFrame::NoFrame);
    m_webViewContainer->layout()->addWidget(m_webView);
    // A clicked link opens in the user's browser (http and https only); the page stays.
    connect(m_webView, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"))
            QDesktopServices::openUrl(url);
    });
    // A new browser is empty, so the address is cleared to make showReleaseNotes() load even the
    // notes shown before.
    m_webViewURL = QUrl();
}

// The null pointer makes the methods that load content return early, and the cleared address makes
// a reply still under way count as outdated.
void TSLWelcomeSoftwareUpdateViewController::removeWebView()
{
    delete m_webView;
    m_webView = nullptr;
    m_webViewURL = QUrl();
}

// Inactive and Idle get the toolbar with the check item and busy states the progress toolbar. The
// rest, NotStarted included, get the plain one, as does a missing manager, which counts as
// NotStarted.
std::optional<QString> TSLWelcomeSoftwareUpdateViewController::toolbarIdentifier() const
{
    const qint64 state = m_updateManager ? m_updateManager->state() : TSLSoftwareUpdateStateNotStarted;
    if (state == TSLSoftwareUpdateStateInactive || state == TSLSoftwareUpdateStateIdle)
        return TSLWelcomeIdentifiers::SoftwareUpdateCheckToolbar;
    if (isBusySoftwareUpdateState(state))
        return TSLWelcomeIdentifiers::SoftwareUpdateProgressToolbar;
    return TSLWelcomeIdentifiers::SoftwareUpdate;
}

std::optional<QStringList>
TSLWelcomeSoftwareUpdateViewController::itemIdentifiersForToolbarWithIdentifier(const QString &identifier) const
{
    // In toolbar order: the space stretches, so what follows it is pushed to the far end. Only the
    // check toolbar has an item more than the others.
    QStringList items{TSLToolbar::TSToolbarLogoItemIdentifier, SpaceItemIdentifier};
    if (identifier == TSLWelcomeIdentifiers::SoftwareUpdateCheckToolbar)
        items.append(CheckItemIdentifier);
    items.append(SettingsItemIdentifier);
    return items;
}

// Makes a new item on each call, with the toolbar as its parent, so the item is deleted with the
// toolbar. An identifier that is not known here gives null.
QAction *TSLWelcomeSoftwareUpdateViewController::toolbarItemForChildItemIdentifier(TSLToolbar &toolbar,
                                                                                   const QString &identifier, bool)
{
    if (identifier == SpaceItemIdentifier) {
        auto *space = new QWidgetAction(&toolbar);
        auto *spacer = new QWidget;
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The action takes ownership of the widget.
        space->setDefaultWidget(spacer);
        return space;
    }
    if (identifier == CheckItemIdentifier) {
        auto *item = new QAction(QStringLiteral(" Check for Updates "), &toolbar);
        item->setObjectName(identifier);
        item->setToolTip(QStringLiteral("Connects to the update server and checks for an available update."));
        connect(item, &QAction::triggered, this, &TSLWelcomeSoftwareUpdateViewController::checkForUpdatesAction);
        return item;
    }
    if (identifier == ResetItemIdentifier) {
        auto *item = new QAction(
            TSLSymbolImage::iconForSymbol(QStringLiteral("checkmark.arrow.trianglehead.counterclockwise")),
            QStringLiteral("reset"), &toolbar);
        item->setObjectName(identifier);
        item->setToolTip(QStringLiteral("DEBUG: Reset Updater"));
        connect(item, &QAction::triggered, this, &TSLWelcomeSoftwareUpdateViewController::resetUpdaterAction);
        return item;
    }
    if (identifier == SettingsItemIdentifier) {
        auto *item = new QWidgetAction(&toolbar);
        item->setObjectName(identifier);
        auto *button = new TSLSoftwareUpdateSettingsButton;
        button->setFixedSize(30, 26);
        button->setToolTip(QStringLiteral("Software Update Settings"));
        button->setAccessibleName(QStringLiteral("settings"));
        connect(button, &QToolButton::clicked, this, &TSLWelcomeSoftwareUpdateViewController::showSettingsAction);
        configureSettingsButton(button);
        // Remembered so that a state change can recolour the button. The toolbar's item owns it
        // and may delete it at any time, so the list holds guarded pointers.
        m_settingsButtons.append(button);
        item->setDefaultWidget(button);
        return item;
    }
    return nullptr;
}

// Being busy wins over automatic checks: the symbol is green during a check, download or
// installation, the highlight colour if checks are automatic, and the text colour otherwise. The
// palette is read on each call, so the colours follow it.
void TSLWelcomeSoftwareUpdateViewController::configureSettingsButton(QWidget *widget)
{
    auto *button = qobject_cast<TSLSoftwareUpdateSettingsButton *>(widget);
    if (!button || !m_updateManager)
        return;
    const qint64 state = m_updateManager->state();
    const QPalette palette = button->palette();
    QColor tint = palette.color(QPalette::WindowText);
    if (isBusySoftwareUpdateState(state))
        tint = QColor(52, 199, 89); // the system green of a running update
    else if (m_updateManager->automaticallyChecksForUpdates())
        tint = palette.color(QPalette::Highlight);
    button->imageView()->setPixmap(TSLSymbolImage::pixmapForSymbol(SoftwareUpdateSettingsSymbol, 15, tint));
    button->setEnabled(!isBusySoftwareUpdateState(state));
}

void TSLWelcomeSoftwareUpdateViewController::updateSettingsToolbarIcon()
{
    // Entries of deleted buttons stay in the list as null and are passed over.
    for (const QPointer<QWidget> &button : std::as_const(m_settingsButtons))
        if (button)
            configureSettingsButton(button);
}

void TSLWelcomeSoftwareUpdateViewController::resetContent()
{
    // Resets the updater itself, not only what the page shows.
    if (m_updateManager)
        m_updateManager->resetUpdater();
}

// --- Actions ---

void TSLWelcomeSoftwareUpdateViewController::skipButtonAction()
{
    m_updateManager->skipUpdate();
}

void TSLWelcomeSoftwareUpdateViewController::installNowButtonAction()
{
    // True installs at once, as the button's text says; installLaterButtonAction() passes false to
    // leave it until the app quits.
    m_updateManager->installUpdateImmediately(true);
}

void TSLWelcomeSoftwareUpdateViewController::singleButtonAction()
{
    m_updateManager->installUpdateImmediately(true);
}

void TSLWelcomeSoftwareUpdateViewController::installLaterButtonAction()
{
    m_updateManager->installUpdateImmediately(false);
}

void TSLWelcomeSoftwareUpdateViewController::cancelButtonAction()
{
    m_updateManager->cancelDownload();
}

void TSLWelcomeSoftwareUpdateViewController::checkForUpdatesAction()
{
    if (m_updateManager->state() != TSLSoftwareUpdateStateError) {
        // The completion does nothing, because the outcome arrives as a state change.
        m_updateManager->checkForUpdatesWithCompletion([](bool) {});
        return;
    }
    // The error is acknowledged first, so that the check starts from 0 or 1
    // once observers have seen that state.
    m_updateManager->acknowledgeLastError();
    QTimer::singleShot(0, this, [this] {
        // Tested again, since this runs a turn of the event loop later and the manager may be gone
        // by then.
        if (m_updateManager)
            m_updateManager->checkForUpdatesWithCompletion([](bool) {});
    });
}

void TSLWelcomeSoftwareUpdateViewController::showSettingsAction()
{
    // The settings can switch automatic checks, which decide the symbol's colour, so the buttons
    // are redrawn afterwards.
    TSLSoftwareUpdateSettingsViewController::showInWindow(view()->window(),
                                                          [this](int) { updateSettingsToolbarIcon(); });
}

void TSLWelcomeSoftwareUpdateViewController::resetUpdaterAction()
{
    m_updateManager->resetUpdater();
}

// --- Progress ---

void TSLWelcomeSoftwareUpdateViewController::downloadUpdateProgress(double fraction)
{
    // Shows the last part of the path alone: "/builds/App-2.2.zip" gives "App-2.2.zip". A fraction
    // of 0 shows the busy indicator until progress is reported.
    const QString file = QFileInfo(m_updateManager->foundUpdateItem().fileURL.path()).fileName();
    updateProgressWithTitle(QStringLiteral("**Downloading** %1\u2026").arg(file), fraction);
}

void TSLWelcomeSoftwareUpdateViewController::didStartExtracingUpdate()
{
    updateProgressWithTitle(QStringLiteral("**Preparing\u2026**"), SoftwareUpdateIndeterminateProgress);
}

// Takes a fraction of 1, not a percentage: 0.25 sets the bar to 25 and 0.999 to 99, as the rest is
// cut off. Values of 0 or less show the busy indicator.
void TSLWelcomeSoftwareUpdateViewController::updateProgressWithTitle(const QString &title, double value)
{
    m_progressLabel->setText(title);
    if (value > 0) {
        // Set each time, because a busy phase before leaves the range at 0 to 0.
        m_progressIndicator->setRange(0, 100);
        m_progressIndicator->setValue(int(value * 100));
        return;
    }
    // A range of 0 to 0 is Qt's busy indicator.
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setValue(100);
}
