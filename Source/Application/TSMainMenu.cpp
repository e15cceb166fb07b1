/*
 * Builds the application's seven menus once, shares them among the menu bars of its windows and
 * swaps the front window's items into the View, Navigate and Merge menus. Items routed by name
 * carry an action name as a property: sendAction() finds the receiver for it, and validateItem()
 * looks the receiver up the same way to decide whether the item is enabled. After
 * followKeyWindow(), focus and activation changes lead through the event queue to
 * keyWindowMayHaveChanged(), which installs bars, watches windows and resets the window's items.
 * It all works on widgets and so belongs to the GUI thread.
 */
#include "TSMainMenu.h"

#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSLActionPerforming.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSLWebLinks.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"
#include "TSMainWindowTabGroup.h"
#include "TSMenuUpdating.h"
#include "TSScopeViewController.h"
#include "TSTextComparisonDevelopSettings.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace {

constexpr const char *FileMenuTitle = "&File";
constexpr const char *EditMenuTitle = "&Edit";
constexpr const char *ViewMenuTitle = "&View";
constexpr const char *NavigateMenuTitle = "&Navigate";
constexpr const char *MergeMenuTitle = "&Merge";
constexpr const char *WindowMenuTitle = "&Window";
constexpr const char *HelpMenuTitle = "&Help";
constexpr const char *NewComparisonTitle = "New Comparison";
constexpr const char *NewFromClipboardTitle = "New from Clipboard";
constexpr const char *OpenTitle = "Open\u2026";
constexpr const char *OpenRecentTitle = "Open Recent";
constexpr const char *AddFileTitle = "Add File\u2026";
constexpr const char *AddHistoryFileTitle = "Add History File\u2026";
constexpr const char *ItemATitle = "Item A";
constexpr const char *ItemBTitle = "Item B";
// A side's item shows its plain title and no menu unless the front comparison gives it its file's.
constexpr const char *SideItemTitlePropertyName = "sideItemTitle";
constexpr const char *OpenCommitTitle = "Open Commit\u2026";
constexpr const char *MergeFromComparisonTitle = "Merge from Comparison";
constexpr const char *CloseComparisonTitle = "Close Comparison";
constexpr const char *SaveTitle = "Save";
constexpr const char *SaveAsTitle = "Save As\u2026";
constexpr const char *SaveToTitle = "Save To\u2026";
constexpr const char *SaveAllTitle = "Save All";
constexpr const char *RevertTitle = "Revert to Saved";
constexpr const char *ExportTitle = "Export\u2026";
constexpr const char *ShareTitle = "Share";
constexpr const char *PrintTitle = "Print\u2026";
constexpr const char *SaveAsPDFTitle = "Save as PDF\u2026";
constexpr const char *DevelopTitle = "Develop";
constexpr const char *ContextLinesTitle = "Context Lines Around Folded Lines";
constexpr const char *DefaultContextLinesTitle = "Default";
constexpr const char *AlgorithmTitle = "Comparison Algorithm";
constexpr const char *TimeLimitTitle = "Comparison Time Limit";
constexpr const char *ShowTextInitiallyTitle = "Show Plain Text First";
constexpr const char *ShowInterimResultsTitle = "Show Interim Results";
constexpr const char *HTMLExportPreviewTitle = "Preview HTML Export";
constexpr const char *ContentRectVisualizationTitle = "Show Content Rect Visualization";
constexpr const char *CloseWindowTitle = "Close Window";
constexpr const char *ShowNextTabTitle = "Show Next Tab";
constexpr const char *ShowPreviousTabTitle = "Show Previous Tab";
constexpr const char *CutTitle = "Cut";
constexpr const char *CopyTitle = "Copy";
constexpr const char *PasteTitle = "Paste";
constexpr const char *SelectAllTitle = "Select All";
constexpr const char *HelpTitle = "Tessellarium Help";
constexpr const char *SendFeedbackTitle = "Send Feedback…";
constexpr const char *ContactSupportTitle = "Contact Support…";
constexpr const char *CopySupportInfoTitle = "Copy Support Information";
constexpr const char *ReleaseNotesTitle = "Release Notes";
constexpr const char *WebsiteTitle = "Tessellarium Website";
constexpr const char *QuitTitle = "Quit Tessellarium";
constexpr const char *SettingsTitle = "Settings\u2026";
constexpr const char *IntegrationTitle = "Integration\u2026";
constexpr const char *TextFiltersTitle = "Text Filters\u2026";
constexpr const char *WelcomeWindowTitle = "Welcome to Tessellarium";
constexpr const char *RepositoriesTitle = "Repositories";
constexpr const char *GettingStartedTitle = "Getting Started";
constexpr const char *CheckForUpdatesTitle = "Check for Updates\u2026";
constexpr const char *AboutTitle = "About Tessellarium";
constexpr const char *MinimizeTitle = "Minimize";
constexpr const char *NextChangeTitle = "Next Change";
constexpr const char *UndoTitle = "Undo";
constexpr const char *RedoTitle = "Redo";
constexpr const char *PreviousChangeTitle = "Previous Change";
constexpr const char *FindTitle = "Find\u2026";
constexpr const char *FindNextTitle = "Find Next";
constexpr const char *FindPreviousTitle = "Find Previous";
constexpr const char *UseSelectionForFindTitle = "Use Selection for Find";
constexpr const char *JumpToLineTitle = "Jump to Line\u2026";
constexpr const char *FileHistoryMenuTitle = "File History";
const QString WrapAroundSymbolName = QStringLiteral("arrow.trianglehead.bottomleft.capsulepath.clockwise");

// Empty for an item without the property, such as a submenu, a separator or an item with its own
// command. sendAction() and validateItem() leave such items alone.
QByteArray actionOf(const QAction *item)
{
    return item->property(TSMainWindowController::ActionPropertyName).toByteArray();
}

// The document window a widget belongs to (the selected tab of a tab
// group), or the top-level window for a widget outside document windows.
QWidget *documentWindowOf(QWidget *widget)
{
    if (!widget)
        return nullptr;
    // A tab group stands for its selected tab. Callers compare the result with single document
    // windows, which would never match the group itself.
    if (auto *group = qobject_cast<TSMainWindowTabGroup *>(widget))
        return group->selectedWindow();
    if (TSWindow *window = applicationWindowForWidget(widget))
        return window;
    return widget->window();
}

QObject *windowControllerOf(QWidget *window)
{
    return windowControllerForWidget(documentWindowOf(window));
}

