#pragma once

#include "TSFolderOutlineModel.h"
#include "TSFolderScopeDataController.h"
#include "TSFolderScopeRowData.h"
#include "TSFolderStagingGutterViewController.h"
#include "TSFolderViewController.h"
#include "TSLOutlineViewSyncScrollingController.h"
#include "TSLOutlineViewSyncScrollingControllerDelegate.h"
#include "TSViewController.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class TSFolderABView;
class TSPlaceholderViewController;

// The two outlines of a folder comparison with the staging gutter between
// them, over one shared model and one synchroniser. Side A leads: selection,
// navigation and expansion go through it and B and the gutter follow. A
// side that is missing shows a placeholder asking for a folder.
// Reloads are coalesced; after a reload of finished contents the folders are
// expanded as remembered (or all of them while searching, or the changed ones)
// and the selection is made again. Main thread only.
class TSFolderABViewController : public TSViewController, public TSLOutlineViewSyncScrollingControllerDelegate
{
    Q_OBJECT

public:
    static inline const QString AutomaticallyExpandChangesKey
        = QStringLiteral("TSFolderScopeAutomaticallyExpandChanges");
    static constexpr int ReloadDelayMilliseconds = 200;

    // What runs the coalesced reload: start() arms it anew (a pending run is
    // dropped) to call its function once after the delay. A QTimer on the main
    // thread unless a test hands in one it runs by hand.
    class ReloadTimer
    {
    public:
        virtual ~ReloadTimer() = default;
        virtual void start(int milliseconds, std::function<void()> fire) = 0;
        virtual void stop() = 0;
        virtual bool isActive() const = 0;
    };

    explicit TSFolderABViewController(QObject *parent = nullptr);
    ~TSFolderABViewController() override;

    TSFolderScopeDataController *dataSource() const { return m_dataSource; }
    void setDataSource(TSFolderScopeDataController *dataSource);
    TSFolderViewController *viewControllerA() const { return m_viewControllerA; }
    TSFolderViewController *viewControllerB() const { return m_viewControllerB; }
    TSFolderStagingGutterViewController *stagingGutterViewController() const { return m_gutter; }
    // Stand in a missing side's place ("Drag Folder(s) Here").
    TSPlaceholderViewController *placeholderViewControllerA() const;
    TSPlaceholderViewController *placeholderViewControllerB() const;
    TSFolderOutlineModel &outlineModel() { return m_model; }

    // 0 only side B, 1 only side A, 2 both; a missing side shows its placeholder.
    // Both sides keep their vertical scroll bars in every mode: Qt's take
    // room, so one side without would lay its columns out wider.
    void setPresentationMode(int mode);
    // One reload 0.2 s after the last request.
    void reloadData();
    void reloadDataNow();
    bool hasPendingReload() const { return m_reloadTimer->isActive(); }
    void setReloadTimer(std::unique_ptr<ReloadTimer> timer);
    // Refreshes the rows' staging in the gutter.
    void reloadDataForRowItems(const TSFolderScopeRowData::Rows &rows);
    void setEnabled(bool enabled);
    void makeTableViewFirstResponder();
    TSFolderScopeRowData::Rows selectedRowItems();

    Q_INVOKABLE void navigateSelectPreviousAction(QObject *sender);
    Q_INVOKABLE void navigateSelectNextAction(QObject *sender);
    Q_INVOKABLE void navigateAlternateSelectPreviousAction(QObject *sender) { navigateSelectPreviousAction(sender); }
    Q_INVOKABLE void navigateAlternateSelectNextAction(QObject *sender) { navigateSelectNextAction(sender); }
    // Previous and Next Item, enabled while there is such a change; everything else disabled.
    bool validateUserInterfaceItem(QAction *item);

    // TSLOutlineViewSyncScrollingControllerDelegate
    void outlineViewSyncScrollingControllerDidExpandRowItem(const QModelIndex &rowItem) override;
    void outlineViewSyncScrollingControllerDidCollapseRowItem(const QModelIndex &rowItem) override;

    void removeObservations() override;

signals:
    void selectedRowItemsChanged();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void rememberExpansion(const QModelIndex &rowItem);
    void applyPresentationMode();

    QPointer<TSFolderScopeDataController> m_dataSource;
    TSFolderOutlineModel m_model;
    TSLOutlineViewSyncScrollingController m_syncController;
    QPointer<TSFolderViewController> m_viewControllerA;
    QPointer<TSFolderViewController> m_viewControllerB;
    QPointer<TSFolderStagingGutterViewController> m_gutter;
    QPointer<TSFolderABView> m_abView;
    QPointer<TSPlaceholderViewController> m_placeholderViewControllerA;
    QPointer<TSPlaceholderViewController> m_placeholderViewControllerB;
    TSFolderScopeRowData::Rows m_cachedSelectedRowItems;
    int m_presentationMode = 2;
    std::unique_ptr<ReloadTimer> m_reloadTimer;
};
