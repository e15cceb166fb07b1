#pragma once

#include "TSComparisonAccessoryDecision.h"
#include "TSInspectingScopeLoadingViewController.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class TSComparisonAccessoryPanel;
class TSLComparisonContainerView;
class TSFile;
class TSLGitHistoryViewController;
class TSScopePluginDescriptor;

// Hosts one comparison between a document's view and the scope that shows
// it: picks and swaps the scope (through its base), places the scope's view
// in the comparison container with the path bar, the shelf and the
// inspector sidebar around it, decides when each panel shows (file count,
// origin, shelf preference, reader mode, readiness), passes the scope's
// unresolved-conflict count on to the panels and to a merge document's view,
// and validates the comparison's menu and toolbar items. Panels are set by
// whoever provides them; a missing panel is an empty slot. Owned by its
// document view as a child view controller; main thread only.
class TSComparisonViewController : public TSInspectingScopeLoadingViewController
{
    Q_OBJECT

public:
    static inline const QString TSToolbarFileShelfItemIdentifier = QStringLiteral("TSToolbarFileShelfItemIdentifier");
    static inline const QString TSToolbarFileHistoryItemIdentifier
        = QStringLiteral("TSToolbarFileHistoryItemIdentifier");
    static inline const QString TSToolbarInspectorGroupIdentifier = QStringLiteral("TSToolbarInspectorGroupIdentifier");
    static inline const QString TSChangesetToggleSidebarItemIdentifier
        = QStringLiteral("TSChangesetToggleSidebarItemIdentifier");
    static inline const QString ShowFileShelfTitle = QStringLiteral("Show File Shelf");
    static inline const QString HideFileShelfTitle = QStringLiteral("Hide File Shelf");
    static inline const QString ShowContextShelfTitle = QStringLiteral("Show Context Shelf");
    static inline const QString HideContextShelfTitle = QStringLiteral("Hide Context Shelf");
    static inline const QString ShowFileHistoryTitle = QStringLiteral("Show File History");
    static inline const QString HideFileHistoryTitle = QStringLiteral("Hide File History");
    static inline const QString FileShelfLabel = QStringLiteral("File Shelf");
    static inline const QString FileShelfToolTip = QStringLiteral("Toggle File Shelf");
    static inline const QString MergeShelfLabel = QStringLiteral("Merge Shelf");
    static inline const QString MergeShelfToolTip = QStringLiteral("Toggle Merge Shelf");
    static inline const QString FileShelfSymbolName = QStringLiteral("rectangle.topthird.inset");
    static inline const QString ContextShelfDescription = QStringLiteral("Context Shelf");
    // The origin of a resource handed over by a debugger.
    static constexpr int DebuggerOrigin = 22;
    static constexpr int MinimumContentWidth = 640;
    static constexpr int MinimumContentHeight = 450;

    static TSComparisonViewController *
    newViewControllerWithDocumentViewController(TSDocumentViewController *documentViewController);
    explicit TSComparisonViewController(TSDocumentViewController *documentViewController, QObject *parent = nullptr);
    ~TSComparisonViewController() override;

    void removeObservations() override;

    TSLComparisonContainerView *containerView() const { return m_containerView; }
    bool isVerticalComparison() const { return m_verticalComparison; }
    void setVerticalComparison(bool vertical) { m_verticalComparison = vertical; }
    void setDidBecomeReady(bool ready) override;

    // Panels: a controller that implements TSComparisonAccessoryPanel; null leaves the slot empty.
    QKViewController *pathBarViewController() const { return m_pathBarViewController; }
    void setPathBarViewController(QKViewController *controller);
    bool hasFileShelf() const { return m_hasFileShelf; }
    // Turning the shelf off drops its controller and empties the shelf slot.
    void setHasFileShelf(bool hasFileShelf);
    QKViewController *fileShelfViewController() const { return m_fileShelfViewController; }
    void setFileShelfViewController(QKViewController *controller);
    QKViewController *mergeShelfViewController() const { return m_mergeShelfViewController; }
    void setMergeShelfViewController(QKViewController *controller);
    // A merge shelf exists for a merge whose Git merge information says a merge is in progress.
    bool hasMergeShelf() const { return m_mergeShelfViewController != nullptr; }

    int fileShelfState() const { return m_fileShelfState; }
    int mergeShelfState() const { return m_mergeShelfState; }
    int pathBarState() const { return m_pathBarState; }

    void showFileShelfWithAnimation(bool animated);
    void hideFileShelfWithAnimation(bool animated);
    void showMergeShelfWithAnimation(bool animated);
    void hideMergeShelfWithAnimation(bool animated);
    // The state of the comparison that the accessory pass decides from.
    TSComparisonAccessoryDecision::Inputs accessoryInputs(bool initial) const;
    void updateAccessoryViewStatesWithInitial(bool initial);
    void updateMergeShelf();
    // The path bar of the comparison's files, when no other was given before the view loaded.
    void makePathBarViewController();