// Deletes only the items that the menu object adopted in resetMenuWithIdentifier(). Items that
// came with a parent of their own stay with that parent.
void releaseItems(const QList<QAction *> &items, QObject *owner)
{
    for (QAction *item : items) {
        // Later: the item may be the one whose trigger led to this reset.
        if (item->parent() == owner)
            item->deleteLater();
    }
}

// The edit commands that Qt's own editing widgets take as slots without a sender.
bool isStandardEditAction(const QByteArray &action)
{
    return action == "cut" || action == "copy" || action == "paste" || action == "selectAll";
}

// The action is a bare method name without "()". Lookup, sending and validation all start from
// this property, so the item needs no connection of its own. The first key is the item's main
// shortcut, the one that shortcut() returns and yieldKeysHeldByFixedItems() compares.
QAction *addActionItem(QMenu *menu, const char *title, const char *action, const QList<QKeySequence> &keys = {})
{
    QAction *item = menu->addAction(TSMainMenu::tr(title));
    item->setProperty(TSMainWindowController::ActionPropertyName, QByteArray(action));
    item->setShortcuts(keys);
    return item;
}

// Closes the window in front with every tab it holds; a window of tabs asks
// about the tabs' edits one tab at a time first (TSMainWindowTabGroup).
void closeKeyWindowWithItsTabs()
{
    if (QWidget *active = QApplication::activeWindow())
        active->close();
}

// The tab group in front, when the window in front shows tabs.
TSMainWindowTabGroup *tabGroupInFront()
{
    return qobject_cast<TSMainWindowTabGroup *>(QApplication::activeWindow());
}

// Selects the tab after (or before) the selected one, round the end.
void showAdjacentTab(int step)
{
    TSMainWindowTabGroup *group = tabGroupInFront();
    if (!group)
        return;
    const QList<TSMainWindow *> tabs = group->windows();
    const qsizetype selected = tabs.indexOf(group->selectedWindow());
    // Adding the size keeps the left side from going negative: with three tabs, the first selected
    // and a step of -1, (0 - 1 + 3) % 3 gives 2, the last tab. From the last tab a step of +1
    // gives (2 + 1 + 3) % 3, which is 0.
    group->selectWindow(tabs.at((selected + step + tabs.size()) % tabs.size()));
}

// Brings the document window forward, selecting its tab when it is one.
void bringDocumentWindowForward(TSMainWindow *window)
{
    if (TSMainWindowTabGroup *group = window->tabGroup())
        group->selectWindow(window);
    // Raising and activating work on top-level windows, so for a tab this has to be the window
    // that holds it. The tab was selected above, so the window comes forward already showing it.
    QWidget *topLevel = window->window();
    // Only a minimized window is restored: showNormal() would also take a maximized window out of
    // that state.
    if (topLevel->isMinimized())
        topLevel->showNormal();
    topLevel->raise();
    topLevel->activateWindow();
}

// Every document window shown, the tabs of a window together in their order.
QList<TSMainWindow *> shownDocumentWindows()
{
    QList<TSMainWindow *> shown;
    for (QWidget *topLevel : QApplication::topLevelWidgets()) {
        // Qt counts a minimized window as visible, so it stays in the list and can be brought back
        // from there.
        if (!topLevel->isVisible())
            continue;
        if (auto *group = qobject_cast<TSMainWindowTabGroup *>(topLevel))
            shown.append(group->windows());
        else if (auto *window = qobject_cast<TSMainWindow *>(topLevel))
            shown.append(window);
    }
    return shown;
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// Brings the items' enabling up to date before a key equivalent is matched
// against it: the shortcut override reaches the focused widget first.
class MainMenuShortcutValidation : public QObject
{
public:
    // A child of the menu it validates, so it is deleted together with that menu, and Qt then
    // drops it as an event filter.
    explicit MainMenuShortcutValidation(TSMainMenu *menu)
        : QObject(menu)
        , m_menu(menu)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Once for each key: the override goes to the focused object first, then
        // up through its parents; a modifier pressed alone is never a key equivalent.
        if (event->type() == QEvent::ShortcutOverride && watched == QGuiApplication::focusObject()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Keys without Ctrl or Alt leave the enabling as it is, so ordinary typing does not
            // make every menu look up its receivers.
            if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !isModifierKey(key->key())) {
                for (QMenu *menu : m_menu->menus())
                    m_menu->validateItems(menu);
            }
        }
        // The event is only observed and goes on to its target, which still decides whether it
        // takes the key for itself.
        return QObject::eventFilter(watched, event);
    }

private:
    TSMainMenu *m_menu;
};

} // namespace

// Null while no window of the application is active. For a window of tabs it is the selected tab,
// not the window around it; code that means the whole window asks QApplication::activeWindow()
// instead.
QWidget *TSMainMenu::keyWindow()
{
    return documentWindowOf(QApplication::activeWindow());
}

// The focused widget comes first, provided it belongs to the window in front, then the responder
// chain that starts from that window. Both sending and validating use this lookup, so an item is
// enabled on behalf of the same object that would receive it. Null means that nothing answers the
// action.
QObject *TSMainMenu::receiverForAction(const QByteArray &action)
{
    QWidget *key = keyWindow();
    QWidget *focus = QApplication::focusWidget();
    if (focus && key && documentWindowOf(focus) == key) {
        // Qt's own editing widgets do not take a sender, so for the four standard edit commands a
        // method without arguments is enough. sendAction() has the matching call for them.
        if (respondsToAction(focus, action) || (isStandardEditAction(action) && answersMethod(focus, action + "()")))
            return focus;
    }
    QObject *receiver = targetForAction(action, nullptr, key);
    return respondsToAction(receiver, action) ? receiver : nullptr;
}

TSMainMenu::TSMainMenu(Commands commands, QObject *parent)
    : QObject(parent)
    , m_commands(std::move(commands))
    , m_fileMenu(std::make_unique<QMenu>(tr(FileMenuTitle)))
    , m_editMenu(std::make_unique<QMenu>(tr(EditMenuTitle)))
    , m_viewMenu(std::make_unique<QMenu>(tr(ViewMenuTitle)))
    , m_navigateMenu(std::make_unique<QMenu>(tr(NavigateMenuTitle)))
    , m_mergeMenu(std::make_unique<QMenu>(tr(MergeMenuTitle)))
    , m_windowMenu(std::make_unique<QMenu>(tr(WindowMenuTitle)))
    , m_helpMenu(std::make_unique<QMenu>(tr(HelpMenuTitle)))
{
    // The items have to exist before updateMenuTitles() below judges which menus have something to
    // show.
    buildFixedItems();
    for (QMenu *menu : menus()) {
        // QMenu::triggered also reports the items of submenus, so one connection on each top-level
        // menu serves the nested items too. aboutToShow does not work that way, which is why
        // submenus connect their own.
        connect(menu, &QMenu::triggered, this, &TSMainMenu::sendAction);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateItems(menu); });
    }
    updateMenuTitles();
}

