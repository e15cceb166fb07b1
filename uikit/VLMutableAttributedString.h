#pragma once

#include "VLRange.h"
#include "VLTextAttributes.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// A string with attribute runs: the exact characters (UTF-16, every line
// terminator kept as it is) and, for every character, one attribute set.
// Runs are kept merged, so two neighbouring runs never hold equal attributes.
// Edits cost one pass over the runs, not over the characters. Ranges that
// leave the string are programming errors and throw std::out_of_range.
// Plain value; not thread-safe.
class VLMutableAttributedString
{
public:
    VLMutableAttributedString() = default;
    explicit VLMutableAttributedString(const QString &string, const VLTextAttributes &attributes = {});

    const QString &string() const { return m_string; }
    VLInteger length() const { return m_string.size(); }

    // The attributes of the character at index (below the length); the
    // run's range goes to effectiveRange when given.
    VLTextAttributes attributesAtIndex(VLInteger index, VLRange *effectiveRange = nullptr) const;

    // The value of one attribute at index (invalid when absent), with the
    // range of the run that holds it.
    QVariant attribute(const QString &name, VLInteger index, VLRange *effectiveRange = nullptr) const;
    // The same, with the longest range around index, within rangeLimit, over
    // which the value stays equal.
    QVariant attribute(const QString &name, VLInteger index, VLRange *longestEffectiveRange, VLRange rangeLimit) const;

    // New characters take the attributes of the first replaced character,
    // or of the character before them when nothing is replaced.
    void replaceCharactersInRange(VLRange range, const QString &string);
    // Several replacements in one pass, with ranges in the string before any
    // of them, ascending and not overlapping: the same as replacing them one
    // by one from the last to the first.
    void replaceCharactersInRanges(const std::vector<std::pair<VLRange, QString>> &replacements);
    // Holds the characters in equal, a string of the same text in other
    // memory (a copy with room to grow, made on another thread), instead of
    // its own: the text and its attributes stay as they are.
    void takeEqualString(QString equal);
    void setAttributes(const VLTextAttributes &attributes, VLRange range);
    void addAttribute(const QString &name, const QVariant &value, VLRange range);
    void removeAttribute(const QString &name, VLRange range);

    // Calls function(value, range, stop) for each stretch of range over which
    // the attribute keeps one value (an invalid QVariant where it is absent).
    template <typename Function> void enumerateAttribute(const QString &name, VLRange range, Function &&function) const
    {
        bool stop = false;
        VLInteger begin = range.location;
        while (begin < range.end() && !stop) {
            VLRange stretch;
            const QVariant value = attribute(name, begin, &stretch, range);
            function(value, stretch, stop);
            begin = stretch.end();
        }
    }

    // Calls function(attributes, range, stop) for each run, cut to range.
    template <typename Function> void enumerateAttributes(VLRange range, Function &&function) const
    {
        if (range.length == 0)
            return;
        bool stop = false;
        for (std::size_t run = runIndexAt(range.location); run < m_runs.size() && !stop; ++run) {
            const VLInteger begin = std::max(m_runs[run].start, range.location);
            const VLInteger end = std::min(runEnd(run), range.end());
            if (begin >= end)
                break;
            function(m_runs[run].attributes, VLRange{begin, end - begin}, stop);
        }
    }

    // The runs' count, for tests and measurements.
    std::size_t runCount() const { return m_runs.size(); }

private:
    struct Run
    {
        VLInteger start = 0;
        VLTextAttributes attributes;
    };

    std::size_t runIndexAt(VLInteger index) const;
    VLInteger runEnd(std::size_t run) const;
    // Makes a run begin at position; answers its index (the run count at the end).
    std::size_t splitAt(VLInteger position);
    // Merges equal neighbours among the runs first - 1 ... last.
    void mergeRuns(std::size_t first, std::size_t last);
    // Replaces the characters of a range near the start by a longer string
    // through the room the string has before its first character, moving
    // the few characters before the range instead of the many after it.
    // False, changing nothing, where there is no such room.
    bool growIntoFrontRoom(VLRange range, const QString &string);
    template <typename Change> void changeAttributes(VLRange range, Change change);

    QString m_string;
    std::vector<Run> m_runs;
};
