/*
 * Folds successive edits into a sorted list of replacements against the untouched original. An
 * edit arrives in current coordinates; spanMeeting() finds the entries it meets, textOfSpan()
 * rebuilds their text, and replace() swaps them for one merged entry. Current and original
 * positions differ by the summed length change of the entries in front, so that running sum is
 * carried through every walk.
 */
#include "TSTextSplices.h"

#include <algorithm>

TSTextSplices::TSTextSplices(const QString &original)
    : m_original(original)
{
}

TSTextSplices::Span TSTextSplices::spanMeeting(qsizetype start, qsizetype end) const
{
    // Walking back from the last replacement: first over those wholly after
    // the range, then over those that meet or touch it.
    std::size_t index = m_replacements.size();
    // Starts from the total change, so subtracting each entry's own change gives the shift in
    // front of it without summing from the beginning.
    qsizetype changeBefore = m_lengthChange;
    while (index > 0) {
        const qsizetype previousChange = changeBefore - changeOf(m_replacements[index - 1]);
        if (m_replacements[index - 1].first.location + previousChange <= end)
            break;
        changeBefore = previousChange;
        --index;
    }
    const std::size_t last = index;
    while (index > 0) {
        const Replacement &replacement = m_replacements[index - 1];
        const qsizetype previousChange = changeBefore - changeOf(replacement);
        // Strictly less: an entry that ends exactly at start still belongs to the span, which
        // keeps neighbours from ever touching.
        if (replacement.first.location + previousChange + replacement.second.size() < start)
            break;
        changeBefore = previousChange;
        --index;
    }
    return {index, last, changeBefore};
}

QString TSTextSplices::textOfSpan(qsizetype start, qsizetype end, const Span &span) const
{
    QString text;
    text.reserve(end - start);
    qsizetype position = start;
    qsizetype change = span.changeBefore;
    for (std::size_t index = span.first; index < span.last && position < end; ++index) {
        const Replacement &replacement = m_replacements[index];
        const qsizetype replacementStart = replacement.first.location + change;
        if (position < replacementStart) {
            const qsizetype kept = std::min(replacementStart, end) - position;
            text.append(QStringView(m_original).sliced(position - change, kept));
            position += kept;
        }
        // Above zero when the wanted text starts inside this replacement. An entry that merely
        // touches the start yields zero characters to take, but its change must still be added
        // below.
        const qsizetype into = position - replacementStart;
        const qsizetype taken = std::min<qsizetype>(replacement.second.size() - into, end - position);
        if (taken > 0) {
            text.append(QStringView(replacement.second).sliced(into, taken));
            position += taken;
        }
        change += changeOf(replacement);
    }
    if (position < end)
        text.append(QStringView(m_original).sliced(position - change, end - position));
    return text;
}

void TSTextSplices::replace(VLRange range, const QString &string)
{
    const qsizetype length = currentLength();
    // As QString::replace: a start beyond the text changes nothing.
    if (range.location < 0 || range.location > length)
        return;
    const qsizetype start = range.location;
    // A negative length counts as zero, which makes the edit a plain insertion at start.
    const qsizetype end = start + std::clamp<qsizetype>(range.length, 0, length - start);
    if (start == end && string.isEmpty())
        return;
    const Span span = spanMeeting(start, end);
    qsizetype spanStart = start;
    qsizetype spanEnd = end;
    qsizetype changeAfter = span.changeBefore;
    for (std::size_t index = span.first; index < span.last; ++index) {
        const Replacement &replacement = m_replacements[index];
        const qsizetype replacementStart = replacement.first.location + changeAfter;
        spanStart = std::min(spanStart, replacementStart);
        spanEnd = std::max(spanEnd, replacementStart + replacement.second.size());
        changeAfter += changeOf(replacement);
    }
    // Example: in "abcdefgh", {2,2} became "XYZ", giving "abXYZefgh". Replacing {4,2} by "Q"
    // widens the span to 2..6, whose text "XYZe" turns into "XYQ". With a change of 0 before and 1
    // after, the original range is {2, (6-1)-2} = {2,3}, so "cde" becomes "XYQ" and the text reads
    // "abXYQfgh".
    QString text = textOfSpan(spanStart, spanEnd, span);
    text.replace(start - spanStart, end - start, string);
    const VLRange originalRange{spanStart - span.changeBefore,
                                (spanEnd - changeAfter) - (spanStart - span.changeBefore)};

    const auto first = m_replacements.begin() + qsizetype(span.first);
    const auto met = m_replacements.erase(first, m_replacements.begin() + qsizetype(span.last));
    // An insertion that is deleted again covers no original characters and has no text, so its
    // entry disappears. A deletion keeps its entry, with an empty string.
    if (originalRange.length > 0 || !text.isEmpty())
        m_replacements.insert(met, {originalRange, std::move(text)});
    // Updated last, because spanMeeting() above needs the total that matches the entries before
    // this edit.
    m_lengthChange += string.size() - (end - start);
}

QString TSTextSplices::currentText(VLRange range) const
{
    const qsizetype length = currentLength();
    if (range.location < 0 || range.location > length)
        return QString(QStringLiteral(""));
    const qsizetype start = range.location;
    const qsizetype end = start + std::clamp<qsizetype>(range.length, 0, length - start);
    return textOfSpan(start, end, spanMeeting(start, end));
}

QString TSTextSplices::currentText() const
{
    // Spans every entry with no change in front, so no search is needed.
    return textOfSpan(0, currentLength(), {0, m_replacements.size(), 0});
}
