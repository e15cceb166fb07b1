#pragma once

#include "TSChangesetItem.h"
#include "TSChangesetItemStepping.h"
#include "TSDocumentViewController.h"
#include "TSLChangesetTabViewItem.h"
#include "TSScopeLoadingViewControllerDelegate.h"
#include "TSWindowStateChange.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <memory>

class QSplitter;
class QStackedWidget;
class TSChangesetComparisonTabs;
class TSChangesetDocument;
class TSChangesetItemArrayController;
class TSChangesetItemNavigator;
class TSChangesetSidebarContainerViewController;
class TSChangesetSidebarModeControl;
class TSChangesetToolbarPopovers;
class TSChangesetWindowMenus;
class TSLChangesetCommitDetailPresenter;
class TSLChangesetCommitHistoryPresenter;
class TSLChangesetCommitSummaryPresenter;
class TSLChangesetSidebarCommitHistoryViewController;
class TSLChangesetTabViewController;
class TSWorkingCopyChangesetSource;

// The content of a changeset document's window: a splitter with the file
// sidebar (or its commit history page) on the leading side and the
// comparison tabs beside it. Follows the document's item array controller:
// its selection becomes the shown tab and its items decide whether the
// sidebar shows. Switches the sidebar between the file list, the folder
// outline and the commit history, and answers the window's menu and toolbar
// actions. The tabs, the stepping from file to file, the commit history, its
// details and summary, the toolbar's sidebar-mode group and popovers, and the
// menu items are the jobs of classes it owns. Made by the changeset document,
// which owns it; main thread only.
class TSChangesetDocumentViewController : public TSDocumentViewController,
                                          public TSChangesetItemStepping,
                                          public TSScopeLoadingViewControllerDelegate,
                                          public TSWindowStateChange
{
    Q_OBJECT

public:
    static inline const QString SplitViewAutosaveName = QStringLiteral("ChangesetSplitView");
    static inline const QString SplitViewFramesKey = QStringLiteral("NSSplitView Subview Frames ChangesetSplitView");
    static inline const QString TSReaderViewUserDefaultsKey = QStringLiteral("TSReaderViewUserDefaultsKey");
    static constexpr int MinimumSidebarWidth = 260;
    static constexpr int MaximumSidebarWidth = 600;
    static constexpr int DefaultSidebarWidth = 280;

    static inline const QString TSChangesetToolbarCommitHistoryItemIdentifier
        = QStringLiteral("TSChangesetToolbarCommitHistoryItemIdentifier");
    static inline const QString TSChangesetToolbarFileModeSubitemIdentifier
        = QStringLiteral("TSChangesetToolbarFileModeSubitemIdentifier");
    static inline const QString TSChangesetToolbarCommitHistorySubitemIdentifier
        = QStringLiteral("TSChangesetToolbarCommitHistorySubitemIdentifier");
    static inline const QString TSChangesetToolbarSummarizeItemIdentifier
        = QStringLiteral("TSChangesetToolbarSummarizeItemIdentifier");
    // The View menu's tags: they place the items among the menu's own.
    enum ViewMenuTag : int {
        ShowFileListTag = 100,
        ShowFileOutlineTag = 101,
        ShowCommitHistoryTag = 102,
        CommitHistoryComparisonTag = 103,
        RefreshWorkingCopyTag = 190,
        QuickLookTag = 380,
    };
    // The sidebar's choices as the user sees them: never stored, derived from
    // the sidebar mode and the file sidebar's view mode.
    enum SidebarControlMode : int { FileListControlMode = 0, FileOutlineControlMode = 1, CommitHistoryControlMode = 2 };
    // Which sidebar shows: the files or the commit history.
    enum SidebarMode : quint64 { FilesSidebarMode = 0, CommitHistorySidebarMode = 1 };

    static TSChangesetDocumentViewController *newViewController();
    explicit TSChangesetDocumentViewController(QObject *parent = nullptr);
    ~TSChangesetDocumentViewController() override;

    TSChangesetDocument *changesetDocument() const;
    TSChangesetItemArrayController *changesetArrayController() const { return m_changesetArrayController; }
    // The document's item array controller; observed from now on (the initial pass runs at once).
    void setRepresentedObject(TSChangesetItemArrayController *arrayController);
    void setChangesetArrayController(TSChangesetItemArrayController *arrayController);
    void removeObservations() override;

    TSLChangesetTabViewController *tabViewController() const;
    TSChangesetSidebarContainerViewController *sidebarViewController() const;
    // How the file sidebar shows the files: 0 a flat list, 1 a folder
    // outline; read from the settings when the view loads, never written back.
    qint64 sidebarViewMode() const { return m_sidebarViewMode; }
    void setSidebarViewMode(qint64 mode);
    QSplitter *splitView() const { return m_splitView; }
    // The comparison tabs beside the sidebar, one per changeset item.
    TSChangesetComparisonTabs &comparisonTabs() const { return *m_comparisonTabs; }

    // Sidebar visibility.
    bool isSidebarDefaultVisible() const { return m_sidebarDefaultVisible; }
    void setSidebarDefaultVisible(bool visible);
    bool isSidebarCollapsed() const;
    bool needsDefaultSidebarWidth() const { return m_needsDefaultSidebarWidth; }
    void applyDefaultSidebarWidthIfNeeded();

    // Tabs.
    void tabViewControllerDidSelectTabItem(const TSLChangesetTabViewItem::Pointer &item);

    // Stepping between files.
    bool canAdvanceToAdjacentChangesetItemForward(bool forward, bool wrapAround) override;
    bool advanceToAdjacentChangesetItemForward(bool forward, bool wrapAround, qint64 boundaryChangeSelection) override;

    // The sidebar's modes and the one switch behind every sidebar command:
    // asking for the mode shown again collapses the sidebar when toggling is allowed.
    quint64 sidebarMode() const { return m_sidebarMode; }
    SidebarControlMode activeControlMode() const;
    void setSidebarControlMode(SidebarControlMode mode, QObject *sender, bool allowToggleWhenAlreadySelected);
    // Shows the files or the commit history; the history only when it can show.
    void setSidebarMode(quint64 mode);
    void setSidebarCollapsed(bool collapsed);
    // The sidebar, the toolbar's group and the window's chrome catch up on the next turn.
    void fileListDidChange();

    // Commit history: its loads and the sidebar page or popover that shows them.
    TSLChangesetCommitHistoryPresenter &commitHistory() const { return *m_commitHistory; }
    TSLChangesetSidebarCommitHistoryViewController *commitHistorySidebar() const;
    std::shared_ptr<TSWorkingCopyChangesetSource> liveWorkingCopySource() const;

    // Toolbar.
    QStringList toolbarLeadingItemIdentifiers(QToolBar *toolbar) const override;
    QStringList toolbarCenterItemIdentifiers(QToolBar *toolbar) const override;
    QStringList toolbarTrailingItemIdentifiers(QToolBar *toolbar) const override;
    QAction *toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier) override;
    Q_INVOKABLE bool validateToolbarItem(QAction *item);
    // The sidebar-mode group in the window's toolbar.
    TSChangesetSidebarModeControl &sidebarModeControl() const { return *m_sidebarModeControl; }

    // Menus and their actions.
    Q_INVOKABLE bool validateMenuItem(QAction *item);
    Q_INVOKABLE void toggleFileList(QObject *sender);
    Q_INVOKABLE void toggleFileOutline(QObject *sender);
    Q_INVOKABLE void toggleCommitHistory(QObject *sender);
    Q_INVOKABLE void sidebarViewModeAction(QObject *sender);
    Q_INVOKABLE void toggleFileModeToolbarPrimary(QObject *sender);
    Q_INVOKABLE void commitHistoryComparisonModeAction(QObject *sender);
    Q_INVOKABLE void filterInNavigator(QObject *sender);
    // The comparison-mode submenu's item: validated, never sent.
    Q_INVOKABLE void validateCommitHistoryComparisonModeSubmenu(QObject *) { }
    Q_INVOKABLE void toggleCommitSummary(QObject *sender);
    Q_INVOKABLE void refreshWorkingCopy(QObject *sender);
    Q_INVOKABLE void quickLookSelection(QObject *sender);
    Q_INVOKABLE void openInNewComparison(QObject *sender);
    Q_INVOKABLE void openFileHistory(QObject *sender);
    Q_INVOKABLE void revealCurrentVersion(QObject *sender);

    // The popovers opened from the toolbar.
    TSChangesetToolbarPopovers &toolbarPopovers() const { return *m_toolbarPopovers; }

    // Commit details: one at a time, whichever path shows them.
    TSLChangesetCommitDetailPresenter &commitDetails() const { return *m_commitDetails; }
    // The summary of the commits of every current history result.
    TSLChangesetCommitSummaryPresenter &commitSummary() const { return *m_commitSummary; }

    // Whether the window's creation allows the changeset sidebar.
    bool allowsChangesetSidebar() const;
    // What takes the keyboard in the sidebar shown; none while it is collapsed.
    QWidget *sidebarFirstResponder() const;

    // TSDocumentViewController
    TSScopeViewControlling *activeScopeViewController() const override;
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) override;
    QWidget *initialFirstResponder() override;
    void setDidBecomeReady(bool ready) override;
    bool showsFileInfoButton() const override;
    bool showsPixelInspectorButton() const override;

    // A file deleted on disk stays in its changeset tab.
    bool scopeLoadingViewControllerShouldRemoveDeletedResource(TSScopeLoadingViewController &,
                                                               const std::shared_ptr<TSResource> &) override
    {
        return false;
    }

    // TSWindowStateChange: the content draws the same either way.
    void updateAppearanceForWindow(QWidget *, bool) override { }

