#pragma once

#include "TSFilterFieldDelegate.h"
#include "TSLGitCommitListRowBuilder.h"
#include "TSLSidebarBaseViewController.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTimer;
class TSFilterField;
class TSLGitCommit;
class TSLGitCommitListViewController;

// The commit-history mode of a changeset window's sidebar: a summary at the
// top (a clock, "N Commits" and their date range), the commits between the
// changeset's two sides with the loader's context rows, a centred text in
// place of the list while loading or for a message of the loader, and a
// filter field at the bottom whose text the list filters by. The separator
// under the summary shows once the list has scrolled more than 2 points.
// Main thread only.
class TSLChangesetSidebarCommitHistoryViewController : public TSLSidebarBaseViewController, public TSFilterFieldDelegate
{
    Q_OBJECT

public:
    using CommitPointer = std::shared_ptr<TSLGitCommit>;
    using SelectionHandler = std::function<void(const CommitPointer &commit)>;

    static inline const QString CommitHistoryTitle = QStringLiteral("Commit History");
    static inline const QString FilterPlaceholder = QStringLiteral("Filter Commits");
    static inline const QString LoadingText = QStringLiteral("Loading commits\u2026");
    static constexpr int SymbolLeadingInset = 19;
    // How often a filtered list still streaming in takes in what arrived meanwhile, once its
    // first rows show: each take filters the whole list again, and a history of tens of
    // thousands of commits mostly arrives whole within this time, to be filtered once.
    static constexpr int StreamingRefreshMilliseconds = 2000;

    explicit TSLChangesetSidebarCommitHistoryViewController(QObject *parent = nullptr);
    ~TSLChangesetSidebarCommitHistoryViewController() override;

    // Called with the commit chosen in the list.
    void setSelectionHandler(SelectionHandler handler) { m_selectionHandler = std::move(handler); }
    TSLGitCommitListViewController *commitListViewController() const { return m_commitListViewController; }

    // A null text shows "Loading commits…".
    void showLoadingText(const QString &text);
    void showInfoText(const QString &text);
    // A list that is not complete yet has no count in the summary. A list that continues the shown
    // one (a history streaming in) keeps the selection and where the list was scrolled to; while
    // incomplete and filtered, it shows at most every StreamingRefreshMilliseconds, the latest one only.
    void showCommitList(const QList<CommitPointer> &commits, const QList<TSLGitCommitListContextItem> &contextItems,
                        const QHash<QString, qint64> &commitSides, const QStringList &comparisonRefNames,
                        bool complete = true);
    // When the window switches its sidebar to this mode.
    void prepareForDisplay();
    void clearSelection();
    // Empty when nothing is selected.
    QString selectedCommitHash() const;
    QWidget *commitDetailsAnchorView() const;
    QRect anchorRectForCommitHash(const QString &hash) const;
    QWidget *initialFirstResponder() override;
    // The window's filter command.
    void filterInNavigator(QObject *sender);

    bool isShowingInfoText() const;
    QLabel *summaryTitleLabel() const { return m_summaryTitleLabel; }
    QLabel *summarySubtitleLabel() const { return m_summarySubtitleLabel; }
    QLabel *infoLabel() const { return m_infoLabel; }
    TSFilterField *filterTextField() const { return m_filterTextField; }

    // "1 Commit", else "%lu Commits".
    static QString summaryTitleForCommitCount(qsizetype count);
    // The earliest and latest committer date (the author date where there is
    // none) as relative medium dates: the latest alone on one day, else
    // "%@ - %@". An empty locale and an invalid zone are the user's.
    static QString summaryDateRangeTextForCommits(const QList<CommitPointer> &commits,
                                                  const QString &localeName = QString(),
                                                  const QTimeZone &timeZone = QTimeZone());

protected:
    void loadView() override;
    QWidget *makeSidebarContentView() override;
    QWidget *makeTopChromeContentView() override;
    QWidget *makeBottomChromeContentView() override;
    void sidebarDidScroll() override;
    void searchFieldDidStartSearching(TSFilterField *field) override;

private:
    void showCentredText(const QString &text);
    void setSummary(const QString &title, const QString &subtitle);
    void updateSummaryForCommits(const QList<CommitPointer> &commits);
    void updateSummarySeparatorVisibility();
    void applyFilter();
    void showHeldStreamingList();
    // Shows the list now; continues: it continues the shown one.
    void replaceCommitList(const QList<CommitPointer> &commits, const QList<TSLGitCommitListContextItem> &contextItems,
                           const QHash<QString, qint64> &commitSides, const QStringList &comparisonRefNames,
                           bool complete, bool continues);

    // The latest list that continues the shown one while a history streams in, not yet shown.
    struct StreamingList
    {
        QList<CommitPointer> commits;
        QList<TSLGitCommitListContextItem> contextItems;
        QHash<QString, qint64> commitSides;
        QStringList comparisonRefNames;
    };
    std::optional<StreamingList> m_heldStreamingList;
    QTimer *m_streamingRefreshTimer = nullptr;
    SelectionHandler m_selectionHandler;
    TSLGitCommitListViewController *m_commitListViewController = nullptr;
    QWidget *m_summaryHeaderView = nullptr;
    QLabel *m_summaryTitleLabel = nullptr;
    QLabel *m_summarySubtitleLabel = nullptr;
    QWidget *m_infoContainerView = nullptr;
    QLabel *m_infoLabel = nullptr;
    TSFilterField *m_filterTextField = nullptr;
};
