/*
 * Copies the style classes of a highlighted text onto a text storage, stretch by stretch.
 * applyStyleClassAttributesFromRange() cuts the range to the text, finds the first run by binary
 * search and walks on from there, writing classes where a run has them and clearing the attribute
 * in the gaps. The classes pass through adjustedStyles(), which adds the language-specific names
 * and remembers each result.
 */
#include "TSLSyntaxHighlightingInformation.h"

#include <algorithm>

TSLSyntaxHighlightingInformation::TSLSyntaxHighlightingInformation(std::optional<TSHighlightedText> highlightedText,
                                                                   const QString &syntaxName, const QString &syntaxType)
    : m_highlightedText(std::move(highlightedText))
    , m_syntaxName(syntaxName)
    , m_syntaxType(syntaxType)
{
}

// With the syntax name "swift", {"hljs", "hljs-keyword"} becomes {"hljs", "swift-hljs",
// "hljs-keyword", "swift-hljs-keyword"}. The order matters: a theme lets later classes win, so the
// language's form must follow the plain one. The reference is valid until the next insertion.
const QStringList &TSLSyntaxHighlightingInformation::adjustedStyles(const QStringList &styleClasses)
{
    // Adjusted once per distinct array, however many runs and storages share it.
    const auto cached = m_adjustedStylesDict.constFind(styleClasses);
    if (cached != m_adjustedStylesDict.cend())
        return *cached;
    QStringList adjusted;
    adjusted.reserve(styleClasses.size() * 2);
    for (const QString &styleClass : styleClasses)
        adjusted << styleClass << m_syntaxName + u'-' + styleClass;
    return *m_adjustedStylesDict.insert(styleClasses, adjusted);
}

void TSLSyntaxHighlightingInformation::applyStyleClassAttributesFromRange(VLRange range,
                                                                          TSHighlightingTextStorage &textStorage,
                                                                          qint64 offset)
{
    if (!m_highlightedText)
        return;
    const VLInteger textLength = m_highlightedText->string.size();
    const VLInteger begin = std::max<VLInteger>(range.location, 0);
    if (range.length <= 0 || begin >= textLength)
        return;
    // Written so that a huge length cannot overflow.
    const VLInteger end = range.length >= textLength - begin ? textLength : begin + range.length;

    // Copies one stretch; false when it would reach beyond the storage.
    const auto copyStretch = [&](VLInteger stretchBegin, VLInteger stretchEnd, const QStringList *styleClasses) {
        const VLRange target{stretchBegin + offset, stretchEnd - stretchBegin};
        Q_ASSERT_X(target.location >= 0, "applyStyleClassAttributesFromRange", "offset moves a run before 0");
        if (target.end() > textStorage.length())
            return false;
        // Removing the attribute also clears classes left by an earlier highlighting.
        if (styleClasses && styleClasses->size() >= 2)
            textStorage.addAttribute(TSHighlighterStylesAttributeName, adjustedStyles(*styleClasses), target);
        else
            textStorage.removeAttribute(TSHighlighterStylesAttributeName, target);
        return true;
    };

    // The search finds the first run that ends after begin. With runs {0, 5} and {5, 3} and begin
    // 5, the ends are 5 and 8, so it starts at the second.
    const std::vector<TSStyleClassRun> &runs = m_highlightedText->runs;
    // Runs are in text order, so their ends are sorted too.
    auto run = std::ranges::upper_bound(runs, begin, {}, [](const TSStyleClassRun &r) { return r.range.end(); });
    textStorage.beginEditing();
    bool stopped = false;
    // Everything before position is done. For begin 3, end 20 and runs {0, 5} and {8, 4}, the loop
    // copies 3 to 5, clears 5 to 8 and copies 8 to 12; the step after it clears 12 to 20.
    VLInteger position = begin;
    for (; run != runs.end() && run->range.location < end && !stopped; ++run) {
        if (run->range.length <= 0)
            continue;
        // Cuts off the part of the first run that lies before begin.
        const VLInteger runBegin = std::max(run->range.location, position);
        if (runBegin > position)
            stopped = !copyStretch(position, runBegin, nullptr);
        if (stopped)
            break;
        const VLInteger runEnd = std::min(run->range.end(), end);
        stopped = !copyStretch(runBegin, runEnd, &run->styleClasses);
        position = runEnd;
    }
    if (!stopped && position < end)
        copyStretch(position, end, nullptr);
    // Reached after an early stop too, so the editing bracket is closed on each path that opened
    // it.
    textStorage.endEditing();
}
