/*
 * Keeps the editor picker row in step with three pieces of state: the list of apps, the selected
 * ID and the loading flag. Showing the row starts a load. The helper's answer, a choice in the
 * menu and a change of the helper's preference each update that state and then call rebuild(),
 * which makes the title and the menu anew from it. The help button works apart from this and leads
 * either to the help page or to the editor check window.
 */
#include "TextEditorView.h"

#include "AppPickerButton.h"
#include "EditorMenuItem.h"
#include "HelpButton.h"
#include "TSLSymbolImage.h"
#include "TSLTextEditorHelper.h"
#include "TextEditorDebugView.h"

#include <QAction>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>

TextEditorView::TextEditorView(TSLTextEditorHelper &helper, double pickerWidth, QUrl helpURL, QWidget *parent)
    : QWidget(parent)
    , m_helper(helper)
    , m_pickerWidth(pickerWidth)
    , m_helpURL(std::move(helpURL))
    , m_selectedEditorAppID(helper.preferredAppID())
    , m_picker(new AppPickerButton(pickerWidth, this))
    , m_loading(new AppPickerButton(pickerWidth, this))
    , m_emptyText(new QLabel(QStringLiteral("No text editor applications were found."), this))
    , m_help(new HelpButton(this))
{
    // An empty ID becomes a null one because addEditorEntry() and rebuild() test isNull(); an
    // empty but non-null ID would pass that test and be compared with the apps' bundle IDs.
    if (m_selectedEditorAppID.isEmpty())
        m_selectedEditorAppID = QString();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picker);
    layout->addWidget(m_loading);
    layout->addWidget(m_emptyText);
    layout->addWidget(m_help);
    layout->addStretch();
    m_loading->setEnabled(false);
    m_loading->setTitleApp(TSLHelperApp::iconForMissingApp(), QStringLiteral("Loading…"));
    m_emptyText->setFixedWidth(int(pickerWidth));
    m_help->setToolTip(
        QStringLiteral("More Information about supported Text Editors and their integration capabilities."));
    connect(m_help, &HelpButton::showHelpChanged, this, &TextEditorView::showHelpChanged);
    connect(&m_helper, &TSLTextEditorHelper::preferredTextEditorDidChange, this, &TextEditorView::followHelper);
    rebuild();
}

QWidget *TextEditorView::debugWindow() const
{
    return m_debugWindow.data();
}

void TextEditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    load();
}

void TextEditorView::load()
{
    // The flag is set before rebuild() so that an empty list shows the placeholder. During a
    // reload the earlier list is still there, and the picker stays visible.
    m_isLoading = true;
    rebuild();
    // The handler may run after the view has been destroyed; the pointer is null by then and the
    // answer is dropped.
    const QPointer<TextEditorView> guard(this);
    m_helper.supportedAppsWithCompletionHandler([guard](const QList<TSLHelperApp> &apps) {
        if (!guard)
            return;
        guard->m_isLoading = false;
        guard->m_supportedEditorApps = apps;
        guard->m_selectedEditorAppID = guard->m_helper.preferredAppID();
        guard->rebuild();
    });
}

// A choice goes to the helper only when it differs from the helper's own.
void TextEditorView::setSelectedEditorAppID(const QString &bundleID)
{
    // The new ID is stored before the helper hears of it, so a change signal for that same ID
    // finds nothing to do in followHelper().
    m_selectedEditorAppID = bundleID.isEmpty() ? QString() : bundleID;
    rebuild();
    if (m_selectedEditorAppID != m_helper.preferredAppID())
        m_helper.setPreferredAppID(m_selectedEditorAppID);
}

void TextEditorView::followHelper()
{
    const QString preferred = m_helper.preferredAppID();
    if (preferred != m_selectedEditorAppID) {
        m_selectedEditorAppID = preferred.isEmpty() ? QString() : preferred;
        rebuild();
    }
}

void TextEditorView::addEditorEntry(QMenu *menu, const TSLHelperApp &app)
{
    QAction *item = menu->addAction(app.icon(), app.name());
    item->setCheckable(true);
    item->setChecked(!m_selectedEditorAppID.isNull() && app.bundleID() == m_selectedEditorAppID);
    item->setToolTip(app.tooltip());
    item->setEnabled(app.state() == TSLHelperAppStateAvailable);
    // Copied for the lambda, since app refers to list data that may be replaced before the user
    // clicks.
    const QString bundleID = app.bundleID();
    connect(item, &QAction::triggered, this, [this, bundleID](bool on) {
        // The menu is remade after the item has finished with its signal.
        QMetaObject::invokeMethod(
            this,
            [this, bundleID, on] {
                // Clicking the ticked item unticks it and gives false here. The choice stands, and
                // rebuild() puts the tick back.
                if (on)
                    setSelectedEditorAppID(bundleID);
                else
                    rebuild();
            },
            Qt::QueuedConnection);
    });
}

void TextEditorView::rebuild()
{
    // Exactly one of the picker, the placeholder and the empty text is visible after these calls.
    const bool listed = !m_supportedEditorApps.isEmpty();
    m_picker->setVisible(listed);
    m_loading->setVisible(!listed && m_isLoading);
    m_emptyText->setVisible(!listed && !m_isLoading);

    // This title stays when nothing is selected or the selected ID is not in the list.
    m_picker->setTitleText(QStringLiteral("Select Editor"));
    for (const TSLHelperApp &app : m_supportedEditorApps) {
        if (!m_selectedEditorAppID.isNull() && app.bundleID() == m_selectedEditorAppID) {
            m_picker->setTitleApp(app.icon(), app.name());
            break;
        }
    }
    QMenu *menu = m_picker->pickerMenu();
    menu->clear();
    const QIcon groupIcon = TSLSymbolImage::iconForSymbol(QStringLiteral("folder.fill"));
    for (const EditorMenuItem &entry : editorMenuItems(m_supportedEditorApps)) {
        if (entry.kind == EditorMenuItem::App) {
            addEditorEntry(menu, entry.app);
            continue;
        }
        QMenu *submenu = menu->addMenu(groupIcon, entry.group.name);
        // Tooltips of menu entries are off by default and are switched on menu by menu, so the
        // submenu needs its own call.
        submenu->setToolTipsVisible(true);
        submenu->menuAction()->setData(entry.identity());
        for (const TSLHelperApp &app : entry.group.apps)
            addEditorEntry(submenu, app);
    }
}

void TextEditorView::showHelpChanged(bool show)
{
    if (!show)
        return;
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    // testFlags() wants both keys: Ctrl alone still opens the help page.
    if (modifiers.testFlags(Qt::ControlModifier | Qt::AltModifier))
        openEditorCheckWindow();
    else if (!m_helpURL.isEmpty())
        QDesktopServices::openUrl(m_helpURL);
    m_help->setShowHelp(false);
}

void TextEditorView::openEditorCheckWindow()
{
    // The window has no parent and deletes itself on closing, which also clears m_debugWindow. It
    // works on the list as it is now and holds a reference to the helper, which must outlive it.
    auto *window = new TextEditorDebugView(m_helper, m_supportedEditorApps);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Supported Editor Apps"));
    window->resize(900, 400);
    // With 1920 x 1040 available at the origin the centres are (959, 519) and (449, 199), so the
    // window goes to (510, 320).
    if (const QScreen *screen = this->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    m_debugWindow = window;
}
