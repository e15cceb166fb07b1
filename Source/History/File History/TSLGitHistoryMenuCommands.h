#pragma once

#include "TSLGitHistoryTableEntry.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <memory>

class QAction;
class QMenu;
class TSLGitHistoryViewController;

// The file history panel's commands: an entry's context menu, and the
// history commands of the main menu and the table's keys, which act on the
// context menu's entry, the selected row's, or the versions in A and B;
// validates their menu items. Owned by its panel; main thread only.
class TSLGitHistoryMenuCommands : public QObject
{
    Q_OBJECT

public:
    using EntryPointer = std::shared_ptr<TSLGitHistoryTableEntry>;

    static inline const QString NewWindowSuffix = QStringLiteral(" in New Window");

    explicit TSLGitHistoryMenuCommands(TSLGitHistoryViewController &panel);

    QMenu *contextMenuForEntry(const EntryPointer &entry);
    // Selects the entry's row and shows its context menu at the pointer.
    void popUpContextMenuForEntry(const EntryPointer &entry);
    bool isShowingContextMenu() const { return !m_currentContextMenu.isNull(); }
    // The changeset of the revisions in the working copy; nothing without a URL or a revision.
    void changesetWithURL(const QUrl &url, const QStringList &revisions, bool inNewWindow);
    // Enables and titles a forwarded history command; its action is the item's "action" property.
    Q_INVOKABLE bool validateMenuItem(QAction *item);

public slots:
    // The sender is a menu item carrying an entry, or null for the selected row's entry.
    void showInA(QObject *sender);
    void showInB(QObject *sender);
    void compareWithPrevious(QObject *sender);
    // "Next" is the newer entry, the row above.
    void historySelectNextAB(QObject *sender);
    void historySelectPreviousAB(QObject *sender);
    void historySelectNextA(QObject *sender);
    void historySelectPreviousA(QObject *sender);
    void historySelectNextB(QObject *sender);
    void historySelectPreviousB(QObject *sender);
    void historyCompareWithPreviousVersion(QObject *sender);
    void commitDetails(QObject *sender);
    void commitDetailsA(QObject *sender);
    void commitDetailsB(QObject *sender);
    void openChangeset(QObject *sender);
    void openChangesetA(QObject *sender);
    void openChangesetB(QObject *sender);
    void openChangesetAB(QObject *sender);
    void filterCommits(QObject *sender);
    void selectBranch(QObject *sender);
    void dismissDetailPopover(QObject *sender);

private:
    EntryPointer entryOfSender(QObject *sender) const;
    void stepSelection(int newRowA, int newRowB, int scrollRow);
    void openChangesetOfEntry(const EntryPointer &entry);

    TSLGitHistoryViewController &m_panel;
    QPointer<QMenu> m_currentContextMenu;
    EntryPointer m_contextMenuEntry;
};
