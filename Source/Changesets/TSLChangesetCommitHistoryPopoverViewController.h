#pragma once

#include "TSLGitCommitListRowBuilder.h"
#include "TSViewController.h"

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>

class QAbstractAnimation;
class QLabel;
class QTextEdit;
class QToolButton;
class TSLGitCommit;
class TSLGitCommitListViewController;
class TSLPopover;

// The content of the popover in which a changeset window without a
// commit-history sidebar shows the commits between its two sides, on three
// pages: a text (loading, or a message of the loader), the commit list, and
// one commit's details, which the window's provider makes. A header above
// the pages carries a back button and the page's title. The popover is 440
// points wide and only grows taller over the controller's life, so that
// moving between list and details does not make it jump; a details page
// shorter than the tallest page so far is padded by a spacer at the bottom.
// Going to the details slides left with a crossfade; coming back fades the
// details out over a picture of the list taken when they were shown, then
// the live list in. Main thread only.
class TSLChangesetCommitHistoryPopoverViewController : public TSViewController
{
    Q_OBJECT

public:
    using CommitPointer = std::shared_ptr<TSLGitCommit>;
    // Makes the details page for a commit (or null); the popover controller owns what it returns.
    using DetailViewControllerProvider = std::function<QKViewController *(const CommitPointer &commit)>;
    enum class Page { None, Text, List, Details };
    enum TransitionDirection : int { NoTransition = 0, ForwardTransition = 1, BackTransition = 2 };
    enum HeaderMode : int { NoTitle = 0, ListTitles = 1, DetailsTitle = 2 };

    static constexpr int PopoverWidth = 440;
    static constexpr int HeaderHeight = 50;
    static constexpr double MinimumPopoverHeight = 520;
    static constexpr double InitialRetainedContentHeight = 470;
    static constexpr double MinimumPageHeight = 200;
    static constexpr int TransitionMilliseconds = 333;
    static constexpr int FadeInMilliseconds = 120;
    static constexpr double SlideFraction = 0.12;
    static inline const QString LoadingText = QStringLiteral("Loading commits\u2026");
    static inline const QString CommitListTitle = QStringLiteral("Commit List");
    static inline const QString CommitDetailsTitle = QStringLiteral("Commit Details");
    static inline const QString BackTitle = QStringLiteral("Back");

    explicit TSLChangesetCommitHistoryPopoverViewController(QObject *parent = nullptr);
    ~TSLChangesetCommitHistoryPopoverViewController() override;

    const QList<CommitPointer> &commits() const { return m_commits; }
    void setCommits(const QList<CommitPointer> &commits) { m_commits = commits; }
    const QList<TSLGitCommitListContextItem> &contextItems() const { return m_contextItems; }
    void setContextItems(const QList<TSLGitCommitListContextItem> &items) { m_contextItems = items; }
    void setDetailViewControllerProvider(DetailViewControllerProvider provider)
    {
        m_detailViewControllerProvider = std::move(provider);
    }
    // Sizes the popover (whose content is this controller's view) from now on.
    void attachToPopover(TSLPopover *popover);
    TSLPopover *popover() const;

    // An empty text shows "Loading commits…".
    void showLoadingText(const QString &text);
    void showInfoText(const QString &text);
    // No commits: the loader's "No commits found between these sides." instead.
    void showCommitList(const QList<CommitPointer> &commits);
    void showCommitDetailsForCommit(const CommitPointer &commit);
    void goBack();

    Page currentPage() const { return m_currentPage; }
    TSLGitCommitListViewController *listViewController() const { return m_listViewController; }
    double maxPopoverHeight() const { return m_maxPopoverHeight; }
    double retainedContentHeight() const { return m_retainedContentHeight; }
    double currentMeasuredContentHeight() const { return m_currentMeasuredContentHeight; }
    HeaderMode currentHeaderMode() const { return m_currentHeaderMode; }
    bool hasCachedListSnapshot() const { return !m_cachedListSnapshot.isNull(); }
    bool isPerformingSnapshotBackTransition() const { return m_performingSnapshotBackTransition; }
    bool isTransitionRunning() const;
    QToolButton *backButton() const { return m_backButton; }
    QLabel *detailTitleLabel() const { return m_detailTitleLabel; }
    QLabel *listTitleLabel() const { return m_listTitleLabel; }
    QLabel *listSubtitleLabel() const { return m_listSubtitleLabel; }
    QWidget *contentContainerView() const { return m_contentContainer; }
    QWidget *contentBottomSpacerView() const { return m_contentBottomSpacer; }
    QTextEdit *infoTextView() const { return m_infoTextView; }

    // "%lu Commit(s)", then " + Working Copy" or " + Staged" as the context rows say.
    static QString listTitle(qsizetype commitCount, const QList<TSLGitCommitListContextItem> &contextItems);
    // From the earliest to the latest committer date (now, when asked, as the
    // latest): one relative day; "%@ - %@" of two relative days when either is
    // today or yesterday; else the locale's interval of the two days. An empty
    // locale and an invalid zone are the user's.
    static QString listDateRangeDescription(const QList<CommitPointer> &commits, bool includeNowBoundary,
                                            const QDateTime &now, const QString &localeName = QString(),
                                            const QTimeZone &timeZone = QTimeZone());
    static QString localizedRelativeDayString(const QDateTime &date, const QString &localeName = QString(),
                                              const QTimeZone &timeZone = QTimeZone());

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *viewForPage(Page page) const;
    void displayPage(Page page, QKViewController *details, const QString &title, bool showsBackButton,
                     TransitionDirection direction);
    void runCrossfade(QWidget *from, QWidget *to, TransitionDirection direction, QKViewController *leavingDetails);
    void runSnapshotReturn(QWidget *details, QWidget *list, QKViewController *leavingDetails);
    void releaseDetails(QKViewController *details);
    void finishRunningTransition();
    void captureListSnapshotIfPossible();
    void updatePopoverSizeForPage(Page page, bool animated);
    void applyPopoverSizeForHeight(double height);
    void updateContentFrames();
    void setHeaderMode(HeaderMode mode, bool animated);
    void updateListHeaderMetadata();
    void placeInContainer(QWidget *page);

    QList<CommitPointer> m_commits;
    QList<TSLGitCommitListContextItem> m_contextItems;
    DetailViewControllerProvider m_detailViewControllerProvider;
    QPointer<TSLPopover> m_popover;

    QWidget *m_headerView = nullptr;
    QToolButton *m_backButton = nullptr;
    QLabel *m_detailTitleLabel = nullptr;
    QLabel *m_listTitleLabel = nullptr;
    QLabel *m_listSubtitleLabel = nullptr;
    QWidget *m_contentContainer = nullptr;
    QWidget *m_contentBottomSpacer = nullptr;
    QTextEdit *m_infoTextView = nullptr;
    TSViewController *m_infoViewController = nullptr;

    Page m_currentPage = Page::None;
    QPointer<QKViewController> m_currentDetails;
    TSLGitCommitListViewController *m_listViewController = nullptr;
    double m_maxPopoverHeight = MinimumPopoverHeight;
    double m_retainedContentHeight = InitialRetainedContentHeight;
    double m_currentMeasuredContentHeight = 0;
    HeaderMode m_currentHeaderMode = NoTitle;
    QPixmap m_cachedListSnapshot;
    bool m_performingSnapshotBackTransition = false;
    QPointer<QAbstractAnimation> m_transition;
    QPointer<QAbstractAnimation> m_headerAnimation;
};
