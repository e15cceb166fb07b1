#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class TSChangesetDocumentViewController;

// The items a changeset window adds to the Navigate and View menus, and
// their validation: titles that say what choosing them again would do, and
// enabled states from the window's sidebar, commit history and summary.
// Made and owned by the window's content controller; main thread only.
class TSChangesetWindowMenus : public QObject
{
    Q_OBJECT

public:
    explicit TSChangesetWindowMenus(TSChangesetDocumentViewController &window);

    // New items, the caller's to own.
    QList<QAction *> navigateMenuItems();
    QList<QAction *> viewMenuItems();
    bool validateMenuItem(QAction *item);

private:
    QMenu *newCommitHistoryComparisonMenu();
    // The menu owns its items and enables each as it opens.
    void adoptItemsValidatedWhenShown(QMenu *menu);
    bool fileSidebarValidates(QAction *item) const;

    TSChangesetDocumentViewController &m_window;
};
