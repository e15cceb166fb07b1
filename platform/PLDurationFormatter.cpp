/*
 * Splits an interval into days, hours and minutes, and lets ICU's MeasureFormat join the non-zero
 * ones with the locale's names and plurals. The sign is dropped, and a day is a flat 24 hours,
 * with no calendar involved.
 */
#include "PLDurationFormatter.h"

#include "PLICULocale.h"

#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include <array>
#include <memory>
#include <vector>

QString PLDurationFormatter::localizedStringForInterval(qint64 seconds, const QString &localeName)
{
    const qint64 minutesInAll = std::llabs(seconds) / 60;
    std::array<qint64, 3> amounts{minutesInAll / 1440, minutesInAll / 60 % 24, minutesInAll % 60};
    const std::array<qint64, 3> perNext{24, 60, 1};
    int largest = 0;
    while (largest < 2 && amounts[size_t(largest)] == 0)
        ++largest;
    // For days, the minutes count as well: 1 day and 5 minutes is {1, 0, 5} and becomes {0, 24,
    // 5}, "24 hours, 5 minutes". Likewise 5,400 seconds is {0, 1, 30} and becomes 90 minutes.
    const bool smallerFollows = largest < 2 && (amounts[size_t(largest) + 1] != 0 || (largest == 0 && amounts[2] != 0));
    if (amounts[size_t(largest)] == 1 && smallerFollows) {
        amounts[size_t(largest) + 1] += perNext[size_t(largest)];
        amounts[size_t(largest)] = 0;
    }

    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(PLICULocaleID(localeName).constData());
    icu::MeasureFormat format(locale, UMEASFMT_WIDTH_WIDE, status);
    if (U_FAILURE(status))
        return {};
    std::vector<icu::Measure> measures;
    measures.reserve(3);
    for (size_t index = 0; index < amounts.size(); ++index) {
        if (amounts[index] == 0)
            continue;
        icu::MeasureUnit *unit = index == 0
            ? icu::MeasureUnit::createDay(status)
            : (index == 1 ? icu::MeasureUnit::createHour(status) : icu::MeasureUnit::createMinute(status));
        // The Measure takes ownership of the unit, so it is not deleted here.
        measures.emplace_back(icu::Formattable(int64_t(amounts[index])), unit, status);
    }
    // Less than a minute leaves no unit; "0 minutes" is written instead of an empty text.
    if (measures.empty())
        measures.emplace_back(icu::Formattable(int64_t(0)), icu::MeasureUnit::createMinute(status), status);
    icu::UnicodeString text;
    icu::FieldPosition position;
    format.formatMeasures(measures.data(), int32_t(measures.size()), text, position, status);
    if (U_FAILURE(status))
        return {};
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}
