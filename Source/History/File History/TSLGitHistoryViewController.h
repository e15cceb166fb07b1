#pragma once

#include "TGCDifftoolConfiguration.h"
#include "TSLGitFileHistory.h"
#include "TSLGitHistoryCellView.h"
#include "TSLGitHistorySectioning.h"
#include "TSLGitHistoryTableEntry.h"
#include "TSLGitReferencePopUpButtonController.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QToolButton;
class QWidget;
class TSFile;
class TSFileArrayController;
class TSFileArrayControllerDocument;
class TSLGitCommitDetailViewController;
class TSLGitHistoryTableModel;
class TSLGitHistoryTableView;
class TSLPopUpButton;
class TSLPopover;
class TSLSidebarHeaderView;

// The file history panel: the Git history of one file beside its
// comparison, newest first (the working copy when it has changes, the
// commits of the chosen reference, and inserted entries for versions the
// document shows that the history lacks), in date sections from four
// entries on, filtered by the search text, with the entries shown as A and
// B marked. Any entry can be put into A or B, the pair stepped through the
// history, a commit compared with the one before or opened as a changeset,
// on any reference picked in the footer. The comparison's view controller
// owns it. Main thread only.
class TSLGitHistoryViewController : public QObject,
                                    public TSLGitHistoryCellDelegate,
                                    public TSLGitFileHistoryDelegate,
                                    public TSLGitReferencePopUpButtonControllerDelegate
{
    Q_OBJECT

public:
    using EntryPointer = std::shared_ptr<TSLGitHistoryTableEntry>;
    using EntryList = QList<EntryPointer>;
    struct Section
    {
        QString title;
        EntryList entries;
    };
    // Opens a changeset; with no parent document when asked for a new window.
    using ChangesetOpener = std::function<void(const TGCDifftoolConfiguration::Pointer &configuration,
                                               TSFileArrayControllerDocument *parentDocument)>;

    static inline const QString LoadingStatusTitle = QStringLiteral("Loading Status…");
    static inline const QString LoadingHistoryTitle = QStringLiteral("Loading History…");
    static inline const QString NoEntriesTitle = QStringLiteral("No Entries");
    static inline const QString NoFilterResultsTitle = QStringLiteral("No Filter Results");
    static inline const QString NoFileSelectedTitle = QStringLiteral("No File selected");
    static inline const QString HeaderTitleFormat = QStringLiteral("History of %1");
    static inline const QString SelectBranchTitle = QStringLiteral("Select Branch");
    static inline const QString NewWindowSuffix = QStringLiteral(" in New Window");
    static constexpr int SectionedEntryCount = 4;
    static constexpr int PanelWidth = 270;

    TSLGitHistoryViewController(QObject *parent = nullptr);
    ~TSLGitHistoryViewController() override;

    // Set by the documents layer, which can open changesets.
    static void setChangesetOpener(ChangesetOpener opener);
    // Through the installed opener; nothing without a configuration or an opener.
    static void openChangeset(const TGCDifftoolConfiguration::Pointer &configuration,
                              TSFileArrayControllerDocument *parentDocument);

    QWidget *view();
    TSLGitHistoryTableView *tableView();
    void prepareForSidebarEmbedding() { m_embedInSidebar = true; }
    bool embedInSidebar() const { return m_embedInSidebar; }

    TSFileArrayController *fileArrayController() const;
    void setFileArrayController(TSFileArrayController *controller);
    const QString &referenceName() const { return m_referenceName; }
    // Takes effect with the next file.
    void setReferenceName(const QString &name) { m_referenceName = name; }
    // "HEAD" counts as none; another reference loads its history.
    void selectReferenceNamed(const QString &name);
    std::shared_ptr<TSFile> file() const { return m_file.lock(); }
    void setFile(const std::shared_ptr<TSFile> &file);
    TSLGitFileHistory *fileHistory() const { return m_fileHistory.get(); }
    const TSLGitHistoryViewSelection &viewSelection() const { return m_viewSelection; }

    // The list.
    EntryList entriesForHistoryItems(const QList<TSLGitHistoryItem> &items, bool resolveUnknownReferences);
    const EntryList &fileHistoryEntries() const { return m_fileHistoryEntries; }
    bool hasFileHistoryEntries() const { return m_hasEntries; }
    void setFileHistoryEntries(const EntryList &entries);
    const QString &searchString() const { return m_searchString; }
    void setSearchString(const QString &searchString);
    const QList<Section> &filteredFileHistory() const { return m_filteredFileHistory; }
    void updateFilteredHistory();
    // Consecutive entries of one title form a section; an entry without a title (no date) joins the current one.
    static QList<Section> sectionsForSortedEntries(const EntryList &entries, const QStringList &titles);
    void reloadTableViewAnimated(bool animated);
    // Adds entries that extend the list to the rows shown, keeping the rows, their widgets,
    // the selection and the scroll position; false, changing nothing, when they do not
    // simply follow the rows shown.
    bool appendFileHistoryEntries(const EntryList &addedEntries);
    // Re-marks the entries of the file at the spot; returns those whose mark changed.
    EntryList findTableEntries(const EntryList &entries, const std::shared_ptr<TSFile> &file, quint64 spot);
    // "selectionA", "selectionB", or empty for both.
    void fileArrayControllerDataDidChange(const QString &keyPath = QString());
    // Redraws the entries' rows on a later turn of the event loop, once for all asked meanwhile.
    void reloadEntries(const EntryList &entries);
    void updateRowsForEntries(const EntryList &entries);
    int rowCount() const;
    int rowForEntry(const EntryPointer &entry) const;
    EntryPointer entryForRow(int row) const;
    // How many rows the last reloads redrew, for tests of the marks.
    int reloadedRowCount() const { return m_reloadedRowCount; }
    int selectedRow() const;
    void selectRow(int row);

    // Status.
    void setStatus(const QString &status, bool forceShow, bool progress);
    bool isShowingStatus() const { return m_isShowingStatus; }
    QString statusText() const;
    bool isProgressShown() const { return m_progressShown; }

    // Sides (A 1, B 2) and stepping; "next" is the newer entry, the row above.
    void selectFileInSelectionSpot(const std::shared_ptr<TSFile> &file, quint64 spot);
    int topRowWithEntry() const;
    int rowWithEntryBeforeRow(int row) const;
    int rowWithEntryAfterRow(int row) const;
    int rowWithCommitAfterRow(int row) const;
    bool canMoveSelectionABUp() const;
    bool canMoveSelectionABDown() const;
    bool canMoveSelectionAUp() const;
    bool canMoveSelectionADown() const;
    bool canMoveSelectionBUp() const;
    bool canMoveSelectionBDown() const;
    void compareEntryWithPrevious(const EntryPointer &entry);

    // Commands.
    QMenu *contextMenuForEntry(const EntryPointer &entry);
    // The commit details' delay: half the double-click interval after a single click.
    QTimer &detailsTimer() { return m_detailsTimer; }
    // The entry whose commit details are shown; null when none.
    const EntryPointer &detailsEntry() const { return m_detailsEntry; }
    void showCommitDetailsForEntry(const EntryPointer &entry);
    // The changeset of the revisions in the working copy; nothing without a URL or a revision.
    void changesetWithURL(const QUrl &url, const QStringList &revisions, bool inNewWindow);
    // Enables and titles a forwarded history command; its action is the item's "action" property.
    Q_INVOKABLE bool validateMenuItem(QAction *item);
    TSLGitReferencePopUpButtonController *refPopUpButtonController() const;
    TSLPopUpButton *refsPopUpButton() const { return m_refsPopupButton; }
    QLineEdit *searchField() const { return m_searchField; }
    QMenu *searchMenu() const { return m_searchMenu; }
    void updateRefsMenu();

    // TSLGitHistoryCellDelegate
    void showEntryInSelectionSpot(const EntryPointer &entry, quint64 spot) override;
    bool entryLeftMouseDown(const EntryPointer &entry, QMouseEvent *event) override;
    bool entryRightMouseDown(const EntryPointer &entry, QMouseEvent *event) override;
    void cellOpenChangesetForHashes(TSLGitHistoryCellView *cell, const QStringList &hashes) override;

    // TSLGitFileHistoryDelegate
    void fileHistoryWillUpdateWorkingCopy(TSLGitFileHistory *history) override;
    void fileHistoryDidUpdateWorkingCopy(TSLGitFileHistory *history) override;
    void fileHistoryWillUpdateItems(TSLGitFileHistory *history) override;
    void fileHistoryFoundItems(TSLGitFileHistory *history,
                               const std::optional<QList<TSLGitHistoryItem>> &items) override;
    void fileHistoryDidUpdateItems(TSLGitFileHistory *history,
                                   const std::optional<QList<TSLGitHistoryItem>> &items) override;

    // TSLGitReferencePopUpButtonControllerDelegate
    void refPopUpButtonDidPickReference(TSLPopUpButton &button, const TSLGitReference &reference) override;

public slots:
    // The sender is a menu item carrying an entry, or null for the selected row's entry.
    void showInA(QObject *sender);
    void showInB(QObject *sender);
    void compareWithPrevious(QObject *sender);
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
    void tableCellDoubleClick(int row);
    void refsButtonAction();

private:
    void loadView();
    void buildFooter(QWidget *footer);
    void installSearchMenu();
    QWidget *cellForRow(int row);
    void tableViewSelectionDidChange();
    // Shows the details of m_detailsEntry beside its row, or closes them when there is none.
    void presentDetailsOfShownEntry();
    void scrollToRow(int row);
    void stepSelection(int newRowA, int newRowB, int scrollRow);
    void userSettingsDidChange(const QVariantMap &userInfo);
    bool entryIsShownInFile(const EntryPointer &entry, const std::shared_ptr<TSFile> &file) const;
    EntryPointer entryOfSender(QObject *sender) const;
    std::shared_ptr<TSLGitRepository> repository() const;
    void observeFileArrayController(bool observe);
    void rememberRecentSearch(const QString &text);
    void resolveReferenceName();
    void applyPendingReloads();

    std::weak_ptr<TSFile> m_file;
    QPointer<TSFileArrayController> m_fileArrayController;
    QList<QMetaObject::Connection> m_fileArrayControllerConnections;
    QString m_referenceName;
    QString m_resolvedReferenceName;
    quint64 m_resolveGeneration = 0;
    std::unique_ptr<TSLGitFileHistory> m_fileHistory;
    std::shared_ptr<TSLGitRepositoryUserSettings> m_userSettings;
    TSLGitHistoryViewSelection m_viewSelection;
    EntryList m_fileHistoryEntries;
    // The entries of the last history items, in their order, and of the document's versions that they lack.
    EntryList m_itemEntries;
    EntryList m_insertedEntries;
    TSLGitHistorySectionGranularity m_granularity = TSLGitHistorySectionGranularity::None;
    bool m_hasEntries = false;
    QList<Section> m_filteredFileHistory;
    QString m_searchString;
    bool m_historyInProgress = false;
    bool m_userDidScroll = false;
    bool m_isShowingStatus = false;
    bool m_progressShown = false;
    bool m_embedInSidebar = false;
    bool m_sectioned = false;
    int m_reloadedRowCount = 0;
    EntryList m_pendingReloadEntries;
    bool m_reloadScheduled = false;
    QPointer<QMenu> m_currentContextMenu;
    EntryPointer m_contextMenuEntry;
    EntryPointer m_detailsEntry;
    QPointer<TSLGitCommitDetailViewController> m_detailViewController;
    QPointer<TSLPopover> m_detailsPopover;
    EntryPointer m_pendingDetailsEntry;
    QTimer m_detailsTimer;
    QStringList m_recentSearches;

    QPointer<QWidget> m_view;
    TSLSidebarHeaderView *m_headerView = nullptr;
    QStackedWidget *m_contentStack = nullptr;
    TSLGitHistoryTableView *m_tableView = nullptr;
    TSLGitHistoryTableModel *m_model = nullptr;
    QLabel *m_statusTextField = nullptr;
    QProgressBar *m_loadingIndicator = nullptr;
    QLineEdit *m_searchField = nullptr;
    QMenu *m_searchMenu = nullptr;
    QToolButton *m_refsButton = nullptr;
    TSLPopUpButton *m_refsPopupButton = nullptr;
    QPointer<TSLGitReferencePopUpButtonController> m_refPopUpButtonController;
};
