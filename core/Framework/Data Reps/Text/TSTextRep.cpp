#include "TSTextRep.h"

#include "TSAbstractOperation.h"
#include "TSDeferredText.h"
#include "TSLSyntaxHighlightingInformation.h"
#include "VLMainThread.h"
#include "VLSharedSubstring.h"
#include "VLStringAdditions.h"
#include "VLStringLineRanges.h"

#include <QHash>

#include <typeinfo>

// The longest piece of the text that a description shows.
static constexpr qsizetype kDescriptionTextLength = 100;

TSTextRep::TSTextRep(const QString &string)
    : m_text(string)
    , m_mergedText(string)
{
}

TSTextRep::TSTextRep(std::shared_ptr<TSDeferredText> deferredText)
    : m_deferredText(std::move(deferredText))
{
}

TSTextRep::~TSTextRep()
{
    // A comparison read again drops its old reps on the main thread, each
    // maybe the last holder of a text of hundreds of megabytes.
    if (m_deferredText)
        VL_releaseOffMainThread(std::move(m_deferredText), m_deferredText->length());
    VL_releaseOffMainThread(std::move(m_text), m_text.size());
    VL_releaseOffMainThread(std::move(m_mergedText), m_mergedText.size());
}

void TSTextRep::adoptDeferredText() const
{
    m_text = m_deferredText->text();
    m_mergedText = m_text;
    m_deferredText.reset();
    if (m_pendingMergedReplacements.empty())
        return;
    for (const auto &[start, length, string] : std::exchange(m_pendingMergedReplacements, {}))
        m_mergedText.replace(start, length, string);
    if (m_mergedText == m_text)
        m_mergedText = m_text;
}

QString TSTextRep::mutatedForm(const QString &stored) const
{
    return u'\n' + stored + m_trailingLineBreakString;
}

QString TSTextRep::text() const
{
    takeDeferredText();
    if (!m_returnsMutatedString)
        return m_text;
    if (!m_cachedMutatedText)
        m_cachedMutatedText = mutatedForm(m_text);
    return *m_cachedMutatedText;
}

qsizetype TSTextRep::textLength() const
{
    const qsizetype length = m_deferredText ? m_deferredText->length() : m_text.size();
    return m_returnsMutatedString ? 1 + length + m_trailingLineBreakString.size() : length;
}

// Whether the two are one string in memory (the merged text still the
// stored text itself, say), not merely equal.
static bool sharesText(const QString &one, const QString &other)
{
    return one.constData() == other.constData() && one.size() == other.size();
}

QString TSTextRep::mergedText() const
{
    takeDeferredText();
    if (!m_returnsMutatedString)
        return m_mergedText;
    // Until a merge changes it, one mutated form serves both: a second copy
    // of a large text would only cost memory.
    if (sharesText(m_mergedText, m_text))
        return text();
    if (!m_cachedMutatedMergedText)
        m_cachedMutatedMergedText = mutatedForm(m_mergedText);
    return *m_cachedMutatedMergedText;
}

void TSTextRep::setText(const QString &text)
{
    // The merged text stays; a deferred one is the old text's.
    takeDeferredText();
    m_text = text;
    dropCaches();
    m_requestedHighlightTypes.clear();
    m_highlightingInformationByType.clear();
    ++m_textHighlightingGeneration;
}

bool TSTextRep::isInMutatedForm(const QString &string) const
{
    return string.size() >= 1 + m_trailingLineBreakString.size() && string.startsWith(u'\n')
        && string.endsWith(m_trailingLineBreakString);
}

bool TSTextRep::setMergedText(const QString &mergedText)
{
    takeDeferredText();
    QString stored = mergedText;
    if (m_returnsMutatedString) {
        // Cutting a string that is not in mutated form would silently drop
        // the merge's first character and its last ones.
        if (!isInMutatedForm(mergedText))
            return false;
        // Shared, not copied: the merged text of a large file is as large.
        stored = VLSharedSubstring(mergedText, 1, mergedText.size() - 1 - m_trailingLineBreakString.size());
    }
    // The stored text is unchanged, and so is its mutated form.
    m_cachedMutatedMergedText.reset();
    // A merged text equal to the stored one becomes that text again, so that
    // both share one mutated form (a comparison resets them so). Another
    // keeps the mutated form it came in, shared with its giver (the pane
    // that shows it), so that no reader builds it again.
    if (sharesText(stored, m_text) || stored == m_text) {
        m_mergedText = m_text;
    } else {
        m_mergedText = stored;
        if (m_returnsMutatedString)
            m_cachedMutatedMergedText = mergedText;
    }
    emit textRepMergedDataDidChange(this);
    return true;
}

