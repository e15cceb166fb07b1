#pragma once

#include "TSLGitFileHistory.h"
#include "TSLGitHistoryCellView.h"
#include "TSLGitHistoryRowNavigator.h"
#include "TSLGitHistorySectioning.h"
#include "TSLGitHistoryTableEntry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class QProgressBar;
class QStackedWidget;
class QWidget;
class TSFile;
class TSFileArrayController;
class TSLGitHistoryCommitDetails;
class TSLGitHistoryMenuCommands;
class TSLGitHistoryReferencePicker;
class TSLGitHistorySearchField;
class TSLGitHistoryTableModel;
class TSLGitHistoryTableView;
class TSLSidebarHeaderView;

// The file history panel: the Git history of one file beside its
// comparison, newest first (the working copy when it has changes, the
// commits of the chosen reference, and inserted entries for versions the
// document shows that the history lacks), in date sections from four
// entries on, filtered by the search text, with the entries shown as A and
// B marked. Any entry can be put into A or B, the pair stepped through the
// history, a commit compared with the one before or opened as a changeset,
// on any reference picked in the footer. Its menu commands, commit details,
// reference picker and filter field are objects of their own that it owns.
// The comparison's view controller owns it. Main thread only.
class TSLGitHistoryViewController : public QObject, public TSLGitHistoryCellDelegate, public TSLGitFileHistoryDelegate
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

    static inline const QString LoadingStatusTitle = QStringLiteral("Loading Status…");
    static inline const QString LoadingHistoryTitle = QStringLiteral("Loading History…");
    static inline const QString NoEntriesTitle = QStringLiteral("No Entries");
    static inline const QString NoFilterResultsTitle = QStringLiteral("No Filter Results");
    static inline const QString NoFileSelectedTitle = QStringLiteral("No File selected");
    static inline const QString HeaderTitleFormat = QStringLiteral("History of %1");
    static constexpr int SectionedEntryCount = 4;
    static constexpr int PanelWidth = 270;

    TSLGitHistoryViewController(QObject *parent = nullptr);
    ~TSLGitHistoryViewController() override;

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
    TSLGitHistoryRowNavigator rowNavigator() const;
    void compareEntryWithPrevious(const EntryPointer &entry);
    bool entryIsShownInFile(const EntryPointer &entry, const std::shared_ptr<TSFile> &file) const;
    void scrollToRow(int row);

    // Its parts.
    TSLGitHistoryMenuCommands &commands() const { return *m_commands; }
    TSLGitHistoryCommitDetails &commitDetails() const { return *m_commitDetails; }
    TSLGitHistoryReferencePicker &referencePicker() const { return *m_referencePicker; }
    TSLGitHistorySearchField &searchField() const { return *m_searchField; }
    std::shared_ptr<TSLGitRepository> repository() const;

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

public slots:
    void tableCellDoubleClick(int row);

private:
    void loadView();
    void buildFooter(QWidget *footer);
    QWidget *cellForRow(int row);
    void tableViewSelectionDidChange();
    void userSettingsDidChange(const QVariantMap &userInfo);
    void observeFileArrayController(bool observe);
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
    TSLGitHistoryMenuCommands *m_commands = nullptr;
    TSLGitHistoryCommitDetails *m_commitDetails = nullptr;
    TSLGitHistoryReferencePicker *m_referencePicker = nullptr;
    TSLGitHistorySearchField *m_searchField = nullptr;

    QPointer<QWidget> m_view;
    TSLSidebarHeaderView *m_headerView = nullptr;
    QStackedWidget *m_contentStack = nullptr;
    TSLGitHistoryTableView *m_tableView = nullptr;
    TSLGitHistoryTableModel *m_model = nullptr;
    QLabel *m_statusTextField = nullptr;
    QProgressBar *m_loadingIndicator = nullptr;
};
