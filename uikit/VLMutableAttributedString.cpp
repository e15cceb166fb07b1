/*
 * Keeps a string together with the attributes of its characters, stored as runs that reach from
 * their start to the next run's start or the end of the text. The first run starts at 0, starts
 * rise, equal neighbours are merged, and an empty string has no runs. Edits split runs at the
 * borders of their range, change or drop what lies between, and merge again around the seam. Runs
 * are edited before the text, because splitting compares positions with the old length().
 */
#include "VLMutableAttributedString.h"

#include "VLStringEnumeration.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

VLMutableAttributedString::VLMutableAttributedString(const QString &string, const VLTextAttributes &attributes)
    : m_string(string)
{
    if (!m_string.isEmpty())
        m_runs.push_back({0, attributes});
}

// Finds the last run starting at or before index. There must be a run and index must not be
// negative, or the subtraction wraps around.
std::size_t VLMutableAttributedString::runIndexAt(VLInteger index) const
{
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                                        [](VLInteger position, const Run &run) { return position < run.start; });
    return std::size_t(after - m_runs.begin()) - 1;
}

VLInteger VLMutableAttributedString::runEnd(std::size_t run) const
{
    return run + 1 < m_runs.size() ? m_runs[run + 1].start : length();
}

VLTextAttributes VLMutableAttributedString::attributesAtIndex(VLInteger index, VLRange *effectiveRange) const
{
    // The index length() is refused too, so an empty string throws for every index.
    if (index < 0 || index >= length())
        throw std::out_of_range("attributesAtIndex: index beyond the end of the string");
    const std::size_t run = runIndexAt(index);
    if (effectiveRange)
        *effectiveRange = {m_runs[run].start, runEnd(run) - m_runs[run].start};
    return m_runs[run].attributes;
}

// The range covers characters sharing the whole attribute set, which can be shorter than the
// stretch where this one value holds; the overload with a limit finds that stretch.
QVariant VLMutableAttributedString::attribute(const QString &name, VLInteger index, VLRange *effectiveRange) const
{
    return attributesAtIndex(index, effectiveRange).value(name);
}

QVariant VLMutableAttributedString::attribute(const QString &name, VLInteger index, VLRange *longestEffectiveRange,
                                              VLRange rangeLimit) const
{
    if (index < 0 || index >= length())
        throw std::out_of_range("attribute: index beyond the end of the string");
    const std::size_t run = runIndexAt(index);
    const QVariant value = m_runs[run].attributes.value(name);
    if (!longestEffectiveRange)
        return value;
    std::size_t first = run;
    // Walks outwards over neighbours with an equal value, whatever their other attributes. With
    // runs at 0, 3 and 7 in 10 characters, all having the same value, index 5 and limit {1, 8}
    // reach all three, and clamping gives {1, 8}.
    while (first > 0 && m_runs[first].start > rangeLimit.location && m_runs[first - 1].attributes.value(name) == value)
        --first;
    std::size_t last = run;
    while (last + 1 < m_runs.size() && runEnd(last) < rangeLimit.end()
           && m_runs[last + 1].attributes.value(name) == value)
        ++last;
    const VLInteger begin = std::max(m_runs[first].start, rangeLimit.location);
    const VLInteger end = std::min(runEnd(last), rangeLimit.end());
    *longestEffectiveRange = {begin, end - begin};
    return value;
}

// Makes a run start at position and returns its index. At the end of the text that is the size of
// the list, so no empty run arises. The two halves stay equal neighbours until mergeRuns() joins
// them.
std::size_t VLMutableAttributedString::splitAt(VLInteger position)
{
    if (position >= length())
        return m_runs.size();
    const std::size_t run = runIndexAt(position);
    if (m_runs[run].start == position)
        return run;
    m_runs.insert(m_runs.begin() + run + 1, Run{position, m_runs[run].attributes});
    return run + 1;
}