    // The file history of a file in a Git working copy, in the inspector
    // sidebar; not for merges, changesets and folder comparisons.
    bool canShowFileHistory() const;
    // Whether the menu and toolbar offer it (a file lies in a repository).
    bool shouldEnableFileHistory() const;
    // The preference is on and the selected files agree on one repository.
    bool shouldShowFileHistory() const;
    TSLGitHistoryViewController *fileHistoryViewController() const;
    // A null name starts the history at HEAD.
    void makeAndInstallHistoryViewControllerWithRefName(const QString &referenceName);
    void showHistoryForFirstFile();
    void showHistoryForFile(const std::shared_ptr<TSFile> &file);
    void showFileHistoryWithAnimation(bool animated);
    void hideFileHistoryWithAnimation(bool animated, std::function<void()> completionHandler = {});
    Q_INVOKABLE void toggleFileHistory(QObject *sender);
    // The history commands, forwarded to the panel.
    Q_INVOKABLE void historyCompareWithPreviousVersion(QObject *sender);
    Q_INVOKABLE void historySelectNextAB(QObject *sender);
    Q_INVOKABLE void historySelectPreviousAB(QObject *sender);
    Q_INVOKABLE void historySelectNextA(QObject *sender);
    Q_INVOKABLE void historySelectPreviousA(QObject *sender);
    Q_INVOKABLE void historySelectNextB(QObject *sender);
    Q_INVOKABLE void historySelectPreviousB(QObject *sender);
    Q_INVOKABLE void commitDetailsA(QObject *sender);
    Q_INVOKABLE void commitDetailsB(QObject *sender);
    Q_INVOKABLE void openChangesetA(QObject *sender);
    Q_INVOKABLE void openChangesetB(QObject *sender);
    Q_INVOKABLE void openChangesetAB(QObject *sender);
    Q_INVOKABLE void filterCommits(QObject *sender);
    Q_INVOKABLE void selectBranch(QObject *sender);
    // The actions above, as named in menu items.
    static const QList<QByteArray> &historyActions();

    // None while the scope is still making its merge.
    std::optional<quint64> numberOfUnresolvedConflicts() const;

    Q_INVOKABLE void swapAB(QObject *sender);
    Q_INVOKABLE void selectABNext(QObject *sender);
    Q_INVOKABLE void selectABPrevious(QObject *sender);
    Q_INVOKABLE void toggleFiles(QObject *sender);
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item);
    Q_INVOKABLE bool validateMenuItem(QAction *item);
    // The item's identifier is its object name; a toolbar item is tinted by being checked.
    bool validateToolbarItem(QAction *item);

    // TSInspectorSidebarHost
    void placeInspectorSidebar(QWidget *sidebar) override;
    void removeInspectorSidebar(QWidget *sidebar) override;

public slots:
    // May be called on any thread; the count reaches the panels on the main thread.
    void updateNumberOfUnresolvedConflicts();

protected:
    void loadView() override;
    void viewDidLoad() override;
    // The scope's comparison class, or its viewer class for a lone image.
    TSScopeViewControlling *scopeViewControllerForPluginDescriptor(const TSScopePluginDescriptor &descriptor) override;
    void updateUIForNewScopeViewController() override;
    void willRemoveScopeViewController(TSScopeViewControlling *controller) override;

public:
    // After the base follows a change of the files, the accessory pass runs (not initial).
    void updateScopeViewController() override;

private:
    bool showsLoneImageInViewer(const TSScopePluginDescriptor &descriptor) const;
    void readerModeDidChange();
    void forwardHistoryAction(const char *action, QObject *sender);
    bool validateHistoryMenuItem(QAction *item, const QByteArray &action);
    void setPathBarHidden(bool hidden, bool animated);
    void installPanel(QPointer<QKViewController> &slot, QKViewController *controller, bool isShelf);
    void addObserverForScopeViewControllerDataControllerUnresolvedConflictCount();
    void removeObserverForScopeViewControllerDataControllerUnresolvedConflictCount();
    bool isMergeDocument() const;
    bool isChangesetDocument() const;

    TSLComparisonContainerView *m_containerView = nullptr;
    QPointer<QKViewController> m_pathBarViewController;
    QPointer<QKViewController> m_fileShelfViewController;
    QPointer<QKViewController> m_mergeShelfViewController;
    QPointer<QObject> m_observedDataController;
    QMetaObject::Connection m_unresolvedConflictCountConnection;
    bool m_verticalComparison = false;
    bool m_hasFileShelf = true;
    int m_fileShelfState = 0;
    int m_mergeShelfState = 0;
    QMetaObject::Connection m_mergeInformationConnection;
    QMetaObject::Connection m_mergeTypeConnection;
    int m_pathBarState = 0;
    QPointer<TSLGitHistoryViewController> m_fileHistoryViewController;
};
