#pragma once

#include "CommitSummarizationService.h"

#include <QDateTime>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// How far a summary in several parts has got: a 180-wide bar that keeps
// moving between the engine's reports at the pace of the parts so far, and
// a line that counts the parts. The bar is redrawn 30 times a second, only
// while the view is shown.
class SummarizationProgressView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barWidth = 180;
    static constexpr int redrawIntervalMilliseconds = 33;

    explicit SummarizationProgressView(const CommitSummarizationProgress &progress, QWidget *parent = nullptr);

    const CommitSummarizationProgress &progress() const { return m_progress; }
    void setProgress(const CommitSummarizationProgress &progress);

    // The bar's position at the time: from the reported position towards
    // the next one, never more than 90 % of the way before the next report.
    static double estimatedFraction(const CommitSummarizationProgress &progress, const QDateTime &started,
                                    const QDateTime &lastChange, const QDateTime &time);
    static QString progressText(const CommitSummarizationProgress &progress);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void redraw();

    CommitSummarizationProgress m_progress;
    QDateTime m_started;
    QDateTime m_lastChange;
    QProgressBar *m_bar = nullptr;
    QLabel *m_label = nullptr;
    QTimer *m_timer = nullptr;
};