signals:
    void activeScopeViewControllerChanged();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void liveChangesetOptionsDidChange();
    bool forwardToFileSidebar(const char *action, QObject *sender);
    void changesetArrangedObjectsDidChange();
    void changesetSelectionDidChange();
    void readerModeDidChange();
    bool readerMode() const;
    bool shouldMarkReady(QKViewController *controller) const;

    QPointer<TSChangesetItemArrayController> m_changesetArrayController;
    QList<QMetaObject::Connection> m_arrayControllerConnections;
    QSplitter *m_splitView = nullptr;
    QStackedWidget *m_sidebarSwitcher = nullptr;
    QPointer<TSChangesetSidebarContainerViewController> m_sidebarViewController;
    QPointer<TSLChangesetTabViewController> m_tabViewController;
    TSChangesetComparisonTabs *m_comparisonTabs = nullptr;
    bool m_sidebarDefaultVisible = false;
    qint64 m_sidebarViewMode = 0;
    bool m_needsDefaultSidebarWidth = false;
    quint64 m_sidebarMode = FilesSidebarMode;
    TSLChangesetCommitHistoryPresenter *m_commitHistory = nullptr;
    TSChangesetSidebarModeControl *m_sidebarModeControl = nullptr;
    TSChangesetToolbarPopovers *m_toolbarPopovers = nullptr;
    TSChangesetWindowMenus *m_menus = nullptr;
    std::unique_ptr<TSChangesetItemNavigator> m_itemNavigator;
    QPointer<TSLChangesetSidebarCommitHistoryViewController> m_commitHistorySidebar;
    TSLChangesetCommitDetailPresenter *m_commitDetails = nullptr;
    TSLChangesetCommitSummaryPresenter *m_commitSummary = nullptr;
};
