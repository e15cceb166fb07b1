#pragma once

#include "TSFilterFieldDelegate.h"
#include "TSLFileExtensionFilterDelegate.h"
#include "TSLPopover.h"
#include "TSLSidebarBaseViewController.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QProgressBar;
class TSChangesetDocument;
class TSChangesetItemArrayController;
class TSChangesetListContentViewController;
class TSChangesetOutlineViewController;
class TSChangesetStatusViewController;
class TSChangesetTableViewController;
class TSFilterField;
class TSLFileExtensionFilterViewController;

// The file sidebar of a changeset window: the status header at the top, the
// file table or the folder outline in the middle (the other one kept with
// its state, both following the changeset) with a message when no file
// shows, and at the
// bottom a filter field with toggles for the change kinds and a button for
// the extension popover, above it a progress bar while the changeset loads.
// Turns the filter controls into the item array controller's filters,
// reveals files by relative path, forwards the window's file commands to
// the list, and announces a long changeset that finished while its window
// was in the background. Owned by the changeset window's content; main thread only.
class TSChangesetSidebarContainerViewController : public TSLSidebarBaseViewController,
                                                  public TSFilterFieldDelegate,
                                                  public TSLFileExtensionFilterDelegate
{
    Q_OBJECT

public:
    // Filter-button tags: one bit per item status 1 to 5.
    enum FilterButtonTag : int {
        ChangedTag = 2,
        AddedTag = 4,
        DeletedTag = 8,
        MovedTag = 16,
        UntrackedTag = 32,
        CopiedTag = 64
    };
    static constexpr int AllFilterButtonTags = ChangedTag | AddedTag | DeletedTag | MovedTag | UntrackedTag | CopiedTag;
    // A changeset that took longer than this to load is announced when it finishes in the background.
    static constexpr double CompletionNotificationDelay = 5.0;
    static inline const QString CompletionNotificationTitle = QStringLiteral("Changeset Complete");
    static inline const QString CompletionNotificationThreadIdentifier
        = QStringLiteral("app.tessellarium.UserNotification.Changeset");
    static inline const QString FilterPlaceholder = QStringLiteral("Filter File Name");

    // What the sidebar asks the application to post when a changeset is complete.
    struct CompletionNotification
    {
        QString title;
        QString body;
        QString threadIdentifier;
        QString requestIdentifier;
        // The notification's default action: brings the changeset window to the front.
        std::function<void()> defaultAction;
    };
    using CompletionNotificationPoster = std::function<void(const CompletionNotification &)>;
    // The application's user notifications; without a poster nothing is announced.
    static void setCompletionNotificationPoster(CompletionNotificationPoster poster);
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    explicit TSChangesetSidebarContainerViewController(QObject *parent = nullptr);
    ~TSChangesetSidebarContainerViewController() override;

    TSChangesetTableViewController *tableViewController() const;
    // Made the first time it is asked for, then kept.
    TSChangesetOutlineViewController *outlineViewController();
    TSChangesetListContentViewController *contentControllerForOutline(bool outline);
    // The list shown now; none before the view is loaded.
    TSChangesetListContentViewController *activeContentController() const;
    bool showsOutlineView() const { return m_showsOutlineView; }
    // Switches between the file table and the folder outline; the selected file stays selected.
    void setShowsOutlineView(bool shows);
    bool suppressSelectionSync() const { return m_suppressSelectionSync; }
    TSChangesetStatusViewController *statusBarController() const { return m_statusBarController; }
    TSLFileExtensionFilterViewController *fileExtensionFilterController() const
    {
        return m_fileExtensionFilterController;
    }
    TSLPopover *fileExtensionPopover() const { return m_fileExtensionPopover; }
    TSChangesetDocument *changesetDocument() const;
    void setChangesetDocument(TSChangesetDocument *document);
    TSChangesetItemArrayController *changesetArrayController() const;
    void setChangesetArrayController(TSChangesetItemArrayController *controller);
    QWidget *initialFirstResponder() override;
    void removeObservations() override;
    void setClock(Clock clock) { m_clock = std::move(clock); }

    TSFilterField *filterTextField() const { return m_filterTextField; }
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    QWidget *noResultsView() const { return m_noResultsView; }
    QLabel *noResultsLabel() const { return m_noResultsLabel; }
    QWidget *statusBarContainer() const { return m_statusBarContainer; }
    quint64 totalNumberOfItems() const { return m_totalNumberOfItems; }

    // The status mask for the filter field's toggles: all five on means no status filter (63).
    static quint8 statusFilterMaskForButtonsMask(int buttonsMask);
    // The message while no file shows.
    static QString noResultsMessage(const QString &filterString, bool extensionsFiltered);
    // The hidden extensions after one checkbox of the popover changed; with
    // Alt every other extension is hidden, so that only this one shows.
    static QSet<QString> hiddenExtensionsAfterToggle(const QSet<QString> &contentExtensions,
                                                     const QSet<QString> &hidden, const QString &extension,
                                                     bool alternate);
    static bool shouldPostCompletionNotification(double secondsSinceLoadingStarted, bool windowIsKey,
                                                 const QString &UUID);

    // Filters.
    void updateFiltersAccordingToUI();
    void filterTextFieldAction();
    Q_INVOKABLE void filterInNavigator(QObject *sender);
    void filterFieldButtonAction(TSFilterField *field) override;
    void filterExtensionButtonAction(TSFilterField *field) override;
    void filteredExtensionDidChange(const QString &extension) override;
    void filteredExtensionsDidChange(const QSet<QString> &extensions) override;

    // The window's file commands, sent on to the list.
    Q_INVOKABLE void quickLookSelection(QObject *sender);
    Q_INVOKABLE void openInNewComparison(QObject *sender);
    Q_INVOKABLE void openFileHistory(QObject *sender);
    Q_INVOKABLE void revealCurrentVersion(QObject *sender);
    Q_INVOKABLE bool validateMenuItem(QAction *item);
    void revealChangedItemsForRelativePaths(const QStringList &relativePaths);

    void adjustBottomLine();

protected:
    QWidget *makeSidebarContentView() override;
    QWidget *makeTopChromeContentView() override;
    QWidget *makeBottomChromeContentView() override;
    void viewDidLoad() override;

private:
    void startObservingArrayController();
    void stopObservingArrayController();
    void changesetArrayControllerFilterButtonsVisibilityChanged();
    void changesetArrayControllerContentFileExtensionsChanged();
    void emptyRowsChanged();
    void changesetStatusDidChange();
    void changesetArrayControllerObjectsDidChange();
    void changesetArrayControllerSelectionIndexesDidChange();
    void updateTableAllowsEmptySelection();
    void updateContentControllerIfNeeded();
    void _updateNoResultsVisibility();
    void _updateHeaderVisibility();
    void postCompletionNotificationIfNeeded();
    void setFilteredExtensions(const QSet<QString> &extensions);
    bool forwardCommand(const char *action, QObject *sender);

    QPointer<TSChangesetDocument> m_changesetDocument;
    QPointer<TSChangesetItemArrayController> m_changesetArrayController;
    QList<QMetaObject::Connection> m_arrayControllerConnections;
    QPointer<TSChangesetTableViewController> m_tableViewController;
    QPointer<TSChangesetOutlineViewController> m_outlineViewController;
    QPointer<TSChangesetListContentViewController> m_activeContentController;
    bool m_showsOutlineView = false;
    bool m_suppressSelectionSync = false;
    TSChangesetStatusViewController *m_statusBarController = nullptr;
    TSLFileExtensionFilterViewController *m_fileExtensionFilterController = nullptr;
    QPointer<TSLPopover> m_fileExtensionPopover;
    QWidget *m_contentContainerView = nullptr;
    QWidget *m_noResultsView = nullptr;
    QLabel *m_noResultsLabel = nullptr;
    QWidget *m_statusBarContainer = nullptr;
    QWidget *m_bottomContainer = nullptr;
    TSFilterField *m_filterTextField = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    quint64 m_totalNumberOfItems = 0;
    std::optional<double> m_processingStartDate;
    Clock m_clock;
};