// The bars are children of their windows, which may outlive this object. They are deleted here,
// before the members that own the menus, so no window is left with a bar whose menus are gone. A
// bar that already went away with its window is a null pointer, and deleting that does nothing.
TSMainMenu::~TSMainMenu()
{
    // The window items are children of this object; the menus go after them.
    for (const QPointer<QMenuBar> &bar : std::as_const(m_menuBars))
        delete bar.data();
}

// The order is that of the menu bar, since installMenuBar() adds the menus as they come from here.
QList<QMenu *> TSMainMenu::menus() const
{
    return {m_fileMenu.get(),  m_editMenu.get(),   m_viewMenu.get(), m_navigateMenu.get(),
            m_mergeMenu.get(), m_windowMenu.get(), m_helpMenu.get()};
}

void TSMainMenu::buildFixedItems()
{
    using enum TSKeyModifier;
    // For commands that are plain functions instead of named actions. The items carry no action
    // name, so sendAction() does not send them a second time and validateItem() never disables
    // them. An empty function makes the item do nothing.
    const auto addCommand = [this](QMenu *menu, const char *title, QKeySequence keys, std::function<void()> command) {
        QAction *item = menu->addAction(tr(title));
        item->setShortcut(keys);
        connect(item, &QAction::triggered, this, [command = std::move(command)] {
            if (command)
                command();
        });
        return item;
    };
    buildFileItems();
    buildEditItems();
    buildDevelopItems();
    m_editMenu->addSeparator();
    // Find in the front window's text: its scope shows the search bar and steps; the tag says which command.
    for (const auto &[title, tag, key] :
         {std::tuple{FindTitle, 1, TSKeyEquivalent(Qt::Key_F, {Command})},
          std::tuple{FindNextTitle, 2, TSKeyEquivalent(Qt::Key_G, {Command})},
          std::tuple{FindPreviousTitle, 3, TSKeyEquivalent(Qt::Key_G, {Command, Shift})},
          std::tuple{UseSelectionForFindTitle, 7, TSKeyEquivalent(Qt::Key_E, {Command})}}) {
        QAction *item = m_editMenu->addAction(tr(title));
        // The find items share one action name, so the tag has to travel with the item for its
        // receiver to tell them apart.
        item->setProperty(TSMainWindowController::ActionPropertyName, QByteArrayLiteral("performFindPanelAction"));
        TSSetMenuItemTag(item, tag);
        item->setShortcut(key);
    }
    m_editMenu->addSeparator();
    // A command that the application did not supply gets no item at all, instead of one that does
    // nothing.
    if (m_commands.showSettings)
        addCommand(m_editMenu.get(), SettingsTitle, TSKeyEquivalent(Qt::Key_Comma, {Command}), m_commands.showSettings);
    if (m_commands.showIntegrationWindow)
        addCommand(m_editMenu.get(), IntegrationTitle, QKeySequence(), m_commands.showIntegrationWindow);
    addActionItem(m_editMenu.get(), TextFiltersTitle, "showTextFilterEditor");

    // Stepping is the front window's scope's; it titles them for changes or, in a merge, conflicts.
    for (const auto &[title, action] : {std::pair{NextChangeTitle, "navigateSelectNextAction"},
                                        std::pair{PreviousChangeTitle, "navigateSelectPreviousAction"}}) {
        QAction *item = m_navigateMenu->addAction(tr(title));
        item->setProperty(TSMainWindowController::ActionPropertyName, QByteArray(action));
    }
    m_navigateMenu->addSeparator();
    QAction *jumpToLine = m_navigateMenu->addAction(tr(JumpToLineTitle));
    jumpToLine->setProperty(TSMainWindowController::ActionPropertyName, QByteArrayLiteral("jumpToLineAction"));
    jumpToLine->setShortcut(TSKeyEquivalent(Qt::Key_L, {Command}));
    m_navigateMenu->addSeparator();
    // Sent to the front window's scope, which keeps the setting, its title and its state.
    m_wrapAroundItem = m_navigateMenu->addAction(TSScopeViewController::WrapAroundTitle);
    m_wrapAroundItem->setProperty(TSMainWindowController::ActionPropertyName,
                                  QByteArrayLiteral("navigateToggleWrapAroundAction"));
    m_wrapAroundItem->setCheckable(true);

    buildFileHistoryItems();

    // What a comparison offers here, shown disabled while no document supplies its own.
    for (const char *title : {TSScopeViewController::CopyAToBTitle, TSScopeViewController::CopyBToATitle,
                              TSScopeViewController::ResetChoiceTitle}) {
        // The placeholders have no action name, so validateItem() passes them by and they stay
        // disabled. resetMenuWithIdentifier() hides them once a document supplies Merge items and
        // shows them again when none does.
        QAction *placeholder = m_mergeMenu->addAction(TSScopeViewController::tr(title));
        placeholder->setEnabled(false);
        m_placeholderMergeMenuItems.append(placeholder);
    }

    // Takes the active window rather than keyWindow(), because a window of tabs is minimized as a
    // whole and not by its selected tab.
    addCommand(m_windowMenu.get(), MinimizeTitle, TSKeyEquivalent(Qt::Key_M, {Command}), [] {
        if (QWidget *window = QApplication::activeWindow())
            window->showMinimized();
    });
    m_windowMenu->addSeparator();
    // The keys that switch tabs in other tabbed programs: the literal Control key everywhere.
    m_showNextTabItem = addCommand(m_windowMenu.get(), ShowNextTabTitle, {}, [] { showAdjacentTab(+1); });
    // With Shift held, the bracket key may be reported as a bracket or as a brace, so both forms
    // are listed. validateItems() keeps the item disabled while no window of tabs is in front,
    // which leaves these keys to the focused view.
    m_showNextTabItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BraceRight)});
    m_showPreviousTabItem = addCommand(m_windowMenu.get(), ShowPreviousTabTitle, {}, [] { showAdjacentTab(-1); });
    m_showPreviousTabItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                         QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BraceLeft)});
    m_windowMenu->addSeparator();
    addActionItem(m_windowMenu.get(), WelcomeWindowTitle, "showWelcomeWindow");
    addActionItem(m_windowMenu.get(), RepositoriesTitle, "showRepositoriesWindow");
    addActionItem(m_windowMenu.get(), GettingStartedTitle, "showGettingStartedWindow");
    // The window list is the last part of the menu, so updateWindowListItems() can append after
    // this separator without looking for a position.
    m_windowListSeparator = m_windowMenu->addSeparator();
    connect(m_windowMenu.get(), &QMenu::aboutToShow, this, &TSMainMenu::updateWindowListItems);
    buildHelpItems();
}