void VLMutableAttributedString::mergeRuns(std::size_t first, std::size_t last)
{
    // Goes from the back, so an erased run does not shift those still to be compared. An empty
    // list would make size() - 1 wrap, so callers rule it out.
    std::size_t run = std::min(last, m_runs.size() - 1);
    const std::size_t stop = first > 0 ? first - 1 : 0;
    for (; run > stop && run < m_runs.size(); --run) {
        if (m_runs[run].attributes == m_runs[run - 1].attributes)
            m_runs.erase(m_runs.begin() + run);
    }
}

// The attributes that characters put in place of the range take: those of
// the first replaced character, else those of the character before them.
// A template, so that it reads the runs without naming their private type.
template <typename Runs, typename RunIndexAt>
static VLTextAttributes attributesOfReplacement(const Runs &runs, RunIndexAt runIndexAt, VLRange range)
{
    if (range.length > 0)
        return runs[runIndexAt(range.location)].attributes;
    if (range.location > 0)
        return runs[runIndexAt(range.location - 1)].attributes;
    return runs.empty() ? VLTextAttributes() : runs.front().attributes;
}

void VLMutableAttributedString::replaceCharactersInRange(VLRange range, const QString &string)
{
    VLStringCheckRange(m_string, range);
    const VLTextAttributes inserted = attributesOfReplacement(
        m_runs, [this](VLInteger index) { return runIndexAt(index); }, range);

    // The front is split first, as splitting at the end then inserts behind it and leaves first
    // valid. With A from 0 and B from 4 in 8 characters, replacing {2, 4} by 3 characters leaves A
    // at 0, a new A at 2 and B moved from 6 to 5; merging joins the two A runs.
    const std::size_t first = splitAt(range.location);
    const std::size_t last = splitAt(range.end());
    m_runs.erase(m_runs.begin() + first, m_runs.begin() + last);
    const VLInteger change = string.size() - range.length;
    for (std::size_t run = first; run < m_runs.size(); ++run)
        m_runs[run].start += change;
    if (!string.isEmpty())
        m_runs.insert(m_runs.begin() + first, Run{range.location, inserted});
    // Replacing everything shares the new text instead of copying it: a
    // large file is not held twice.
    if (range.location == 0 && range.length == length())
        m_string = string;
    else if (!growIntoFrontRoom(range, string))
        m_string.replace(range.location, range.length, string);
    if (!m_runs.empty())
        mergeRuns(first, first + 1);
}

bool VLMutableAttributedString::growIntoFrontRoom(VLRange range, const QString &string)
{
    const qsizetype growth = string.size() - qsizetype(range.length);
    const qsizetype charactersBefore = qsizetype(range.location);
    const qsizetype charactersAfter = m_string.size() - qsizetype(range.end());
    // Only worth it where fewer characters move than at the end, and only
    // into room the string already has: a string of its own, so nothing
    // shared is written.
    if (growth <= 0 || charactersBefore >= charactersAfter || !m_string.isDetached()
        || m_string.data_ptr().freeSpaceAtBegin() < growth || string.isSharedWith(m_string))
        return false;
    // Inserting at the very start takes the room before the first
    // character without moving any; the characters before the range then
    // move down into it.
    m_string.prepend(QStringView(string).first(growth));
    // Replacing {1, 1} of abcdefgh by XYZ grows by 2: XY went in front, a moves down to index 0,
    // and XYZ is written from index 1, giving aXYZcdefgh. The regions can overlap, hence memmove.
    QChar *characters = m_string.data();
    std::memmove(characters, characters + growth, std::size_t(charactersBefore) * sizeof(QChar));
    std::copy_n(string.constData(), string.size(), characters + charactersBefore);
    return true;
}

