#pragma once

#include "CommitSummarizationService.h"
#include "CommitSummaryGenerationSchemas.h"

#include <QFrame>
#include <QSet>

#include <optional>

class CommitSummaryViewModel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SummarizationProgressView;
class TSLCommitHashViewDelegate;

// The content of a changeset window's summary popover: whatever state the
// summary of its view model is in (generating, failed, at the daily limit or
// ready), the questions asked with their answers, and, beside a ready
// summary, the field to ask one. Every action goes to the view model; every
// cited commit is a chip that reports clicks to the hash-view delegate.
// 380 wide; its height follows the state. Owned by the popover that shows
// it; the view model and the delegate must outlive it. Main thread only.
class CommitSummaryPopoverView : public QFrame
{
    Q_OBJECT

public:
    static constexpr int popoverWidth = 380;
    static constexpr int generatingHeight = 116;
    static constexpr int multiPartProgressHeight = 166;
    static constexpr int approachingQuotaExtraHeight = 52;
    static constexpr int contentPadding = 16;
    static constexpr int readyExtraBottomPadding = 36;
    // A bullet with this many cited commits or more shows only the first few.
    static constexpr int collapsedChipThreshold = 5;
    static constexpr int collapsedChipCount = 3;

    CommitSummaryPopoverView(CommitSummaryViewModel &viewModel, TSLCommitHashViewDelegate *hashViewDelegate,
                             double maxHeight, QWidget *parent = nullptr);

    CommitSummaryViewModel &viewModel() const { return m_viewModel; }
    TSLCommitHashViewDelegate *hashViewDelegate() const { return m_hashViewDelegate; }
    double maxHeight() const { return m_maxHeight; }
    // The bullets (by position) whose every cited commit shows; emptied by
    // regenerating and by a new commit list.
    const QSet<int> &expandedBulletIndices() const { return m_expandedBulletIndices; }
    // None while the state is an error or the daily limit: the content's own height then.
    std::optional<int> stateHeight() const;

    // "and %1 more…"
    static QString moreCommitsText(qsizetype hiddenCount);
    // "Thinking…", "Combining answers…" or "Searched %1 of %2 parts…".
    static QString answeringText(const std::optional<CommitSummarizationProgress> &progress);
    // "Ask about these commits…", or about the most recent 3,000 beyond them.
    QString questionPlaceholder() const;

    QScrollArea *scrollArea() const { return m_scrollArea; }
    // None unless the summary is ready.
    QLineEdit *questionField() const { return m_questionField; }

private:
    void rebuildStateSection();
    void rebuildExchanges();
    void progressDidChange();
    void updateHeight();
    void updateQuestionBar();
    QWidget *makeGeneratingView();
    QWidget *makeErrorView(const QString &message);
    QWidget *makeSummaryView(const CommitHistorySummary &summary);
    QWidget *makeBulletChips(int index, const SummaryBulletPoint &bullet, QWidget *parent);
    QWidget *makeExchangeBlock(int index);
    void regenerate();
    void expandBullet(int index);
    void scrollToLastExchange();

    CommitSummaryViewModel &m_viewModel;
    TSLCommitHashViewDelegate *m_hashViewDelegate;
    QSet<int> m_expandedBulletIndices;
    double m_maxHeight;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QWidget *m_stateSection = nullptr;
    QWidget *m_exchangesSection = nullptr;
    QWidget *m_questionBar = nullptr;
    QLineEdit *m_questionField = nullptr;
    SummarizationProgressView *m_progressView = nullptr;
    qsizetype m_shownExchangeCount = 0;
};