// Makes the list anew each time the Window menu opens, so nothing has to follow windows that open,
// close or change their titles in between. The separator is hidden when there is no window to
// list.
void TSMainMenu::updateWindowListItems()
{
    // The member list is emptied as it is read, so it never holds items that are already on their
    // way to deletion.
    for (QAction *item : std::exchange(m_windowListItems, {})) {
        m_windowMenu->removeAction(item);
        item->deleteLater();
    }
    const QList<TSMainWindow *> windows = shownDocumentWindows();
    m_windowListSeparator->setVisible(!windows.isEmpty());
    // For a window of tabs this is the selected tab, so that tab gets the check mark and the
    // others beside it do not.
    const QWidget *front = keyWindow();
    for (TSMainWindow *window : windows) {
        // A title's "&" is text, not the mark of a mnemonic.
        QAction *item = m_windowMenu->addAction(QString(window->windowTitle()).replace(u'&', QStringLiteral("&&")));
        item->setCheckable(true);
        item->setChecked(window == front);
        // The window may be closed between the opening of the menu and the choice. The guarded
        // pointer is null then and the item does nothing.
        connect(item, &QAction::triggered, this, [window = QPointer<TSMainWindow>(window)] {
            if (window)
                bringDocumentWindowForward(window);
        });
        m_windowListItems.append(item);
    }
}

void TSMainMenu::buildFileItems()
{
    using enum TSKeyModifier;
    QMenu *menu = m_fileMenu.get();
    addActionItem(menu, NewComparisonTitle, "newDocument", {TSKeyEquivalent(Qt::Key_N, {Command})});
    addActionItem(menu, NewFromClipboardTitle, "newDocumentFromClipboard",
                  {TSKeyEquivalent(Qt::Key_N, {Command, Shift})});
    addActionItem(menu, OpenTitle, "openDocument", {TSKeyEquivalent(Qt::Key_O, {Command})});
    TSDocumentController::sharedDocumentController().setRecentDocumentsMenu(menu->addMenu(tr(OpenRecentTitle)));
    // The second key takes the command's Alt road from the keyboard, where a window manager may keep Alt-clicks.
    addActionItem(menu, AddFileTitle, "addNewFile",
                  {TSKeyEquivalent(Qt::Key_O, {Command, Shift}), TSKeyEquivalent(Qt::Key_O, {Command, Option, Shift})});
    addActionItem(menu, AddHistoryFileTitle, "addNewHistoryFile");
    addActionItem(menu, OpenCommitTitle, "openCommitAction");
    menu->addSeparator();
    // The front comparison names each side's file here and gives it a menu of its commands.
    for (const char *title : {ItemATitle, ItemBTitle}) {
        // Comparing the pointers is enough here, since the loop walks over the very constants it
        // compares with: the first round gives "itemAAction", the second "itemBAction".
        QAction *item = addActionItem(menu, title, title == ItemATitle ? "itemAAction" : "itemBAction");
        // The plain title is kept beside the visible one because validation may change the latter.
        // validateItem() puts it back before each check, so the name of an earlier comparison's
        // file does not linger.
        item->setProperty(SideItemTitlePropertyName, QString::fromUtf8(title));
    }
    menu->addSeparator();
    addActionItem(menu, MergeFromComparisonTitle, "newMergeDocumentFromCurrentDocument",
                  {TSKeyEquivalent(Qt::Key_M, {Command, Shift})});
    menu->addSeparator();
    // The document of the window in front answers these and says when they apply.
    QAction *save = addActionItem(menu, SaveTitle, "saveDocument", {TSKeyEquivalent(Qt::Key_S, {Command})});
    TSSetMenuItemTag(save, TSDocument::SaveMenuItemTag);
    addActionItem(menu, SaveAsTitle, "saveDocumentAs", {TSKeyEquivalent(Qt::Key_S, {Command, Shift})});
    addActionItem(menu, SaveToTitle, "saveDocumentTo", {TSKeyEquivalent(Qt::Key_S, {Command, Option, Shift})});
    // A changeset window answers it: every edited file of the changeset.
    addActionItem(menu, SaveAllTitle, "saveChangesetDocument", {TSKeyEquivalent(Qt::Key_S, {Command, Option})});
    addActionItem(menu, RevertTitle, "revertDocumentToSaved");
    menu->addSeparator();
    addActionItem(menu, ExportTitle, "exportDocument");
    addActionItem(menu, ShareTitle, "share");
    menu->addSeparator();
    addActionItem(menu, PrintTitle, "printDocument", {TSKeyEquivalent(Qt::Key_P, {Command})});
    addActionItem(menu, SaveAsPDFTitle, "saveDocumentToPDF");
    menu->addSeparator();
    // Closes only the document window in front, which for a window of tabs is the selected tab.
    // The Close Window item below closes the active window with all its tabs.
    QAction *closeComparison = menu->addAction(tr(CloseComparisonTitle));
    closeComparison->setShortcut(TSKeyEquivalent(Qt::Key_W, {Command}));
    connect(closeComparison, &QAction::triggered, this, [] {
        if (QWidget *window = keyWindow())
            window->close();
    });
    QAction *closeWindow = menu->addAction(tr(CloseWindowTitle));
    closeWindow->setShortcut(TSKeyEquivalent(Qt::Key_W, {Command, Shift}));
    connect(closeWindow, &QAction::triggered, this, &closeKeyWindowWithItsTabs);
    if (m_commands.quit) {
        menu->addSeparator();
        QAction *quit = menu->addAction(tr(QuitTitle));
        quit->setShortcut(TSKeyEquivalent(Qt::Key_Q, {Command}));
        connect(quit, &QAction::triggered, this, [this] { m_commands.quit(); });
    }
}

// Tags of the View menu's own items: after every scope's items.
constexpr qint64 DevelopMenuTag = 900;

// The constructor validates just the top-level menus when they open, and validateItems() does not
// go down into submenus. A submenu with named actions therefore needs this connection of its own,
// or its items would keep whatever state they had before.
QMenu *TSMainMenu::addValidatedSubmenu(QMenu *menu, const QString &title)
{
    QMenu *submenu = menu->addMenu(title);
    connect(submenu, &QMenu::aboutToShow, this, [this, submenu] { validateItems(submenu); });
    return submenu;
}