void VLMutableAttributedString::replaceCharactersInRanges(const std::vector<std::pair<VLRange, QString>> &replacements)
{
    if (replacements.size() == 1) {
        replaceCharactersInRange(replacements.front().first, replacements.front().second);
        return;
    }
    // Order and overlap are checked before anything is built, so the exception below leaves the
    // string as it was. Ranges refer to the old text and may touch.
    qsizetype newLength = m_string.size();
    VLInteger previousEnd = 0;
    for (const auto &[range, string] : replacements) {
        VLStringCheckRange(m_string, range);
        if (range.location < previousEnd)
            throw std::invalid_argument("replaceCharactersInRanges: ranges out of order or overlapping");
        previousEnd = range.end();
        newLength += string.size() - range.length;
    }

    QString text;
    text.reserve(newLength);
    std::vector<Run> runs;
    runs.reserve(m_runs.size() + replacements.size());
    // Runs are pushed only in front of characters that follow, so starts
    // rise; equal neighbours are merged as they meet.
    const auto push = [&runs](VLInteger start, const VLTextAttributes &attributes) {
        if (runs.empty() || !(runs.back().attributes == attributes))
            runs.push_back({start, attributes});
    };
    const auto copyKept = [&](VLInteger from, VLInteger to) {
        if (from >= to)
            return;
        // The shift from old to new positions. In abcdef with {1, 1} replaced by XY, the new text
        // is aXY when copying goes on from 2, so base is 3 - 2 = 1 and a run starting at 3 lands
        // at 4.
        const VLInteger base = text.size() - from;
        for (std::size_t run = runIndexAt(from); run < m_runs.size() && m_runs[run].start < to; ++run)
            push(std::max(m_runs[run].start, from) + base, m_runs[run].attributes);
        text.append(QStringView(m_string).sliced(from, to - from));
    };

    VLInteger from = 0;
    for (const auto &[range, string] : replacements) {
        copyKept(from, range.location);
        if (!string.isEmpty()) {
            // As replacing this range alone would give them.
            push(text.size(),
                 attributesOfReplacement(
                     m_runs, [this](VLInteger index) { return runIndexAt(index); }, range));
            text.append(string);
        }
        from = range.end();
    }
    copyKept(from, length());
    // Put in place last, since the loop reads the old text and runs throughout.
    m_string = std::move(text);
    m_runs = std::move(runs);
}

void VLMutableAttributedString::takeEqualString(QString equal)
{
    // The runs stay as they are, so the caller must hand over the same text; the assertion
    // compares just the length.
    Q_ASSERT_X(equal.size() == m_string.size(), "VLMutableAttributedString::takeEqualString",
               "a string of another length");
    m_string = std::move(equal);
}

template <typename Change> void VLMutableAttributedString::changeAttributes(VLRange range, Change change)
{
    VLStringCheckRange(m_string, range);
    if (range.length == 0)
        return;
    const std::size_t first = splitAt(range.location);
    const std::size_t last = splitAt(range.end());
    for (std::size_t run = first; run < last; ++run)
        change(m_runs[run].attributes);
    // The change can make runs equal that differed before, so the borders inside the range are
    // compared as well as the outer two.
    mergeRuns(first, last);
}

void VLMutableAttributedString::setAttributes(const VLTextAttributes &attributes, VLRange range)
{
    VLStringCheckRange(m_string, range);
    if (range.length == 0)
        return;
    const std::size_t first = splitAt(range.location);
    const std::size_t last = splitAt(range.end());
    // One run stays to carry the new attributes, which leaves just its two borders to compare.
    m_runs.erase(m_runs.begin() + first + 1, m_runs.begin() + last);
    m_runs[first].attributes = attributes;
    mergeRuns(first, first + 1);
}

void VLMutableAttributedString::addAttribute(const QString &name, const QVariant &value, VLRange range)
{
    changeAttributes(range, [&](VLTextAttributes &attributes) { attributes.insert(name, value); });
}

void VLMutableAttributedString::removeAttribute(const QString &name, VLRange range)
{
    changeAttributes(range, [&](VLTextAttributes &attributes) { attributes.remove(name); });
}
