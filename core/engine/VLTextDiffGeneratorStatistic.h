#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <chrono>
#include <optional>

// Timing marks of the phases of one comparison (start, trivial result,
// tokenizer, line pass, word pass), kept by the generator that runs it and
// readable afterwards. Each mark keeps the wall-clock time, in seconds since
// the reference date (1 January 2001, 00:00 UTC), and a steady-clock time:
// durations and deadlines use the steady clock, so that a change of the
// system clock moves neither. Marked on the generator's thread; read once the
// comparison is done.
class VLTextDiffGeneratorStatistic
{
public:
    using Clock = std::chrono::steady_clock;

    void markStart() { mark(Start); }
    void markTrivialResultFinished() { mark(Trivial); }
    void markTokenizerFinished() { mark(Tokenizer); }
    void markLineDiffFinished() { mark(LineDiff); }
    void markWordDiffFinished() { mark(WordDiff); }

    // 0 until marked.
    double startTimeIntervalSinceReferenceDate() const { return m_marks[Start].sinceReferenceDate; }
    double trivialFinishedTimeIntervalSinceReferenceDate() const { return m_marks[Trivial].sinceReferenceDate; }
    double tokenizerFinishedTimeIntervalSinceReferenceDate() const { return m_marks[Tokenizer].sinceReferenceDate; }
    double lineDiffFinishedTimeIntervalSinceReferenceDate() const { return m_marks[LineDiff].sinceReferenceDate; }
    double wordDiffFinishedTimeIntervalSinceReferenceDate() const { return m_marks[WordDiff].sinceReferenceDate; }

    // The steady-clock time of the start; nothing before markStart().
    std::optional<Clock::time_point> startTime() const;

    // Null while the start is not marked.
    QDateTime startDate() const;
    // The word pass's mark, else the line pass's, else the trivial result's;
    // null when none is marked.
    QDateTime endDate() const;

    // In seconds. The line pass's duration counts from the trivial result, so
    // it includes tokenizing.
    double trivialResultProcessingDuration() const { return duration(Start, Trivial); }
    double tokenizeProcessingDuration() const { return duration(Trivial, Tokenizer); }
    double lineDiffProcessingDuration() const { return duration(Trivial, LineDiff); }
    double wordDiffProcessingDuration() const { return duration(LineDiff, WordDiff); }

    // "<VLTextDiffGeneratorStatistic 0x…>" and five lines of durations.
    QString description() const;

private:
    enum Mark { Start, Trivial, Tokenizer, LineDiff, WordDiff, MarkCount };

    struct Stamp
    {
        double sinceReferenceDate = 0;
        Clock::time_point steady{};
    };

    void mark(Mark mark);
    double duration(Mark from, Mark to) const;
    std::optional<Mark> endMark() const;

    std::array<Stamp, MarkCount> m_marks;
};