void TSMainMenu::buildDevelopItems()
{
    QMenu *develop = addValidatedSubmenu(m_viewMenu.get(), tr(DevelopTitle));
    // The tag sits on the submenu's entry in the View menu, where mergeMenuItems() places items by
    // their tags: 900 / 100 puts it in group 9, set off by a separator from items of other groups.
    TSSetMenuItemTag(develop->menuAction(), DevelopMenuTag);
    // Makes a row of items that share one action and differ in their tag, which carries the
    // choice: 30 for "30 Seconds", -1 for "Default". No action group ties them together, so which
    // of them is checked is up to the receiver that validates them.
    const auto addChoices = [](QMenu *menu, const char *action, const QList<std::pair<qint64, QString>> &choices) {
        for (const auto &[tag, title] : choices) {
            QAction *item = menu->addAction(title);
            item->setProperty(TSMainWindowController::ActionPropertyName, QByteArray(action));
            item->setCheckable(true);
            TSSetMenuItemTag(item, tag);
        }
    };
    QMenu *contextLines = addValidatedSubmenu(develop, tr(ContextLinesTitle));
    addChoices(contextLines, "selectLineFoldingContext",
               {{-1, tr(DefaultContextLinesTitle)},
                {0, QStringLiteral("0")},
                {1, QStringLiteral("1")},
                {2, QStringLiteral("2")},
                {3, QStringLiteral("3")},
                {5, QStringLiteral("5")},
                {10, QStringLiteral("10")}});
    QMenu *algorithm = addValidatedSubmenu(develop, tr(AlgorithmTitle));
    addChoices(
        algorithm, "selectDiffingAlgorithm",
        {{0, QStringLiteral("Legacy")}, {1, QStringLiteral("Adjusted Legacy")}, {2, QStringLiteral("Basic Lines")}});
    QMenu *timeLimit = addValidatedSubmenu(develop, tr(TimeLimitTitle));
    // The document titles the item with tag 0.
    addChoices(timeLimit, "selectDiffingTimeout",
               {{0, TSTextComparisonDevelopSettings::DisabledTimeoutTitle},
                {10, tr("10 Seconds")},
                {30, tr("30 Seconds")},
                {60, tr("60 Seconds")},
                {120, tr("120 Seconds")}});
    develop->addSeparator();
    // A list with a single choice gives a checkable on/off item; its tag of 0 tells nothing apart
    // here.
    addChoices(develop, "toggleShowTextInitially", {{0, tr(ShowTextInitiallyTitle)}});
    addChoices(develop, "toggleShowInterimResults", {{0, tr(ShowInterimResultsTitle)}});
    develop->addSeparator();
    addActionItem(develop, HTMLExportPreviewTitle, "DEBUG_showExportHTMLPreview");
    addActionItem(develop, ContentRectVisualizationTitle, "debugShowContentRectVisualization");
}

void TSMainMenu::buildFileHistoryItems()
{
    m_navigateMenu->addSeparator();
    // Added without addValidatedSubmenu(), because the handler below has to mark the changeset
    // items before they are validated and so does the validating itself.
    QMenu *history = m_navigateMenu->addMenu(tr(FileHistoryMenuTitle));
    addActionItem(history, "Show File History", "toggleFileHistory");
    addActionItem(history, "Compare with Previous Version", "historyCompareWithPreviousVersion");
    history->addSeparator();
    // Next is the newer version.
    addActionItem(history, "Next A and B", "historySelectNextAB");
    addActionItem(history, "Previous A and B", "historySelectPreviousAB");
    addActionItem(history, "Next A", "historySelectNextA");
    addActionItem(history, "Previous A", "historySelectPreviousA");
    addActionItem(history, "Next B", "historySelectNextB");
    addActionItem(history, "Previous B", "historySelectPreviousB");
    history->addSeparator();
    addActionItem(history, "Commit Details A", "commitDetailsA");
    addActionItem(history, "Commit Details B", "commitDetailsB");
    const QList<QAction *> changesetItems = {addActionItem(history, "Open Changeset A", "openChangesetA"),
                                             addActionItem(history, "Open Changeset B", "openChangesetB"),
                                             addActionItem(history, "Compare A to B", "openChangesetAB")};
    // Alt held while the menu opens shows the items that open the changeset in a new window.
    connect(history, &QMenu::aboutToShow, this, [this, history, changesetItems] {
        // Read once, when the menu opens, and stored on the items. The property is in place before
        // validateItems() runs and keeps its value until the next opening, so whoever validates or
        // receives an item sees the same state even if Alt has been released since.
        const bool alternate = QApplication::keyboardModifiers().testFlag(Qt::AltModifier);
        for (QAction *item : changesetItems)
            item->setProperty("alternate", alternate);
        validateItems(history);
    });
    history->addSeparator();
    addActionItem(history, "Filter Commits", "filterCommits");
    addActionItem(history, "Select Branch", "selectBranch");
}

// Cut, copy, paste and select all can go to a plain Qt editing widget that has the focus. Undo and
// redo are not among the standard edit actions of receiverForAction(), so such a widget gets them
// only if it responds to the action like any other receiver.
void TSMainMenu::buildEditItems()
{
    using enum TSKeyModifier;
    QMenu *menu = m_editMenu.get();
    // Undo and redo of the front comparison's choices and edits, which its scope keeps per pair of files.
    addActionItem(menu, UndoTitle, "undo", {TSKeyEquivalent(Qt::Key_Z, {Command})});
    addActionItem(menu, RedoTitle, "redo", {TSKeyEquivalent(Qt::Key_Z, {Command, Shift})});
    menu->addSeparator();
    addActionItem(menu, CutTitle, "cut", {TSKeyEquivalent(Qt::Key_X, {Command})});
    addActionItem(menu, CopyTitle, "copy", {TSKeyEquivalent(Qt::Key_C, {Command})});
    addActionItem(menu, PasteTitle, "paste", {TSKeyEquivalent(Qt::Key_V, {Command})});
    addActionItem(menu, SelectAllTitle, "selectAll", {TSKeyEquivalent(Qt::Key_A, {Command})});
}

