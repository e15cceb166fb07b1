/*
 * Stamps each phase of a comparison with the wall clock and the steady clock, then derives dates
 * and durations from the stamps. A positive wall-clock value doubles as the sign that a mark was
 * set, and the steady time beside it is used only under that condition. Dates come from the wall
 * clock, and the report measures its total up to the end mark that endMark() picks.
 */
#include "VLTextDiffGeneratorStatistic.h"

#include <QTimeZone>

// Seconds from the Unix epoch to the reference date, 1 January 2001 00:00 UTC.
static constexpr double kReferenceDateSinceUnixEpoch = 978307200.0;

static QDateTime dateFromReferenceInterval(double seconds)
{
    const double sinceEpoch = seconds + kReferenceDateSinceUnixEpoch;
    // The cast drops fractions of a millisecond: 0.5 seconds becomes 978307200500 ms since the
    // Unix epoch.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(sinceEpoch * 1000.0), QTimeZone::utc());
}

void VLTextDiffGeneratorStatistic::mark(Mark mark)
{
    const auto sinceEpoch = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch());
    m_marks[mark] = {sinceEpoch.count() - kReferenceDateSinceUnixEpoch, Clock::now()};
}

// Between two marks the steady clock measures; a mark that was never set
// counts as 0, as its wall-clock value says.
double VLTextDiffGeneratorStatistic::duration(Mark from, Mark to) const
{
    const Stamp &begin = m_marks[from];
    const Stamp &end = m_marks[to];
    if (begin.sinceReferenceDate > 0 && end.sinceReferenceDate > 0)
        return std::chrono::duration<double>(end.steady - begin.steady).count();
    // With two unset marks this gives 0; with a first mark at 1000 and an unset second it gives
    // -1000, which is no elapsed time.
    return end.sinceReferenceDate - begin.sinceReferenceDate;
}

std::optional<VLTextDiffGeneratorStatistic::Clock::time_point> VLTextDiffGeneratorStatistic::startTime() const
{
    if (m_marks[Start].sinceReferenceDate <= 0)
        return std::nullopt;
    return m_marks[Start].steady;
}

std::optional<VLTextDiffGeneratorStatistic::Mark> VLTextDiffGeneratorStatistic::endMark() const
{
    // The tokenizer mark is no candidate: with only start, trivial and tokenizer set, the
    // comparison ends at the trivial mark.
    for (const Mark mark : {WordDiff, LineDiff, Trivial}) {
        if (m_marks[mark].sinceReferenceDate > 0)
            return mark;
    }
    return std::nullopt;
}

QDateTime VLTextDiffGeneratorStatistic::startDate() const
{
    if (m_marks[Start].sinceReferenceDate <= 0)
        return {};
    return dateFromReferenceInterval(m_marks[Start].sinceReferenceDate);
}

QDateTime VLTextDiffGeneratorStatistic::endDate() const
{
    const std::optional<Mark> end = endMark();
    if (!end)
        return {};
    return dateFromReferenceInterval(m_marks[*end].sinceReferenceDate);
}

QString VLTextDiffGeneratorStatistic::description() const
{
    const std::optional<Mark> end = endMark();
    // Without an end mark the total is 0, so duration() is asked only about an end that was set.
    const double total = end ? duration(Start, *end) : 0.0;
    const auto line = [](const char *format, double seconds) { return QString::asprintf(format, seconds); };
    return QString::asprintf("<VLTextDiffGeneratorStatistic %p>\n", static_cast<const void *>(this))
        + line(" \tTotal reported time: %2.4f sec\n", total)
        + line(" \tTrivial result duration: %2.4f sec\n", trivialResultProcessingDuration())
        + line(" \tTokenizer result duration: %2.4f sec\n", tokenizeProcessingDuration())
        + line(" \tLine diff result duration: %2.4f sec\n", lineDiffProcessingDuration())
        + line(" \tWord diff result duration: %2.4f sec\n", wordDiffProcessingDuration());
}
