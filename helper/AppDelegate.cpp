/*
 * Ties the helper's inputs to its actions. Global keys, menu items and performShortcut lead to the
 * same few outcomes: the clipboard's items go to DropHandler, Toggle or Close goes to the drop
 * panel's state machine, or the settings or the application open. Launch registers the keys and
 * restores the icon and panel from the defaults; termination stores the panel's visibility for the
 * next launch. Menus are built from a static table, and each item carries its action as data,
 * which validation reads back.
 */
#include "AppDelegate.h"

#include "DropHandler.h"
#include "DropPanelController.h"
#include "KeyboardShortcuts.h"
#include "LanternUserDefaults.h"
#include "PLPrivateTemporaryDirectory.h"
#include "PLUserDefaults.h"
#include "SettingsWindowController.h"
#include "StatusItemController.h"
#include "X11FileDragMonitor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>

static AppDelegate *sharedAppDelegate = nullptr;

AppDelegate::AppDelegate(PLUserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_applicationProgramPath(QDir(QCoreApplication::applicationDirPath()).filePath(ApplicationProgramName))
{
    // Set before the controllers are made, so that shared() already answers while they are
    // constructed.
    sharedAppDelegate = this;
    // The desktop's icon theme first; Adwaita for what it lacks (or with no desktop at all).
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // Made with the delegate, so that its defaults hold before launch reads them.
    m_statusItemController = std::make_unique<StatusItemController>(*this, defaults);
    // The panel's own menu leaves out the show/hide item. Both closures hold a bare this, which
    // works because the delegate owns the controller.
    m_dropPanelController = std::make_unique<DropPanelController>(
        defaults, [this](QWidget *parent) { return makeStatusMenu(false, parent); },
        [this] { closeDropPanelClicked(); }, X11FileDragMonitor::factory());
}

AppDelegate::~AppDelegate()
{
    // A delegate made later has taken the pointer over; the older one must not clear it.
    if (sharedAppDelegate == this)
        sharedAppDelegate = nullptr;
}

AppDelegate *AppDelegate::shared()
{
    return sharedAppDelegate;
}

SettingsWindowController *AppDelegate::settingsWindowController() const
{
    // Null until openSettingsClicked has run once.
    return m_settingsWindowController.get();
}

void AppDelegate::applicationDidFinishLaunching()
{
    KeyboardShortcuts &shortcuts = KeyboardShortcuts::shared();
    // The shortcuts object is shared and may outlive this delegate. The pointer turns null when
    // the delegate is destroyed, and a key pressed after that does nothing.
    QPointer<AppDelegate> weakSelf(this);
    const std::pair<QString, void (AppDelegate::*)()> actions[] = {
        {KeyboardShortcuts::ToggleLauncherDropPanel, &AppDelegate::toggleDropPanelClicked},
        {KeyboardShortcuts::SendPasteboardToNewComparison, &AppDelegate::sendPasteboardToNewComparison},
        {KeyboardShortcuts::SendPasteboardToFrontDocument, &AppDelegate::sendPasteboardToFrontDocument},
        {KeyboardShortcuts::SendPasteboardToNewChangeset, &AppDelegate::sendPasteboardToNewChangeset},
    };
    for (const auto &[name, action] : actions) {
        // The action is copied into the closure, since the table it comes from ends with this
        // method.
        shortcuts.onKeyDown(name, [weakSelf, action = action] {
            if (weakSelf)
                (weakSelf.data()->*action)();
        });
    }
    const bool statusItemOn = LanternUserDefaults::showStatusItem(m_defaults);
    if (statusItemOn && StatusItemController::isTrayAvailable())
        m_statusItemController->installStatusItem();
    // Open at quit, or the icon switched off by the user: the panel shows.
    // A desktop without a tray does not count as switching it off, or the
    // panel would stand over the first comparison of every fresh start;
    // there it shows through --toggle-panel or its global key.
    if (LanternUserDefaults::dropPanelVisible(m_defaults) || !statusItemOn)
        toggleDropPanelClicked();
}

void AppDelegate::applicationWillTerminate()
{
    const QWidget *panel = m_dropPanelController->loadedWindow();
    // A panel without a loaded window is stored as hidden; it is not built just to be asked.
    LanternUserDefaults::setDropPanelVisible(m_defaults, panel && panel->isVisible());
    m_statusItemController->removeStatusItem();
    DropHandler::shared().releasePasteboards();
    PLPrivateTemporaryDirectory::removeOwnFolders();
}

namespace {

// One row of the menu table. A null title makes a separator, and a title with the action None
// makes a heading that validation keeps disabled.
struct StatusMenuItem
{
    const char16_t *title;
    AppDelegate::StatusMenuAction action;
    int indentationLevel;
    const char16_t *toolTip;
    // The global shortcut whose key the item shows; none when empty.
    const QString &shortcutName;
};

// The rows hold references to their shortcut names, so this one has to last as long as the table.
const QString kNoShortcut;

// The Finder selection has no counterpart here: its item is left out.
const StatusMenuItem kStatusMenuItems[] = {
    {u"Send Clipboard", AppDelegate::StatusMenuAction::None, 0, nullptr, kNoShortcut},
    {u"\u2026to Front Document", AppDelegate::StatusMenuAction::SendPasteboardToFrontDocument, 2,
     u"Will send the current clipboard content to the front Tessellarium document, if the type matches.",
     KeyboardShortcuts::SendPasteboardToFrontDocument},
    {u"\u2026to New Comparison", AppDelegate::StatusMenuAction::SendPasteboardToNewComparison, 2,
     u"Will open a new Tessellarium document with the current clipboard contents.",
     KeyboardShortcuts::SendPasteboardToNewComparison},
    {u"\u2026to New Changeset", AppDelegate::StatusMenuAction::SendPasteboardToNewChangeset, 2,
     u"When the clipboard contains a potential git commit (short) hash, Tessellarium will try to open a changeset for "
     u"that commit.",
     KeyboardShortcuts::SendPasteboardToNewChangeset},
    {nullptr, AppDelegate::StatusMenuAction::None, 0, nullptr, kNoShortcut},
    {u"Settings\u2026", AppDelegate::StatusMenuAction::OpenSettings, 0, nullptr, kNoShortcut},
    {u"Open Tessellarium", AppDelegate::StatusMenuAction::OpenTessellarium, 0, nullptr, kNoShortcut},
    {nullptr, AppDelegate::StatusMenuAction::None, 0, nullptr, kNoShortcut},
    {u"Quit", AppDelegate::StatusMenuAction::Terminate, 0, nullptr, kNoShortcut},
};

} // namespace

// Each call builds a new menu, owned by the parent if there is one and otherwise by the caller.
// The menu stays tied to this delegate, which validates its items and performs their actions.
QMenu *AppDelegate::makeStatusMenu(bool includingToggle, QWidget *parent)
{
    auto *menu = new QMenu(StatusMenuTitle, parent);
    KeyboardShortcuts &shortcuts = KeyboardShortcuts::shared();
    // Item images are left out: one look for every desktop, as the older
    // system's menus have it.
    auto addItem = [this, menu, &shortcuts](const QString &title, StatusMenuAction action, int indentationLevel,
                                            const QString &toolTip, const QString &shortcutName) {
        // Menus have no indentation of their own; two em spaces a level show
        // it in this process's menus and in those the tray draws alike.
        QAction *item = menu->addAction(QString(indentationLevel * 2, QChar(0x2003)) + title);
        // Read back by validateMenuItem; a click uses the action captured below instead.
        item->setData(QVariant::fromValue(action));
        // The text cannot serve as the title, because it includes the indentation: level 2 puts
        // four em spaces in front.
        item->setProperty(TitleProperty, title);
        item->setProperty(IndentationLevelProperty, indentationLevel);
        if (!toolTip.isEmpty())
            item->setToolTip(toolTip);
        if (!shortcutName.isEmpty())
            shortcuts.bindMenuItem(item, shortcutName);
        // With the delegate as context, the connection ends when either the item or the delegate
        // is destroyed.
        connect(item, &QAction::triggered, this, [this, action] { performMenuAction(action); });
        return item;
    };
    if (includingToggle) {
        // This title stands only while the panel has no window; after that validateMenuItem
        // replaces it with ShowTitle or HideTitle.
        addItem(QStringLiteral("Show Lantern"), StatusMenuAction::ToggleDropPanel, 0, {},
                KeyboardShortcuts::ToggleLauncherDropPanel);
        menu->addSeparator();
    }
    for (const StatusMenuItem &entry : kStatusMenuItems) {
        if (!entry.title) {
            menu->addSeparator();
            continue;
        }
        QAction *item = addItem(QString::fromUtf16(entry.title), entry.action, entry.indentationLevel,
                                entry.toolTip ? QString::fromUtf16(entry.toolTip) : QString(), entry.shortcutName);
        if (entry.action == StatusMenuAction::Terminate) {
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
            // Limits Ctrl+Q to the menu widget having the focus, so the key is not claimed in the
            // helper's other windows.
            item->setShortcutContext(Qt::WidgetShortcut);
        }
    }
    // Items are enabled as the clipboard is when the menu opens.
    auto validate = [this, menu] {
        for (QAction *item : menu->actions()) {
            if (!item->isSeparator())
                item->setEnabled(validateMenuItem(item));
        }
    };
    // Connected with the delegate as context, because the closure uses it: a menu that outlives
    // the delegate is no longer validated.
    connect(menu, &QMenu::aboutToShow, this, validate);
    // Also run once now, so that the items have their right state and title before the menu is
    // first opened.
    validate();
    return menu;
}

QList<PasteboardItem> AppDelegate::generalPasteboardItems() const
{
    // A reader that has been set replaces the system clipboard entirely, even when it returns an
    // empty list.
    if (m_pasteboardReader)
        return m_pasteboardReader();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // A clipboard with no formats gives an empty list, not a list with one empty item. Otherwise
    // the whole clipboard becomes a single item, whatever the number of its formats.
    if (!data || data->formats().isEmpty())
        return {};
    return {PasteboardItem::fromMimeData(*data)};
}

bool AppDelegate::validateMenuItem(QAction *item)
{
    // An action without data reads as None, the enumeration's first value, and so is disabled.
    switch (item->data().value<StatusMenuAction>()) {
    case StatusMenuAction::None:
        return false;
    case StatusMenuAction::ToggleDropPanel: {
        // Without a loaded window the title is left as it is; asking for the state does not create
        // the panel.
        if (const QWidget *panel = m_dropPanelController->loadedWindow()) {
            item->setText(panel->isVisible() ? HideTitle : ShowTitle);
            // Text and title may be equal here because this item has indentation level 0.
            item->setProperty(TitleProperty, item->text());
        }
        return true;
    }
    case StatusMenuAction::SendPasteboardToNewComparison:
    case StatusMenuAction::SendPasteboardToFrontDocument:
        // The clipboard is read anew for each item that depends on it, so validating one status
        // menu reads it three times. A slow reader delays the menu's opening.
        return DropHandler::canReadItemWithReadableTypes(generalPasteboardItems());
    case StatusMenuAction::SendPasteboardToNewChangeset: {
        // Not trimmed: a hash with a blank or a line break around it is no hash here.
        const std::optional<QString> string = DropHandler::firstString(generalPasteboardItems());
        return string && DropHandler::isPotentialCommitHash(*string);
    }
    case StatusMenuAction::OpenSettings:
    case StatusMenuAction::OpenTessellarium:
    case StatusMenuAction::Terminate:
        return true;
    }
    // Reached only by a value outside the enumeration. The switch has no default label, so
    // compilers can warn when a new action is not handled.
    return false;
}

void AppDelegate::performMenuAction(StatusMenuAction action)
{
    switch (action) {
    case StatusMenuAction::None:
        return;
    case StatusMenuAction::ToggleDropPanel:
        toggleDropPanelClicked();
        return;
    case StatusMenuAction::SendPasteboardToNewComparison:
        sendPasteboardToNewComparison();
        return;
    case StatusMenuAction::SendPasteboardToFrontDocument:
        sendPasteboardToFrontDocument();
        return;
    case StatusMenuAction::SendPasteboardToNewChangeset:
        sendPasteboardToNewChangeset();
        return;
    case StatusMenuAction::OpenSettings:
        openSettingsClicked();
        return;
    case StatusMenuAction::OpenTessellarium:
        openTessellariumClicked();
        return;
    case StatusMenuAction::Terminate:
        // Asks the event loop to end; nothing is stored here, since that is the part of
        // applicationWillTerminate.
        QCoreApplication::quit();
        return;
    }
}

void AppDelegate::toggleDropPanelClicked()
{
    // The panel is not shown or hidden directly: the state machine decides what a toggle means in
    // its current state. Launch uses the same path to show the panel.
    m_dropPanelController->stateMachine()->handle(DropPanelStateMachine::Input::Toggle);
}

void AppDelegate::closeDropPanelClicked()
{
    m_dropPanelController->stateMachine()->handle(DropPanelStateMachine::Input::Close);
}

void AppDelegate::sendPasteboardToNewComparison()
{
    // The flag tells the target: false for a new comparison, true for the front document.
    DropHandler::shared().sendPasteboard(generalPasteboardItems(), false);
}

void AppDelegate::sendPasteboardToFrontDocument()
{
    DropHandler::shared().sendPasteboard(generalPasteboardItems(), true);
}

void AppDelegate::sendPasteboardToNewChangeset()
{
    DropHandler::shared().sendPasteboardForChangeset(generalPasteboardItems());
}

// True means that the name was known and its action begun, not that the application took the
// content; that is what the completion reports. When false is returned the completion has not been
// called, so the caller still has to answer.
bool AppDelegate::performShortcut(const QString &name, DropHandler::Reply completion)
{
    // The actions registered at launch take no completion. With one, the three clipboard names
    // therefore call DropHandler directly, and any other name runs its registered action and
    // completes at once with success.
    if (!completion)
        return KeyboardShortcuts::shared().performAction(name);
    DropHandler &handler = DropHandler::shared();
    if (name == KeyboardShortcuts::SendPasteboardToNewComparison)
        handler.sendPasteboard(generalPasteboardItems(), false, std::move(completion));
    else if (name == KeyboardShortcuts::SendPasteboardToFrontDocument)
        handler.sendPasteboard(generalPasteboardItems(), true, std::move(completion));
    else if (name == KeyboardShortcuts::SendPasteboardToNewChangeset)
        handler.sendPasteboardForChangeset(generalPasteboardItems(), std::move(completion));
    else if (KeyboardShortcuts::shared().performAction(name))
        completion(true, QString());
    else
        return false;
    return true;
}

void AppDelegate::openSettingsClicked()
{
    // Made at the first opening and kept, so later calls show the same window again.
    if (!m_settingsWindowController)
        m_settingsWindowController = std::make_unique<SettingsWindowController>(m_defaults);
    m_settingsWindowController->showWindow();
}

// The application is asked over the bus, which starts it when the desktop
// knows it (its bus service file); otherwise the program beside the helper
// is started. A helper without the application beside it does nothing.
void AppDelegate::openTessellariumClicked()
{
    // The object path is the bus name with slashes for dots, as the desktop's application
    // interface lays down. Activate takes a map of platform data, which is empty here.
    const QDBusMessage activate
        = QDBusMessage::createMethodCall(ApplicationBundleIdentifier, QStringLiteral("/app/tessellarium/v4"),
                                         QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"))
        << QVariantMap();
    // The call is asynchronous, so the menu and the panel keep responding while the application
    // starts. The watcher deletes itself once finished, or goes with the delegate if that ends
    // first.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(activate), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (!watcher->isError())
            return;
        const QDBusError error = watcher->error();
        // These two errors mean that no service has the name or that there is no bus connection,
        // so starting the program directly is the remaining way. Other errors, such as an error
        // reply from the application, are shown instead: it may already be running.
        if (error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::Disconnected)
            startApplicationProgram();
        else
            showOpenFailure(error.message());
    });
}

void AppDelegate::startApplicationProgram()
{
    // A missing or non-executable program ends quietly; only a start that was tried and failed is
    // reported.
    if (!QFileInfo(m_applicationProgramPath).isExecutable())
        return;
    QProcess process;
    process.setProgram(m_applicationProgramPath);
    // Started detached, the application goes on running after this local object is gone and after
    // the helper quits.
    if (!process.startDetached())
        showOpenFailure(process.errorString());
}

void AppDelegate::showOpenFailure(const QString &reason)
{
    // Sent before the alert is made, so listeners get the reason without waiting for the user.
    emit openTessellariumFailed(reason);
    auto *alert
        = new QMessageBox(QMessageBox::Warning, StatusMenuTitle, QStringLiteral("Tessellarium could not be opened."));
    // The alert has no parent and show returns at once, so closing it is what frees it.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setInformativeText(reason);
    alert->show();
}
