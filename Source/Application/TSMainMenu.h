#pragma once

#include "TSMainMenuIdentifiers.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The application's one main menu: File, Edit, View, Navigate, Merge, Window
// and Help with their fixed commands, shared by the menu bars of all document
// windows (each top-level document window shows the same menus). The View,
// Navigate and Merge menus also carry the items of the window in front; a
// reset takes out the previous window's items and puts in the ones the
// window's document (or a window controller that supplies items) returns for
// the menu's identifier: Navigate items at the top with one separator below
// them, View items merged among the menu's own by tag with separators between
// hundreds, Merge items appended while the menu's own placeholder items hide.
// Items without a target go to the key window's controller, which hands them
// to the first sub-controller that implements their action. Owns its menus
// and the window items it holds. Main thread only.
class TSMainMenu : public QObject
{
    Q_OBJECT

public:
    static inline const QString TSUnknownMenuException = QStringLiteral("TSUnknownMenuException");
    static inline const QString UnknownMenuReasonFormat
        = QStringLiteral("Unknown menu identifier passed to resetMenuWithIdentifier: %1");
    // The object name of the menu bars the main menu puts into document windows.
    static inline const QString MenuBarObjectName = QStringLiteral("TSMainMenuBar");

    // What the fixed commands without an action of their own do; each is
    // given by the application's delegate. The other fixed items carry their
    // action's name and go along the chain of the window in front (its
    // focused widget first), then to the application's delegate and the
    // document controller; an item is enabled when a receiver answers its
    // action and, where the receiver validates, says yes.
    struct Commands
    {
        std::function<void()> showSettings;
        std::function<void()> showIntegrationWindow;
        std::function<void()> quit;
    };

    explicit TSMainMenu(Commands commands, QObject *parent = nullptr);
    ~TSMainMenu() override;

    QMenu *fileMenu() const { return m_fileMenu.get(); }
    QMenu *editMenu() const { return m_editMenu.get(); }
    QMenu *viewMenu() const { return m_viewMenu.get(); }
    QMenu *navigateMenu() const { return m_navigateMenu.get(); }
    QMenu *mergeMenu() const { return m_mergeMenu.get(); }
    QMenu *windowMenu() const { return m_windowMenu.get(); }
    QMenu *helpMenu() const { return m_helpMenu.get(); }
    // In menu-bar order.
    QList<QMenu *> menus() const;
    QAction *wrapAroundItem() const { return m_wrapAroundItem; }

    // The menu of one of the six identifiers; none for any other string.
    QMenu *menuForIdentifier(const QString &identifier) const;

    // Resets the View, then the Navigate, then the Merge menu for the window
    // (a document window, any widget inside one, or a tab group), or for the
    // key window when there is none. Nothing happens for a window that is
    // not in front while another window is key.
    void adjustMainMenuTo(QWidget *window);
    // Throws std::invalid_argument (TSUnknownMenuException) for an identifier
    // other than the View, Navigate and Merge ones; nothing changes then.
    void resetMenuWithIdentifier(const QString &identifier, QWidget *window);

    // The window items each menu holds now (owned by the main menu).
    QList<QAction *> viewMenuItems() const { return m_viewMenuItems; }
    QList<QAction *> navigateMenuItems() const { return m_navigateMenuItems; }
    QList<QAction *> mergeMenuItems() const { return m_mergeMenuItems; }
    // The Merge menu's own items, shown while no document supplies merge items.
    QList<QAction *> placeholderMergeMenuItems() const { return m_placeholderMergeMenuItems; }

    // Puts the items into the identified menu (Navigate: at the top with a
    // separator below; View: merged by tag; others: appended) or takes them out.
    void addMenuItems(const QList<QAction *> &items, const QString &identifier);
    void removeMenuItems(const QList<QAction *> &items, const QString &identifier);
    // Orders the menu's own items and the new ones by tag, the menu's own
    // first on equal tags, with a fresh separator wherever the hundreds change.
    static void mergeMenuItems(const QList<QAction *> &items, QMenu *menu);

    // From now on the menu follows the key window: document windows get a
    // menu bar with these menus when they first become key, and the window
    // items are reset whenever another window comes in front or the key window closes.
    void followKeyWindow();
    // A menu bar with the main menu's menus in the top-level window's layout,
    // made once per window; none for a window without a layout.
    QMenuBar *installMenuBar(QWidget *window);

    // Sends a nil-targeted item's action to the key window's controller.
    static void sendAction(QAction *item);

    // Run once when launch completes: gives the wrap-around item its image.
    void configureMainMenuItems();
    // Adds "Learn about a new Tessellarium…" to the Help menu; choosing it runs the command.
    static inline const QString UpdateInfoMenuItemTitle = QStringLiteral("Learn about a new Tessellarium\u2026");
    void enableUpdateInfoMenuItem(std::function<void()> showUpdateInformation);

    // The document window in front (the selected tab of the active group),
    // else the active top-level window; none without one.
    static QWidget *keyWindow();
    // The object that would receive the item's action now, or none.
    static QObject *receiverForAction(const QByteArray &action);
    // Enables the items of the menu as their receivers say now.
    void validateItems(QMenu *menu);
    // Enables one item (of a menu or not) as the receiver that the menus
    // find for its action in the window in front says now.
    static void validateItem(QAction *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFixedItems();
    void buildFileItems();
    void buildEditItems();
    void buildFileHistoryItems();
    void buildHelpItems();
    // The View menu's Develop submenu: the text comparison settings.
    void buildDevelopItems();
    QMenu *addValidatedSubmenu(QMenu *menu, const QString &title);
    // Hears the window's activation, hiding and showing from now on.
    void watchWindow(QWidget *window);
    // Shows in the menu bar only the menus that hold a visible item.
    void updateMenuTitles();
    // The Window menu's list of the document windows and tabs shown, the one in front ticked.
    void updateWindowListItems();
    void keyWindowMayHaveChanged();
    QList<QAction *> *itemsForResettableIdentifier(const QString &identifier);
    // A window item with the key of an item already in the menus (the File
    // menu's Merge from Comparison and a comparison's New Merge from
    // Comparison) shows the key but leaves it to that item: two items
    // answering one key in a window would make the key do nothing.
    void yieldKeysHeldByFixedItems(const QList<QAction *> &items) const;

    Commands m_commands;
    std::unique_ptr<QMenu> m_fileMenu;
    std::unique_ptr<QMenu> m_editMenu;
    std::unique_ptr<QMenu> m_viewMenu;
    std::unique_ptr<QMenu> m_navigateMenu;
    std::unique_ptr<QMenu> m_mergeMenu;
    std::unique_ptr<QMenu> m_windowMenu;
    std::unique_ptr<QMenu> m_helpMenu;
    QAction *m_wrapAroundItem = nullptr;
    QAction *m_showNextTabItem = nullptr;
    QAction *m_showPreviousTabItem = nullptr;
    QAction *m_windowListSeparator = nullptr;
    QList<QAction *> m_windowListItems;
    QPointer<QAction> m_navigateSeparator;
    QList<QAction *> m_placeholderMergeMenuItems;
    QList<QAction *> m_viewMenuItems;
    QList<QAction *> m_navigateMenuItems;
    QList<QAction *> m_mergeMenuItems;
    QList<QPointer<QMenuBar>> m_menuBars;
    QPointer<QWidget> m_lastKeyWindow;
    QSet<QWidget *> m_watchedWindows;
    bool m_followsKeyWindow = false;
};
