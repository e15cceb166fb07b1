/*
 * Builds the text that shows a filter's effect: the source with each replacement inserted behind
 * its match, plus marks for the bubbles and extra spacing keyed by character. Positions in marks
 * and kerns count in this longer display text, not in the source. The queries go back the other
 * way, using the insertion marks to tell replacement characters from source characters.
 */
#include "TSLTextFilterSampleDisplay.h"

#include <algorithm>

// The last character of a composed sequence that ends before the end: a surrogate pair counts as one.
static qsizetype lastComposedCharacterBefore(const QString &text, qsizetype end)
{
    return end >= 2 && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate() ? end - 2 : end - 1;
}

// For the source "a1b" with "1" replaced by "X" the text becomes "a1Xb". The marks are a deletion
// at 1 and an insertion at 2, and the kerns are 2 after "a", 4 after "1" and 2 after "X".
TSLTextFilterSampleDisplay TSLTextFilterSampleDisplay::displayForSource(const QString &source,
                                                                        const TSRegularExpression *regex,
                                                                        const QString &replaceTemplate)
{
    TSLTextFilterSampleDisplay display;
    display.m_text = source;
    if (!regex)
        return display;
    const auto found = regex->matchesWithReplacements(source, replaceTemplate, nullptr);
    if (!found)
        return display;
    // A match of length 0 is never shown and takes no part in adjacency.
    QList<TSRegularExpression::MatchReplacement> matches;
    std::copy_if(found->cbegin(), found->cend(), std::back_inserter(matches),
                 [](const auto &match) { return match.length > 0; });

    QString text;
    qsizetype copiedUpTo = 0;
    for (qsizetype index = 0; index < matches.size(); ++index) {
        const auto &match = matches.at(index);
        const qsizetype matchEnd = match.start + match.length;
        // Adjacent means the next match starts right where this one ends, with no source text
        // between the two bubbles.
        const bool adjacent = index + 1 < matches.size() && matches.at(index + 1).start == matchEnd;
        const bool replaced = !match.replacement.isEmpty();
        text += source.mid(copiedUpTo, match.start - copiedUpTo);
        // The character before the match stands a little apart, unless the bubble before ends there.
        if (match.start > 0) {
            const qsizetype before = lastComposedCharacterBefore(text, text.size());
            if (!display.m_kerns.contains(before))
                display.m_kerns.insert(before, BubbleGap);
        }
        // Taken from the text built so far, since match.start falls behind by the length of the
        // replacements already inserted.
        const qsizetype deletionStart = text.size();
        text += source.mid(match.start, match.length);
        display.m_marks.append({deletionStart, match.length, false,
                                replaced ? TSLTextFilterSampleMark::RoundedStart : TSLTextFilterSampleMark::RoundedBoth,
                                !replaced && adjacent ? BubbleGap : 0});
        // The wider gap goes wherever another bubble follows at once, be it this match's
        // replacement or the next match.
        display.m_kerns.insert(lastComposedCharacterBefore(text, text.size()),
                               replaced || adjacent ? AdjacentBubbleGap : BubbleGap);
        if (replaced) {
            const qsizetype insertionStart = text.size();
            text += match.replacement;
            display.m_marks.append({insertionStart, match.replacement.size(), true, TSLTextFilterSampleMark::RoundedEnd,
                                    adjacent ? BubbleGap : 0});
            display.m_kerns.insert(lastComposedCharacterBefore(text, text.size()),
                                   adjacent ? AdjacentBubbleGap : BubbleGap);
        }
        copiedUpTo = matchEnd;
    }
    // The rest after the last match; with no matches this is the whole source.
    text += source.mid(copiedUpTo);
    display.m_text = text;
    return display;
}

bool TSLTextFilterSampleDisplay::isInserted(qsizetype position) const
{
    return std::any_of(m_marks.cbegin(), m_marks.cend(), [position](const TSLTextFilterSampleMark &mark) {
        return mark.insertion && position >= mark.start && position < mark.start + mark.length;
    });
}

qsizetype TSLTextFilterSampleDisplay::endOfInsertionAt(qsizetype position) const
{
    for (const TSLTextFilterSampleMark &mark : m_marks)
        if (mark.insertion && position >= mark.start && position < mark.start + mark.length)
            return mark.start + mark.length;
    return position;
}

// Subtracts the inserted characters that lie before the range and those within it. In "a1Xb" the
// display range at 3 of length 1 gives the source range at 2 of length 1, the "b".
std::pair<qsizetype, qsizetype> TSLTextFilterSampleDisplay::editableRangeForTestedRange(qsizetype location,
                                                                                        qsizetype length) const
{
    qsizetype before = 0;
    qsizetype inside = 0;
    for (const TSLTextFilterSampleMark &mark : m_marks) {
        if (!mark.insertion)
            continue;
        const qsizetype end = mark.start + mark.length;
        // The difference is negative for a mark that starts after the location, so it is cut off
        // at 0.
        before += std::max<qsizetype>(0, std::min(end, location) - mark.start);
        inside += std::max<qsizetype>(0, std::min(end, location + length) - std::max(mark.start, location));
    }
    return {location - before, length - inside};
}
