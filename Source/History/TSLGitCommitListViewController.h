#pragma once

#include "TSLGitCommitListRowBuilder.h"
#include "TSLGitCommitListTips.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QWidget;
class TSLGitCommit;
class TSLGitCommitListModel;
class TSLGitHistoryTableView;

// A commit list: date headers, optional context rows and commits, each commit
// with its graph in a gutter on its left, narrowed by a search text (with
// "No Filter Results" when nothing is left), selected by commit hash. The
// names of the list's tips, which name the graph's lines, are asked in one
// request on the repository's own worker; an answer for a list that has been
// replaced is dropped. The changeset window's commit-history sidebar and
// popover host it. Main thread, but for the name request.
class TSLGitCommitListViewController : public QObject
{
    Q_OBJECT

public:
    using CommitPointer = std::shared_ptr<TSLGitCommit>;
    using SelectionHandler = std::function<void(const CommitPointer &commit)>;
    static inline const QString NoFilterResultsTitle = QStringLiteral("No Filter Results");
    static constexpr int HeaderRowHeight = 24;
    static constexpr int CommitRowHeight = 70;
    // The gutter follows the visible rows only when it changes by at least this much.
    static constexpr double GutterChangeThreshold = 0.5;

    explicit TSLGitCommitListViewController(QObject *parent = nullptr);
    ~TSLGitCommitListViewController() override;

    QWidget *view();
    TSLGitHistoryTableView *tableView();
    QLabel *noResultsLabel() const { return m_noResultsLabel; }
    bool isNoResultsOverlayShown() const;

    const QList<CommitPointer> &commits() const { return m_commits; }
    void setCommits(const QList<CommitPointer> &commits);
    // Whether `commits` begins with the commits shown now: the same history, further read.
    bool isContinuedBy(const QList<CommitPointer> &commits) const;
    const QList<TSLGitCommitListContextItem> &contextItems() const { return m_contextItems; }
    void setContextItems(const QList<TSLGitCommitListContextItem> &items);
    // Taken at the next rebuild: hosts set them before the commits.
    const QHash<QString, qint64> &commitSideByHash() const { return m_commitSideByHash; }
    void setCommitSideByHash(const QHash<QString, qint64> &sides) { m_commitSideByHash = sides; }
    const QStringList &comparisonRefNames() const { return m_comparisonRefNames; }
    void setComparisonRefNames(const QStringList &names) { m_comparisonRefNames = names; }
    const QString &filterString() const { return m_filterString; }
    void setFilterString(const QString &filter);
    const QString &selectedCommitHash() const { return m_selectedCommitHash; }
    void setSelectedCommitHash(const QString &hash);
    void setSelectionHandler(SelectionHandler handler) { m_selectionHandler = std::move(handler); }
    bool supportsFiltering() const { return m_commits.size() + m_contextItems.size() > 1; }
    QList<TSLCommitGraphBranch> graphBranches() const { return presentation().graphBranches; }
    const TSLGitCommitListPresentation &presentation() const { return m_rowBuilder.built(); }
    const QHash<qint64, QString> &branchNameByLane() const { return m_branchNameByLane; }
    const QHash<QString, QString> &refNamesByCommitHash() const { return m_refNamesByCommitHash; }
    // How often the list was rebuilt, for tests.
    int rebuildCount() const { return m_rebuildCount; }
    // The row's rectangle in the table; empty when the commit is not shown (the empty hash: the selected row).
    QRect anchorRectForCommitHash(const QString &hash);
    QWidget *commitDetailsAnchorView();

    static double graphGutterWidthForLaneCount(qint64 laneCount);
    double currentGraphGutterWidth() const { return m_currentGraphGutterWidth; }
    double graphGutterWidthForVisibleRows();
    void updateGraphGutterWidthForVisibleRows();
    void refreshLayoutForVisibleWidth();

    // The tips whose names are asked: commits nothing in the list descends
    // from, then the merged-in parents of merges that the list holds.
    static QStringList tipHashesForCommits(const QList<CommitPointer> &commits);
    quint64 refNameLookupGeneration() const { return m_refNameLookupGeneration; }
    // The answer of a name request; dropped unless the generation is still current.
    void applyRefNames(quint64 generation, const QHash<QString, QString> &names);

private:
    void loadView();
    void applyFilter();
    void continueRows();
    void rebuildBranchNameByLane();
    void updateSelectionForSelectedCommitHash();
    void scheduleRefNameLookupForCommits();
    QWidget *cellForRow(int row);
    void tableViewSelectionDidChange();
    void tableViewAction(int row);

    QList<CommitPointer> m_commits;
    std::shared_ptr<const TSLCommitGraphLayout::CommitList> m_commitArray;
    QList<TSLGitCommitListContextItem> m_contextItems;
    QHash<QString, qint64> m_commitSideByHash;
    std::shared_ptr<const TSLCommitGraphLayout::SideTable> m_sideTable;
    QStringList m_comparisonRefNames;
    SelectionHandler m_selectionHandler;
    QString m_selectedCommitHash;
    bool m_suppressSelectionHandler = false;
    bool m_ignoreNextTableAction = false;
    QString m_filterString;
    TSLGitCommitListRowBuilder m_rowBuilder;
    double m_currentGraphGutterWidth = 0;
    QHash<qint64, QString> m_branchNameByLane;
    QHash<QString, QString> m_refNamesByCommitHash;
    std::shared_ptr<const TSLCommitGraphLayout::NameTable> m_nameTable;
    quint64 m_refNameLookupGeneration = 0;
    TSLGitCommitListTips m_tips;
    // The tips of the latest name request.
    QStringList m_refNameTipsAsked;
    int m_rebuildCount = 0;

    QPointer<QWidget> m_view;
    TSLGitHistoryTableView *m_tableView = nullptr;
    TSLGitCommitListModel *m_model = nullptr;
    QWidget *m_noResultsOverlayView = nullptr;
    QLabel *m_noResultsLabel = nullptr;
};