void TSMainMenu::buildHelpItems()
{
    // Pages without an address in this build are left out.
    const std::pair<const char *, TSLWebLinks::Link> pages[] = {{HelpTitle, TSLWebLinks::TSLHelpURL},
                                                                {ReleaseNotesTitle, TSLWebLinks::TSLReleaseNotesURL},
                                                                {WebsiteTitle, TSLWebLinks::TSLWebsiteURL}};
    // Runs parallel to the pages above: the action at an index opens the page at the same index,
    // so the two lists have to grow and be reordered together.
    const char *actions[] = {"showHelp", "openReleaseNotes", "openWebsite"};
    for (qsizetype index = 0; index < std::ssize(pages); ++index) {
        // Decided once, while the menu is built. A later TSLWebLinks::setBaseAddresses() neither
        // adds nor removes an item.
        if (!TSLWebLinks::urlForLink(pages[index].second).isEmpty())
            addActionItem(m_helpMenu.get(), pages[index].first, actions[index]);
    }
    m_helpMenu->addSeparator();
    addActionItem(m_helpMenu.get(), SendFeedbackTitle, "sendFeedback");
    addActionItem(m_helpMenu.get(), ContactSupportTitle, "contactSupport");
    addActionItem(m_helpMenu.get(), CopySupportInfoTitle, "copySupportInfo");
    // The software-update page tells what the check found, also when the updater is off.
    m_helpMenu->addSeparator();
    addActionItem(m_helpMenu.get(), CheckForUpdatesTitle, "checkForUpdatesAction");
    addActionItem(m_helpMenu.get(), AboutTitle, "showAboutWindow");
}

// Adds the item at the end of the Help menu. Each call adds another one, so it is meant to be
// called once. The item has no action name and therefore stays enabled.
void TSMainMenu::enableUpdateInfoMenuItem(std::function<void()> showUpdateInformation)
{
    QAction *item = m_helpMenu->addAction(UpdateInfoMenuItemTitle);
    connect(item, &QAction::triggered, this, [command = std::move(showUpdateInformation)] {
        if (command)
            command();
    });
    updateMenuTitles();
}

// Needs the item that buildFixedItems() makes, which is there as soon as the constructor has run.
void TSMainMenu::configureMainMenuItems()
{
    m_wrapAroundItem->setIcon(TSLSymbolImage::iconForSymbol(WrapAroundSymbolName));
}

// Null for an unknown identifier, and also for the Window menu, which has no identifier here. The
// menus stay owned by this object.
QMenu *TSMainMenu::menuForIdentifier(const QString &identifier) const
{
    if (identifier == TSMainMenuFileMenuIdentifier)
        return m_fileMenu.get();
    if (identifier == TSMainMenuEditMenuIdentifier)
        return m_editMenu.get();
    if (identifier == TSMainMenuViewMenuIdentifier)
        return m_viewMenu.get();
    if (identifier == TSMainMenuNavigateMenuIdentifier)
        return m_navigateMenu.get();
    if (identifier == TSMainMenuMergeMenuIdentifier)
        return m_mergeMenu.get();
    if (identifier == TSMainMenuHelpMenuIdentifier)
        return m_helpMenu.get();
    return nullptr;
}

// Gives the stored list of the window's items for the three menus that take some, as a pointer so
// that the reset can replace it in place. Null for any other menu, which resetMenuWithIdentifier()
// answers with an exception.
QList<QAction *> *TSMainMenu::itemsForResettableIdentifier(const QString &identifier)
{
    if (identifier == TSMainMenuViewMenuIdentifier)
        return &m_viewMenuItems;
    if (identifier == TSMainMenuNavigateMenuIdentifier)
        return &m_navigateMenuItems;
    if (identifier == TSMainMenuMergeMenuIdentifier)
        return &m_mergeMenuItems;
    return nullptr;
}

// Without a window it follows the one in front. With one, it acts only if that window is in front
// or no window is, so a document in the background can report changed items at any time without
// replacing those on show.
void TSMainMenu::adjustMainMenuTo(QWidget *window)
{
    QWidget *key = keyWindow();
    QWidget *target = window ? documentWindowOf(window) : key;
    // A window behind the key one keeps its items to itself: the menu shows the window in front.
    if (window && key && target != key)
        return;
    // Remembered so that keyWindowMayHaveChanged() can skip the reset while the same window stays
    // in front.
    m_lastKeyWindow = target;
    for (const QString &identifier :
         {TSMainMenuViewMenuIdentifier, TSMainMenuNavigateMenuIdentifier, TSMainMenuMergeMenuIdentifier})
        resetMenuWithIdentifier(identifier, target);
    // Comes after the resets, because a menu's visibility depends on the items it has just
    // received.
    updateMenuTitles();
}

// Exchanges the items of one menu: it fetches the new ones from the window's controller, takes out
// and releases the old ones, then inserts and validates the new. Without a window, or with a
// controller that supplies nothing, the new list is empty and the menu falls back to its own
// items. An identifier that takes no window items throws before anything has changed.
void TSMainMenu::resetMenuWithIdentifier(const QString &identifier, QWidget *window)
{
    QList<QAction *> *stored = itemsForResettableIdentifier(identifier);
    if (!stored)
        throw std::invalid_argument(
            (TSUnknownMenuException + QStringLiteral(": ") + UnknownMenuReasonFormat.arg(identifier)).toStdString());
    QObject *controller = windowControllerOf(window);
    TSDocument *document = nullptr;
    QList<QAction *> newItems;
    // A document window's items come from its document. Other controllers, such as that of the
    // welcome window, supply theirs through TSMenuUpdating.
    if (auto *mainWindowController = qobject_cast<TSMainWindowController *>(controller)) {
        document = mainWindowController->document();
        if (document)
            newItems = document->windows().itemsForMenuWithIdentifier(identifier);
    } else if (auto *supplier = dynamic_cast<TSMenuUpdating *>(controller)) {
        newItems = supplier->itemsForMenuWithIdentifier(identifier);
    }
    // Items without a parent are adopted here and deleted by releaseItems() at the next reset. A
    // supplier therefore either hands over new ones each time or gives them a parent of its own,
    // which keeps them alive.
    for (QAction *item : std::as_const(newItems)) {
        if (!item->parent())
            item->setParent(this);
    }
    if (identifier == TSMainMenuMergeMenuIdentifier) {
        const bool documentSuppliesItems = document && !newItems.isEmpty();
        // The supplied items and the placeholders take turns, so the Merge menu does not offer the
        // same commands twice.
        for (QAction *placeholder : std::as_const(m_placeholderMergeMenuItems))
            placeholder->setVisible(!documentSuppliesItems);
    }
    const QList<QAction *> oldItems = *stored;
    removeMenuItems(oldItems, identifier);
    releaseItems(oldItems, this);
    *stored = newItems;
    addMenuItems(newItems, identifier);
    // Validated at once and not just when the menu opens, since the items' shortcuts work without
    // opening it.
    validateItems(menuForIdentifier(identifier));
}

