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
#include <QVariantMap>

class QSplitter;
class QStackedWidget;
class QTimer;
class TSChangesetDocument;
class TSChangesetItemArrayController;
class TSChangesetSidebarContainerViewController;
class TSLChangesetTabViewController;

// The content of a changeset document's window: a splitter with the file
// sidebar on the leading side and one comparison tab per changeset item
// beside it. Follows the document's item array controller: its selection
// becomes the shown tab (made on demand, kept hidden while its item stays
// listed, placeholders and image comparisons dropped when left), its items
// decide whether the sidebar shows, and the neighbours of the selection are
// made ahead 0.2 s after the last selection change. Carries view settings
// from tab to tab in one state dictionary, and steps the scopes from file to
// file. Made by the changeset document, which owns it; main thread only.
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
    static inline const QString SkipsUnsupportedItemsKey = QStringLiteral("TSCrossFileNavigateSkipsUnsupportedItemsUserDefaultsKey");
    static constexpr int MinimumSidebarWidth = 260;
    static constexpr int MaximumSidebarWidth = 600;
    static constexpr int DefaultSidebarWidth = 280;
    static constexpr int PrewarmDelayMilliseconds = 200;
    static constexpr int PrewarmPositionLimit = 16;
    static constexpr int PrewarmItemLimit = 2;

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
    QVariantMap &stateDataForComparisons() { return m_stateDataForComparisons; }
    static QString stateKeyForChangesetItem(const TSChangesetItem *item);

    // Sidebar visibility.
    bool isSidebarDefaultVisible() const { return m_sidebarDefaultVisible; }
    void setSidebarDefaultVisible(bool visible);
    bool isSidebarCollapsed() const;
    bool needsDefaultSidebarWidth() const { return m_needsDefaultSidebarWidth; }
    void applyDefaultSidebarWidthIfNeeded();

    // Tabs.
    bool isChangesetItemSupported(const TSChangesetItem::Pointer &item) const;
    bool shouldPrewarmChangesetItem(const TSChangesetItem::Pointer &item) const;
    TSLChangesetTabViewItem::Pointer makeTabItemForChangesetItem(const TSChangesetItem::Pointer &item);
    TSLChangesetTabViewItem::Pointer makeTabItemForEmptyPlaceholder();
    void makeTabSelectionForChangesetArrayControllerSelection();
    void tabViewControllerDidSelectTabItem(const TSLChangesetTabViewItem::Pointer &item);
    QTimer *adjacentTabPrewarmTimer() const { return m_adjacentTabPrewarmTimer; }
    void scheduleAdjacentTabPrewarm();
    void scheduleAdjacentTabPrewarmIfIdle();
    void prewarmAdjacentTabsNow();

    // Stepping between files.
    QList<TSChangesetItem::Pointer> navigableChangesetItems() const;
    bool canAdvanceToAdjacentChangesetItemForward(bool forward, bool wrapAround) override;
    bool advanceToAdjacentChangesetItemForward(bool forward, bool wrapAround, qint64 boundaryChangeSelection) override;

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
    void updateAppearanceForWindow(QWidget *, bool) override {}

signals:
    void activeScopeViewControllerChanged();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void changesetArrangedObjectsDidChange();
    void changesetSelectionDidChange();
    void readerModeDidChange();
    void fileListDidChange();
    bool readerMode() const;
    bool allowsChangesetSidebar() const;
    void setSidebarCollapsed(bool collapsed);
    void removeTab(const TSLChangesetTabViewItem::Pointer &tab);
    void applyBoundaryChangeSelection(const TSLChangesetTabViewItem::Pointer &tab, qint64 boundaryChangeSelection);
    qsizetype adjacentIndex(const QList<TSChangesetItem::Pointer> &items, const TSChangesetItem::Pointer &current, bool forward,
                            bool wrapAround) const;
    TSChangesetItem::Pointer currentChangesetItem() const;
    bool shouldMarkReady(QKViewController *controller) const;

    QPointer<TSChangesetItemArrayController> m_changesetArrayController;
    QList<QMetaObject::Connection> m_arrayControllerConnections;
    QSplitter *m_splitView = nullptr;
    QStackedWidget *m_sidebarSwitcher = nullptr;
    QPointer<TSChangesetSidebarContainerViewController> m_sidebarViewController;
    QPointer<TSLChangesetTabViewController> m_tabViewController;
    QTimer *m_adjacentTabPrewarmTimer = nullptr;
    QVariantMap m_stateDataForComparisons;
    bool m_sidebarDefaultVisible = false;
    qint64 m_sidebarViewMode = 0;
    bool m_needsDefaultSidebarWidth = false;
};