bool TSTextRep::replaceMergedCharacters(qsizetype position, qsizetype length, const QString &string)
{
    const qsizetype padding = m_returnsMutatedString ? 1 : 0;
    const qsizetype start = position - padding;
    if (m_deferredText) {
        // A large text that no one has read yet (the unified text while
        // another layout is shown) is not made for a choice: the
        // replacement waits for the first read.
        const qsizetype mergedLength
            = m_pendingMergedReplacements.empty() ? m_deferredText->length() : m_pendingMergedLength;
        if (start >= 0 && length >= 0 && start + length <= mergedLength) {
            m_pendingMergedReplacements.push_back({start, length, string});
            m_pendingMergedLength = mergedLength - length + string.size();
            emit textRepMergedDataDidChange(this);
            return true;
        }
        takeDeferredText();
    }
    // A splice that reaches into the padding or the trailing line break goes
    // through the whole text, which checks the mutated form.
    if (start < 0 || length < 0 || start + length > m_mergedText.size()) {
        QString merged = mergedText();
        if (position < 0 || length < 0 || position + length > merged.size())
            return false;
        return setMergedText(merged.replace(position, length, string));
    }
    // Changed where it lies: a merged text that still shares the stored
    // text's memory is copied once here, as any change must.
    m_mergedText.replace(start, length, string);
    // The mutated form follows, so that the next reader does not build it anew.
    if (m_cachedMutatedMergedText)
        m_cachedMutatedMergedText->replace(position, length, string);
    if (m_mergedText.size() == m_text.size() && m_mergedText == m_text) {
        m_mergedText = m_text;
        m_cachedMutatedMergedText.reset();
    }
    emit textRepMergedDataDidChange(this);
    return true;
}

void TSTextRep::resetMergedText()
{
    if (!m_deferredText)
        m_mergedText = m_text;
    m_pendingMergedReplacements.clear();
    m_cachedMutatedMergedText.reset();
    emit textRepMergedDataDidChange(this);
}

void TSTextRep::setTrailingLineBreakString(const QString &trailingLineBreakString)
{
    // The same break gives the same mutated forms: a large text is not built again.
    const bool changed = trailingLineBreakString != m_trailingLineBreakString;
    m_trailingLineBreakString = trailingLineBreakString;
    if (changed)
        dropCaches();
}

void TSTextRep::adoptMutatedString(const QString &mutated)
{
    Q_ASSERT_X(mutated.size() >= 2 && mutated.front() == u'\n' && mutated.back() == u'\n'
                   && m_trailingLineBreakString == QStringLiteral("\n"),
               "TSTextRep::adoptMutatedString", "a line feed at both ends, and a line feed as trailing line break");
    setText(VLSharedSubstring(mutated, 1, mutated.size() - 2));
    m_mergedText = m_text;
    m_cachedMutatedText = mutated;
}

void TSTextRep::countLinesOfMutatedText()
{
    if (m_cachedMutatedText)
        m_countedLines.emplace(*m_cachedMutatedText, getLineRanges(*m_cachedMutatedText));
}

void TSTextRep::adoptLineRangesOfMutatedText(VLLineRangeTable lineRanges)
{
    if (m_cachedMutatedText)
        m_countedLines.emplace(*m_cachedMutatedText, std::move(lineRanges));
}

VLLineRangeTable TSTextRep::takeLineRangesOfText(const QString &text)
{
    if (!m_countedLines || !sharesText(m_countedLines->first, text))
        return {};
    VLLineRangeTable lineRanges = std::move(m_countedLines->second);
    m_countedLines.reset();
    return lineRanges;
}

void TSTextRep::dropCaches()
{
    m_countedLines.reset();
    m_cachedMutatedText.reset();
    m_cachedMutatedMergedText.reset();
}

bool TSTextRep::isEqual(const TSTextRep &other) const
{
    if (this == &other)
        return true;
    if (typeid(*this) != typeid(other))
        return false;
    return isEqualToTextRep(other);
}

bool TSTextRep::isEqualToTextRep(const TSTextRep &other) const
{
    return rawText() == other.rawText();
}

size_t TSTextRep::hash() const
{
    return qHash(rawText());
}

std::shared_ptr<TSTextRep> TSTextRep::copy() const
{
    std::shared_ptr<TSTextRep> result = makeEmptyCopy();
    copyFieldsTo(*result);
    return result;
}

std::shared_ptr<TSTextRep> TSTextRep::makeEmptyCopy() const
{
    return std::make_shared<TSTextRep>();
}

void TSTextRep::copyFieldsTo(TSTextRep &copy) const
{
    copy.m_text = m_text;
    copy.m_mergedText = m_mergedText;
    copy.m_deferredText = m_deferredText;
    copy.m_pendingMergedReplacements = m_pendingMergedReplacements;
    copy.m_pendingMergedLength = m_pendingMergedLength;
    copy.m_trailingLineBreakString = m_trailingLineBreakString;
    copy.m_returnsMutatedString = m_returnsMutatedString;
    copy.dropCaches();
}

QString TSTextRep::description() const
{
    // Concatenated, not filled with arg(): the text may itself hold "%1".
    const QString shownText
        = stringByTruncatingToMaxLength(stringByAddingBackslashes(rawText()), kDescriptionTextLength);
    return u'<' + TSClassName(typeid(*this)) + QStringLiteral(": 0x")
        + QString::number(reinterpret_cast<quintptr>(this), 16) + QStringLiteral(" \"") + shownText
        + QStringLiteral("\" returnsMutatedString: ")
        + (m_returnsMutatedString ? QStringLiteral("YES") : QStringLiteral("NO")) + QStringLiteral(" trailingLB: ")
        + QString::number(m_trailingLineBreakString.size()) + descriptionDetails() + u'>';
}

QString TSTextRep::descriptionDetails() const
{
    return {};
}
