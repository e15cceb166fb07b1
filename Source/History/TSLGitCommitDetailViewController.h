#pragma once

#include "TSLCommitHashView.h"
#include "TSLGitCommitDetailView.h"
#include "TSLGitHistoryItem.h"
#include "TSLPopover.h"
#include "TSViewController.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFontMetrics;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QWidget;
class TSLChangeStatusDetailViewController;
class TSLComboButton;
class TSLGitCommit;
class TSLGitHistoryCellDelegate;
class TSLGitHistoryTableEntry;
class TSLRefsViewController;
class TSLSelectionSpotSwitcher;

// The details of one commit: the author's avatar, name (a link that starts
// a mail to them) and date, the hash chip, the references that point at it,
// how many files it changes with a count per kind, a note when the file in
// question was renamed or moved or is not part of the commit, and the
// message rendered from Markdown (links open only with http or https).
// It shows a file history entry, a changed file of a commit (commit mode),
// a bare commit, or nothing. Popovers show it (presentInPopover()); the
// open-commit window embeds its view. The changed files arrive on a service
// thread and are applied on the main thread. Main thread only.
class TSLGitCommitDetailViewController : public TSViewController,
                                         public TSLCommitHashViewDelegate,
                                         public TSLGitCommitDetailViewDelegate
{
    Q_OBJECT

public:
    static inline const QString FileCountSingularFormat = QStringLiteral("%ld File");
    static inline const QString FileCountPluralFormat = QStringLiteral("%ld Files");
    static inline const QString NoFileCountText = QStringLiteral("N/A");
    static inline const QString LoadingText = QStringLiteral("Loading…");
    static inline const QString MovedFromText = QStringLiteral("Moved from ");
    static inline const QString RenamedFromText = QStringLiteral("Renamed from ");
    static inline const QString RenameToText = QStringLiteral(" to ");
    static inline const QString InsertedFromBranchTitle = QStringLiteral("Inserted from branch");
    static inline const QString NotPartOfCommitFormat = QStringLiteral("%@ is not part of this commit");
    static inline const QString CompareCommitsToolTipFormat = QStringLiteral("Compare Commits %@ and %@");
    static inline const QString WorkingCopyMessage = QStringLiteral("Not committed working copy changes");
    static constexpr int EntryContentHeight = 140;
    static constexpr int CommitContentHeight = 120;
    static constexpr int MessageMaximumHeight = 700;
    static constexpr int AvatarSize = 42;
    static constexpr int KeepPopoverOpenMilliseconds = 200;
    static inline const QString OpenChangesetToolTip = QStringLiteral("Open Changeset with First Parent");
    static inline const QString OpenChangesetMenuTitle = QStringLiteral("Open Changeset");
    static inline const QString CompareWithPreviousEntryTitle = QStringLiteral("Compare with Previous History Entry");
    static inline const QString CompareWithPreviousEntryToolTipFormat = QStringLiteral("Open Changeset [%1] .. [%2]");
    // The open-changeset button's older revision, a string property of the button.
    static inline const char *RepresentedObjectPropertyName = "representedObject";
    // Where the open-changeset menu's top left goes, measured upward from the
    // button's bottom left corner: 2 points below the button, 3 in.
    static constexpr QPoint OpenChangesetMenuLocation{3, -2};

    using Action = std::function<void(QObject *sender)>;

    explicit TSLGitCommitDetailViewController(QObject *parent = nullptr);
    ~TSLGitCommitDetailViewController() override;

    // What to show. A changed value reconfigures at once when the view is loaded.
    std::shared_ptr<TSLGitHistoryTableEntry> entry() const { return m_entry.lock(); }
    void setEntry(const std::shared_ptr<TSLGitHistoryTableEntry> &entry);
    const std::optional<TSLGitHistoryItem> &item() const { return m_item; }
    void setItem(const std::optional<TSLGitHistoryItem> &item);
    const std::shared_ptr<TSLGitCommit> &commit() const { return m_commit; }
    void setCommit(const std::shared_ptr<TSLGitCommit> &commit);

    // Plain stores.
    std::shared_ptr<TSLGitHistoryTableEntry> previousEntry() const { return m_previousEntry.lock(); }
    void setPreviousEntry(const std::shared_ptr<TSLGitHistoryTableEntry> &entry) { m_previousEntry = entry; }
    TSLGitHistoryCellDelegate *delegate() const { return m_delegate; }
    // Not owned; the presenter outlives the controller or clears it.
    void setDelegate(TSLGitHistoryCellDelegate *delegate) { m_delegate = delegate; }
    // The document a changeset opened from here belongs to (a TSDocument, held weakly).
    QObject *parentDocument() const { return m_parentDocument; }
    void setParentDocument(QObject *document) { m_parentDocument = document; }
    bool showCompareActions() const { return m_showCompareActions; }
    void setShowCompareActions(bool show) { m_showCompareActions = show; }
    // Sent with the compare button as sender; none hides the button.
    void setCompareWithPreviousAction(Action action) { m_compareWithPreviousAction = std::move(action); }

    // Fills every element from what is set now.
    void configureContent();
    void setCommitChanges(const std::optional<QList<TSLGitHistoryItem>> &changes);
    void updateFilesUI();

    // "%ld File" for one changed file, else "%ld Files"; "N/A" while unknown.
    QString filesString() const;
    // The rename note as rich text: "Moved from " the old folder " to " the
    // new one, then " Renamed from " … when the name changed too; empty when
    // neither changed.
    static QString renameStringForHistoryItem(const TSLGitHistoryItem &item);
    // The author as a bold mail link, rich text, the name ending at a whole
    // word with "…" when it is wider than width in the metrics' font; "N/A"
    // without one.
    static QString authorStringForCommit(const TSLGitCommit *commit, const QFontMetrics &metrics, int width);

    // Shows the view in a popover beside the rectangle of the view (kept and
    // reused; the controller owns it). A second call while it shows moves it.
    void presentInPopover(const QRect &rect, QWidget *view, TSLPopover::PreferredEdge edge,
                          TSLPopover::Behavior behavior);
    void dismissPopover();
    TSLPopover *popover() const { return m_popover; }
    bool popoverPresented() const;
    // Moves a shown popover to the rectangle (inset by 8) of the view, preferring the right edge.
    void updatePositionToRect(const QRect &rect, QWidget *view);
    bool keepPopoverOpen() const { return m_keepPopoverOpen; }
    // Set, it refuses the popover's next close request within 0.2 s.
    void setKeepPopoverOpen(bool keep);

    // The commit's actions. The open-changeset button opens the commit
    // against its first parent, or pops up a menu of the other sides (each
    // parent, HEAD, the previous history entry); hidden without a commit or
    // while compare actions are off. Unified when it has nothing to choose.
    void configureChangesetButtonForCommit(const std::shared_ptr<TSLGitCommit> &commit, bool compareWithPrevious);
    void showMenu(QObject *sender);
    // Opens the changeset from the older revision the sender names (the
    // button's first parent, a menu item's revision; any other sender: the
    // first parent) to the commit, in the parent document's window.
    void openChangesetAction(QObject *sender);
    // Whether a click on the open-changeset button pops its menu up rather than opening.
    bool openChangesetButtonShowsMenu() const { return m_openChangesetButtonShowsMenu; }
    // Shows the entry's spot (1 A, 2 B) on the switcher.
    void updateSwitcher();
    void switcherAction(QObject *sender);
    // Asks the delegate to put the entry into spot 1 (A) or 2 (B).
    void switchToSide(quint64 side);
    // The repository settings of the entry's commit, else of the item's.
    void settingsAction(QObject *sender);

    // TSLCommitHashViewDelegate: the chip opens the commit's page on its web host.
    int answeredHashViewMethods() const override { return OpenLinkForCommit; }
    void hashViewOpenLinkForCommit(TSLCommitHashView &view, const std::shared_ptr<TSLGitCommit> &commit) override;
    // TSLGitCommitDetailViewDelegate: the keys a and b put the entry into spot A or B.
    void detailViewSwitchTo(TSLGitCommitDetailView *view, quint64 spot) override;

    // The parts, for presenters and tests.
    TSLGitCommitDetailView *detailView();
    QLabel *authorImageView() const { return m_authorImageView; }
    QLabel *authorLabel() const { return m_authorLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    TSLCommitHashView *hashView() const { return m_hashView; }
    TSLRefsViewController *refsViewController() const;
    QWidget *contentView() const { return m_contentView; }
    // The row of actions; its open-changeset, switcher and settings controls
    // come with the commit actions.
    QWidget *buttonStack() const { return m_buttonStack; }
    QPushButton *compareWithPreviousButton() const { return m_compareWithPreviousButton; }
    TSLComboButton *openChangesetButton() const { return m_openChangesetButton; }
    QWidget *showInStack() const { return m_showInStack; }
    TSLSelectionSpotSwitcher *switcher() const { return m_switcher; }
    QPushButton *settingsButton() const { return m_settingsButton; }
    QProgressBar *filesProgressIndicator() const { return m_filesProgressIndicator; }
    QLabel *filesLabel() const { return m_filesLabel; }
    TSLChangeStatusDetailViewController *filesDetailViewController() const { return m_filesDetailViewController; }
    QWidget *filesWarningStack() const { return m_filesWarningStack; }
    QLabel *filesWarningLabel() const { return m_filesWarningLabel; }
    QWidget *renameStack() const { return m_renameStack; }
    QTextBrowser *messageTextView() const { return m_messageTextView; }
    int messageViewHeight() const { return m_messageViewHeight; }
    int contentHeight() const { return m_contentHeight; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewWillAppear();
    void viewDidAppear();
    void viewDidDisappear();
    void requestChangesOfCommit(const std::shared_ptr<TSLGitCommit> &commit);
    void changesArrived(const QString &askedHash, const QList<TSLGitHistoryItem> &changes);
    std::shared_ptr<TSLGitCommit> shownCommit() const;
    void configureReferences(const std::shared_ptr<TSLGitCommit> &commit, const QStringList &names,
                             const QString &title);
    void removeReferences();
    void showAvatar(const QString &name, const QString &email);
    void setMessage(const QString &markdown, bool rendered);
    void messageLinkClicked(const QUrl &url);
    void buildActionRow(QWidget *root);
    // The commit the actions act on: the commit, else the item's, else the entry's.
    std::shared_ptr<TSLGitCommit> actionCommit() const;

    std::weak_ptr<TSLGitHistoryTableEntry> m_entry;
    std::weak_ptr<TSLGitHistoryTableEntry> m_previousEntry;
    std::optional<TSLGitHistoryItem> m_item;
    std::shared_ptr<TSLGitCommit> m_commit;
    std::optional<QList<TSLGitHistoryItem>> m_commitChanges;
    TSLGitHistoryCellDelegate *m_delegate = nullptr;
    QPointer<QObject> m_parentDocument;
    bool m_showCompareActions = true;
    bool m_keepPopoverOpen = false;
    bool m_observesSettings = false;
    Action m_compareWithPreviousAction;
    QPointer<TSLPopover> m_popover;
    int m_messageViewHeight = 0;
    int m_contentHeight = 0;
    // The message as last set: a change of appearance renders it again in the new text colour.
    QString m_messageMarkdown;
    bool m_messageRendered = false;

    QLabel *m_authorImageView = nullptr;
    QLabel *m_authorLabel = nullptr;
    QLabel *m_dateLabel = nullptr;
    TSLCommitHashView *m_hashView = nullptr;
    QWidget *m_refsViewContainer = nullptr;
    QPointer<TSLRefsViewController> m_refsViewController;
    QWidget *m_contentView = nullptr;
    QWidget *m_buttonStack = nullptr;
    QPushButton *m_compareWithPreviousButton = nullptr;
    TSLComboButton *m_openChangesetButton = nullptr;
    bool m_openChangesetButtonShowsMenu = false;
    QWidget *m_showInStack = nullptr;
    TSLSelectionSpotSwitcher *m_switcher = nullptr;
    QPushButton *m_settingsButton = nullptr;
    QProgressBar *m_filesProgressIndicator = nullptr;
    QLabel *m_filesLabel = nullptr;
    TSLChangeStatusDetailViewController *m_filesDetailViewController = nullptr;
    QWidget *m_filesWarningStack = nullptr;
    QLabel *m_filesWarningIcon = nullptr;
    QLabel *m_filesWarningLabel = nullptr;
    QWidget *m_renameStack = nullptr;
    QLabel *m_renameIcon = nullptr;
    QLabel *m_renameLabel = nullptr;
    QTextBrowser *m_messageTextView = nullptr;
};
