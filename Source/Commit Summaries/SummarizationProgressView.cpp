/*
 * Shows a progress bar that moves on between reports by extrapolating from the average time per
 * finished part. setProgress stores a report and its time, and a timer calls redraw, which passes
 * both to the static estimatedFraction together with the present time. The timer runs from
 * showEvent to hideEvent, and showing the view restarts the time measurement.
 */
#include "SummarizationProgressView.h"

#include <QFontDatabase>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The bar's steps: fractions shown in thousandths.
constexpr int summarizationProgressSteps = 1000;

} // namespace

SummarizationProgressView::SummarizationProgressView(const CommitSummarizationProgress &progress, QWidget *parent)
    : QWidget(parent)
    , m_progress(progress)
    , m_started(QDateTime::currentDateTimeUtc())
    , m_lastChange(m_started)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, summarizationProgressSteps);
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(barWidth);
    m_bar->setMaximumHeight(6);
    m_label = new QLabel(this);
    m_label->setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
    m_label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_bar, 0, Qt::AlignHCenter);
    layout->addWidget(m_label, 0, Qt::AlignHCenter);
    m_timer = new QTimer(this);
    m_timer->setInterval(redrawIntervalMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &SummarizationProgressView::redraw);
    redraw();
}

void SummarizationProgressView::setProgress(const CommitSummarizationProgress &progress)
{
    // A repeated report must leave m_lastChange alone, or the estimate would fall back to the
    // start of its step.
    if (progress == m_progress)
        return;
    m_progress = progress;
    m_lastChange = QDateTime::currentDateTimeUtc();
    redraw();
}

double SummarizationProgressView::estimatedFraction(const CommitSummarizationProgress &progress,
                                                    const QDateTime &started, const QDateTime &lastChange,
                                                    const QDateTime &time)
{
    const double completed = progress.completedParts;
    // Combining counts as one more step after the parts. With 4 parts there are 5 steps, so 2
    // finished parts give 0.4, and combining after all 4 starts at 0.9.
    const double steps = progress.totalParts + 1.0;
    const double base = std::min(1.0, (completed + (progress.isCombining ? 0.5 : 0.0)) / steps);
    // Without a finished part there is no pace to go by, and the division below would be by zero.
    if (completed <= 0)
        return base;
    const double target = progress.isCombining ? 1.0 : std::min(steps, completed + 1.0) / steps;
    const double perPart = started.msecsTo(lastChange) / 1000.0 / completed;
    // Zero when nothing has been reported since showEvent set both times alike; negative when the
    // system clock was set back.
    if (perPart <= 0)
        return base;
    const double ratio = std::min(0.9, lastChange.msecsTo(time) / 1000.0 / perPart);
    // With 2 of 4 parts done in 20 seconds a part takes 10. Five seconds after the report the
    // ratio is 0.5, and the bar stands halfway between 0.4 and 0.6, at 0.5. From 9 seconds on it
    // waits at 0.58.
    return base + (target - base) * ratio;
}

QString SummarizationProgressView::progressText(const CommitSummarizationProgress &progress)
{
    if (progress.isCombining)
        return QStringLiteral("Combining summaries\u2026");
    return QStringLiteral("Summarized %1 of %2 parts").arg(progress.completedParts).arg(progress.totalParts);
}

void SummarizationProgressView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Time spent hidden must not count towards the pace.
    m_started = QDateTime::currentDateTimeUtc();
    m_lastChange = m_started;
    m_timer->start();
    redraw();
}

void SummarizationProgressView::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

void SummarizationProgressView::redraw()
{
    const double fraction = estimatedFraction(m_progress, m_started, m_lastChange, QDateTime::currentDateTimeUtc());
    m_bar->setValue(int(fraction * summarizationProgressSteps));
    m_label->setText(progressText(m_progress));
}