void TSMainMenu::removeMenuItems(const QList<QAction *> &items, const QString &identifier)
{
    QMenu *menu = menuForIdentifier(identifier);
    if (!menu)
        return;
    for (QAction *item : items)
        menu->removeAction(item);
    // The menu's own items keep their separators right without the window's.
    if (identifier == TSMainMenuViewMenuIdentifier)
        mergeMenuItems({}, menu);
    // The separator is there only while the window's items are in the menu. Clearing the pointer
    // keeps a later removal from touching the deleted object.
    if (identifier == TSMainMenuNavigateMenuIdentifier && m_navigateSeparator) {
        menu->removeAction(m_navigateSeparator);
        m_navigateSeparator->deleteLater();
        m_navigateSeparator = nullptr;
    }
}

// Each menu has its own place for the window's items: Navigate puts them ahead of its own, View
// sorts them in by tag, and Merge adds them at the end, after the placeholders.
void TSMainMenu::addMenuItems(const QList<QAction *> &items, const QString &identifier)
{
    QMenu *menu = menuForIdentifier(identifier);
    if (!menu)
        return;
    yieldKeysHeldByFixedItems(items);
    if (identifier == TSMainMenuNavigateMenuIdentifier) {
        const QList<QAction *> own = menu->actions();
        // Taken before anything is inserted, so that both the items and their separator land in
        // front of the menu's first own item, in that order. A null position makes Qt append
        // instead.
        QAction *before = own.isEmpty() ? nullptr : own.first();
        menu->insertActions(before, items);
        // The separator belongs to the window's items and leaves with them.
        m_navigateSeparator = new QAction(this);
        m_navigateSeparator->setSeparator(true);
        menu->insertAction(before, m_navigateSeparator);
        return;
    }
    if (identifier == TSMainMenuViewMenuIdentifier) {
        mergeMenuItems(items, menu);
        return;
    }
    menu->addActions(items);
}

// Two enabled items with the same key in one window make the shortcut ambiguous in Qt, and then
// neither is triggered. The window's item gives way: with the widget context its key no longer
// works across the window, while the item stays usable from the menu and the fixed item keeps the
// key.
void TSMainMenu::yieldKeysHeldByFixedItems(const QList<QAction *> &items) const
{
    QSet<QKeySequence> fixedKeys;
    for (QMenu *menu : menus()) {
        for (const QAction *item : menu->actions()) {
            // Leaves out the items being added and those that already gave up their key, since
            // neither holds it for the whole window. Empty shortcuts are left out too, or each
            // item without a key would count as a clash.
            if (!items.contains(item) && !item->shortcut().isEmpty() && item->shortcutContext() != Qt::WidgetShortcut)
                fixedKeys.insert(item->shortcut());
        }
    }
    for (QAction *item : items) {
        if (fixedKeys.contains(item->shortcut()))
            item->setShortcutContext(Qt::WidgetShortcut);
    }
}

// Takes the menu apart and puts it together again in tag order, with separators between groups of
// tags. The items of the previous window must be out of the menu by now, as removeMenuItems() sees
// to, because whatever is still in it counts as the menu's own. The own items are not sorted, so
// they have to be in tag order already.
void TSMainMenu::mergeMenuItems(const QList<QAction *> &items, QMenu *menu)
{
    QList<QAction *> own;
    for (QAction *item : menu->actions()) {
        menu->removeAction(item);
        if (!item->isSeparator())
            own.append(item);
        else if (item->parent() == menu)
            delete item;
    }
    QList<QAction *> added = items;
    // Stable, so items with equal tags keep the order in which the window supplied them.
    std::stable_sort(added.begin(), added.end(),
                     [](const QAction *a, const QAction *b) { return TSMenuItemTag(a) < TSMenuItemTag(b); });
    QList<QAction *> merged;
    qsizetype ownIndex = 0;
    qsizetype addedIndex = 0;
    while (ownIndex < own.size() && addedIndex < added.size()) {
        // With equal tags the menu's own item goes first, because the added one needs a strictly
        // smaller tag to pass it.
        if (TSMenuItemTag(added[addedIndex]) < TSMenuItemTag(own[ownIndex]))
            merged.append(added[addedIndex++]);
        else
            merged.append(own[ownIndex++]);
    }
    merged.append(own.mid(ownIndex));
    merged.append(added.mid(addedIndex));
    // A hundred tags make a group: 199 / 100 is 1 and 200 / 100 is 2, so a separator goes between
    // those two. The unsigned conversion turns -1 into a huge number and so keeps negative tags
    // out of group 0, where a signed -1 / 100 would put them.
    const auto group = [](const QAction *item) { return quint64(TSMenuItemTag(item)) / 100; };
    for (qsizetype index = 0; index < merged.size(); ++index) {
        QAction *item = merged[index];
        if (index > 0) {
            const QAction *previous = merged[index - 1];
            // A separator that the window supplied itself already divides the items, so no second
            // one is placed beside it.
            if (group(previous) != group(item) && !previous->isSeparator() && !item->isSeparator())
                menu->addSeparator();
        }
        menu->addAction(item);
    }
}

// Receives the triggers of all the menus. Items without an action name have their own connection
// and end here.
void TSMainMenu::sendAction(QAction *item)
{
    const QByteArray action = actionOf(item);
    if (action.isEmpty())
        return;
    // Forwarded actions belong to the window controller alone. Without a document window in front
    // nothing happens, and the responder chain is not tried in its place.
    if (TSMainWindowController::forwardedActions().contains(action)) {
        if (auto *controller = qobject_cast<TSMainWindowController *>(windowControllerOf(keyWindow())))
            controller->performActionSelector(action, item);
        return;
    }
    QObject *receiver = receiverForAction(action);
    if (!receiver)
        return;
    // The item goes along as the sender, so a receiver can read its tag or properties. A receiver
    // that does not take a sender, such as the copy() slot of a Qt text field, is called by name
    // without arguments.
    if (!performAction(receiver, action, item))
        QMetaObject::invokeMethod(receiver, action.constData(), Qt::DirectConnection);
}

