#pragma once

#include "LanguageModel.h"

#include <QWidget>

#include <optional>

// Says that the language model's daily limit is near or reached and, when
// the quota record knows it, when it resets. There is no offer of a higher
// limit to link to here.
class QuotaHint : public QWidget
{
    Q_OBJECT

public:
    static constexpr char nearingLimitText[] = "Nearing your daily language model limit.";

    QuotaHint(const QString &text, const std::optional<LanguageModelQuotaUsage> &quotaUsage, bool compact,
              QWidget *parent = nullptr);

    // "Resets <relative date>, <time>.", or nothing without a reset date.
    static std::optional<QString> resetText(const std::optional<LanguageModelQuotaUsage> &quotaUsage,
                                            const QDateTime &now);
};
