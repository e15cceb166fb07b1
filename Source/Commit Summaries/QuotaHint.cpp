/*
 * Stacks one or two centred, wrapping lines: the given text and, when a reset date is known, the
 * sentence from resetText. Everything is built once in the constructor, so a changed quota needs a
 * new widget.
 */
#include "QuotaHint.h"

#include "CommitSummaryViewModel.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

QuotaHint::QuotaHint(const QString &text, const std::optional<LanguageModelQuotaUsage> &quotaUsage, bool compact,
                     QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(compact ? 2 : 6);
    layout->setContentsMargins(0, compact ? 0 : 12, 0, compact ? 0 : 12);
    // Set on the widget itself, so that the labels inherit it as its children.
    if (compact)
        setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
    auto addLine = [&](const QString &line, QPalette::ColorRole role) {
        auto *label = new QLabel(line, this);
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        label->setForegroundRole(role);
        layout->addWidget(label);
    };
    addLine(text, compact ? QPalette::PlaceholderText : QPalette::WindowText);
    // The time is read once here, so the relative date does not move on while the hint stays
    // visible.
    if (std::optional<QString> reset = resetText(quotaUsage, QDateTime::currentDateTime()))
        addLine(*reset, compact ? QPalette::PlaceholderText : QPalette::WindowText);
    // As tall as its lines wrapped at the width it gets: a fixed height would
    // take the labels' own guess, made at a narrower width.
    setSizePolicy(compact ? QSizePolicy::Maximum : QSizePolicy::Expanding, QSizePolicy::Preferred);
}

std::optional<QString> QuotaHint::resetText(const std::optional<LanguageModelQuotaUsage> &quotaUsage,
                                            const QDateTime &now)
{
    // Two cases end here: no quota record at all, and a record without a reset date.
    if (!quotaUsage || !quotaUsage->resetDate)
        return std::nullopt;
    // One arg call with both values fills the places in a single pass, so a percent sign in the
    // first value cannot be taken for a place.
    return QStringLiteral("Resets %1, %2.")
        .arg(CommitSummaryViewModel::relativeResetDate(*quotaUsage->resetDate, now),
             QLocale().toString(quotaUsage->resetDate->time(), QLocale::ShortFormat));
}