// Covers the direct items only. The entry of a submenu has no action name and is passed over; its
// items are validated when the submenu opens.
void TSMainMenu::validateItems(QMenu *menu)
{
    for (QAction *item : menu->actions())
        validateItem(item);
    // Without tabs in front the tab keys stay with the focused view.
    if (menu == m_windowMenu.get()) {
        // Asks for the window group itself, since keyWindow() would give the selected tab and hide
        // whether there are tabs.
        const bool showsTabs = tabGroupInFront() != nullptr;
        m_showNextTabItem->setEnabled(showsTabs);
        m_showPreviousTabItem->setEnabled(showsTabs);
    }
}

void TSMainMenu::validateItem(QAction *item)
{
    const QByteArray action = actionOf(item);
    if (action.isEmpty())
        return;
    // Only the two side items have this property. They go back to a plain, visible item without
    // icon or menu first, and the validation below may then give them what the front comparison
    // supplies. This way nothing of a previous comparison remains when no receiver is found.
    if (const QVariant title = item->property(SideItemTitlePropertyName); title.isValid()) {
        item->setText(title.toString());
        item->setIcon(QIcon());
        item->setMenu(static_cast<QMenu *>(nullptr));
        item->setVisible(true);
    }
    if (TSMainWindowController::forwardedActions().contains(action)) {
        // The same window controller that sendAction() hands forwarded items to.
        auto *controller = qobject_cast<TSMainWindowController *>(windowControllerOf(keyWindow()));
        item->setEnabled(controller && controller->validateMenuItem(item));
        return;
    }
    QObject *receiver = receiverForAction(action);
    bool enabled = receiver != nullptr;
    // The receiver's answer replaces the default, which is enabled: a receiver that has the action
    // but no validateMenuItem() always gets it. The item is handed over too, so validation can
    // also change its title or check mark.
    if (enabled && answersMethod(receiver, "validateMenuItem(QAction*)"))
        QMetaObject::invokeMethod(receiver, "validateMenuItem", Qt::DirectConnection, Q_RETURN_ARG(bool, enabled),
                                  Q_ARG(QAction *, item));
    item->setEnabled(enabled);
}

void TSMainMenu::updateMenuTitles()
{
    // A menu with nothing to offer stays out of the menu bar.
    for (QMenu *menu : menus()) {
        // Disabled items count as long as they are visible, so the Merge menu stays in the bar
        // with nothing but its placeholders.
        const QList<QAction *> items = menu->actions();
        menu->menuAction()->setVisible(std::any_of(
            items.begin(), items.end(), [](const QAction *item) { return item->isVisible() && !item->isSeparator(); }));
    }
}

// Starts the tracking of the window in front. Further calls return at once, since each would add
// another set of connections and another event filter, and every change would be handled several
// times.
void TSMainMenu::followKeyWindow()
{
    if (m_followsKeyWindow)
        return;
    m_followsKeyWindow = true;
    // Queued: the application names its new active window only after it announces the focus change.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TSMainMenu::keyWindowMayHaveChanged,
            Qt::QueuedConnection);
    connect(qApp, &QApplication::focusChanged, this, &TSMainMenu::keyWindowMayHaveChanged, Qt::QueuedConnection);
    qApp->installEventFilter(new MainMenuShortcutValidation(this));
    // A window may already be in front, and no further signal would announce it.
    keyWindowMayHaveChanged();
}

// May run several times for one change, since focus signals and window events both lead here.
// Bars, watching and the reset each check whether their work is already done, so the repeats cost
// little.
void TSMainMenu::keyWindowMayHaveChanged()
{
    QWidget *active = QApplication::activeWindow();
    // Windows without a document whose controller brings its own items (the
    // welcome window) get the bar too; their popovers and dialogs, which
    // answer to the same controller, do not.
    const bool suppliesItems
        = documentWindowOf(active) == active && dynamic_cast<TSMenuUpdating *>(windowControllerOf(active));
    // Dialogs and other windows get no bar, but the code below still runs for them, so the menus
    // follow whatever window is in front.
    if (qobject_cast<TSMainWindow *>(active) || qobject_cast<TSMainWindowTabGroup *>(active) || suppliesItems) {
        installMenuBar(active);
        watchWindow(active);
        // Choosing another tab changes the window in front without another activation.
        if (auto *group = qobject_cast<TSMainWindowTabGroup *>(active)) {
            // Watches the tabs themselves, as a newly chosen tab is shown and the former one
            // hidden, and eventFilter() reacts to both.
            for (TSMainWindow *tab : group->windows())
                watchWindow(tab);
        }
    }
    // A window that became a tab shows the bar of its group.
    for (const QPointer<QMenuBar> &bar : std::as_const(m_menuBars)) {
        // The entry is null once the bar has been deleted with its window. Otherwise the parent
        // tells whether it is still a window of its own or has been placed inside another.
        if (bar)
            bar->setVisible(bar->parentWidget()->isWindow());
    }
    // With no key window the reset is cheap and drops the items of a window that went away.
    QWidget *key = keyWindow();
    if (key && key == m_lastKeyWindow)
        return;
    adjustMainMenuTo(nullptr);
}

// Gives the window its bar, or returns the one it already has, found by its object name among the
// direct children. Null without a window or without a layout, since the layout is what places the
// bar.
QMenuBar *TSMainMenu::installMenuBar(QWidget *window)
{
    if (!window || !window->layout())
        return nullptr;
    if (auto *existing = window->findChild<QMenuBar *>(MenuBarObjectName, Qt::FindDirectChildrenOnly))
        return existing;
    auto *bar = new QMenuBar(window);
    bar->setObjectName(MenuBarObjectName);
    // The bars share the same menus and do not own them. Hiding a menu's entry in
    // updateMenuTitles() therefore takes effect in every bar at once.
    for (QMenu *menu : menus())
        bar->addMenu(menu);
    window->layout()->setMenuBar(bar);
    m_menuBars.append(bar);
    return bar;
}

void TSMainMenu::watchWindow(QWidget *window)
{
    // Called again on each activation. The set keeps a window from getting a second connection to
    // its destroyed signal.
    if (m_watchedWindows.contains(window))
        return;
    m_watchedWindows.insert(window);
    window->installEventFilter(this);
    // The address is used only as a key here, as the window is already being destroyed. Removing
    // it matters because a later window may get the same address and would otherwise be taken for
    // watched.
    connect(window, &QObject::destroyed, this, [this, window] { m_watchedWindows.remove(window); });
}

bool TSMainMenu::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Show:
    case QEvent::Hide:
        // Only once the window system has settled which window is in front.
        QMetaObject::invokeMethod(this, &TSMainMenu::keyWindowMayHaveChanged, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    // The events are only observed, and the window handles them as usual.
    return QObject::eventFilter(watched, event);
}
