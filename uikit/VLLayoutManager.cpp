/*
 * Keeps one height for each display line of a text and answers questions about places, ranges and
 * drawing from those heights. A height begins as an estimate from character counts; laying the
 * line out replaces it with the measured one, which can move the lines below. Changes of storage,
 * container or font only set m_needsReset, and the next query rebuilds or reuses the heights in
 * ensureLines. The const helpers do not call it, so it must have run before them. Heights include
 * the gaps before lines: m_gaps holds those wanted, m_heightsGaps those already counted in.
 */
#include "VLLayoutManager.h"

#include "VLParagraphStyle.h"
#include "VLStringEnumeration.h"
#include "VLTextAttributes.h"
#include "VLTextContainer.h"
#include "VLTextStorage.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <ranges>
#include <utility>

// Laid-out lines kept for drawing: several screens' worth, so that scrolling
// back and forth reuses them, yet small next to a large text.
static constexpr int kCachedLineLayouts = 512;

// The end of a line's characters before its terminator (CR LF counts whole).
static VLInteger contentsEnd(const QString &string, VLRange line)
{
    const char16_t *units = QStringView(string).utf16();
    VLInteger end = line.end();
    if (end > line.location && VLCharacterIsLineTerminator(units[end - 1])) {
        --end;
        // After the first decrement units[end] is the terminator just dropped, so this looks back
        // at it. For "ab\r\n" at {0, 4}, end goes to 3, finds the LF there and the CR at 2, and
        // becomes 2.
        if (units[end] == u'\n' && end > line.location && units[end - 1] == u'\r')
            --end;
    }
    return end;
}

VLLayoutManager::VLLayoutManager(QObject *parent)
    : QObject(parent)
    , m_defaultFont(QGuiApplication::font())
    , m_layouts(kCachedLineLayouts)
{
}

VLLayoutManager::~VLLayoutManager() = default;

void VLLayoutManager::replaceTextStorage(std::shared_ptr<VLTextStorage> textStorage)
{
    // The old storage may live on with other owners, so its edits must stop reaching this object
    // before the pointer is replaced.
    if (m_textStorage)
        disconnect(m_textStorage.get(), nullptr, this, nullptr);
    m_textStorage = std::move(textStorage);
    // The height inputs compared in ensureLines describe metrics, width and folds, not characters.
    // Without this flag a new text with the same font and width would inherit the heights of the
    // old one.
    m_charactersChangedSinceHeights = true;
    if (m_textStorage)
        connect(m_textStorage.get(), &VLTextStorage::didProcessEditing, this,
                &VLLayoutManager::textStorageDidProcessEditing);
    resetAllLines();
}

void VLLayoutManager::setTextContainer(std::unique_ptr<VLTextContainer> textContainer)
{
    // The outgoing container is told first, because the assignment below destroys it.
    if (m_textContainer)
        m_textContainer->setLayoutManager(nullptr);
    m_textContainer = std::move(textContainer);
    if (m_textContainer)
        m_textContainer->setLayoutManager(this);
    resetAllLines();
}

void VLLayoutManager::textContainerChangedGeometry(VLTextContainer *)
{
    // Layouts are dropped whatever changed, but heights need not be: ensureLines compares the new
    // wrap width with the one they were built for, and a container that changed only its height
    // keeps them.
    resetAllLines();
}

void VLLayoutManager::setDefaultFont(const QFont &font)
{
    if (font == m_defaultFont)
        return;
    m_defaultFont = font;
    resetAllLines();
}

std::vector<VLRange> VLLayoutManager::foldedRanges() const
{
    std::vector<VLRange> folded;
    if (!m_textStorage)
        return folded;
    // Walks the attribute over the whole text and keeps the runs whose value is true, in text
    // order. The result is one of the height inputs, so a changed fold forces a full rebuild.
    m_textStorage->enumerateAttribute(VLLineFoldingAttributeKey, {0, m_textStorage->length()},
                                      [&](const QVariant &value, VLRange run, bool &) {
                                          if (value.toBool())
                                              folded.push_back(run);
                                      });
    return folded;
}

VLTextAttributes VLLayoutManager::metricsAttributes(const VLTextAttributes &attributes)
{
    VLTextAttributes metrics;
    // Only these two attributes enter the estimates. Leaving the others out lets the first
    // character change colour, for instance, without textStorageDidProcessEditing taking it for a
    // change of metrics.
    for (const QString &name : {VLFontAttributeName, VLParagraphStyleAttributeName}) {
        if (attributes.contains(name))
            metrics.insert(name, attributes.value(name));
    }
    return metrics;
}

// Takes the font and paragraph style of the first character as those of the whole text, for
// estimating. It must run before any call of estimatedHeight, which reads the values set here.
void VLLayoutManager::refreshMetrics()
{
    VLTextAttributes base;
    if (m_textStorage)
        base = m_textStorage->attributesAtIndex(0);
    m_metricsAttributes = metricsAttributes(base);
    const QVariant fontValue = base.value(VLFontAttributeName);
    const QFont font = fontValue.isValid() ? fontValue.value<QFont>() : m_defaultFont;
    // A single space is laid out to learn the height that Qt gives a line in this font. The line
    // width has no influence on that height; it only has to be set for the line to be complete.
    QTextLayout sample(QStringLiteral(" "), font);
    sample.beginLayout();
    QTextLine line = sample.createLine();
    line.setLineWidth(1000);
    sample.endLayout();
    m_fragmentHeight = line.height();
    m_characterWidth = QFontMetricsF(font).horizontalAdvance(QLatin1Char('x'));

    m_baseStyle = base.value(VLParagraphStyleAttributeName).value<VLParagraphStyle>();
    m_geometry = {};
    if (m_textContainer) {
        // The container is asked for the fragment it would grant at the top, and the padding is
        // taken off both sides: a fragment 500 wide with padding 5 wraps at 490.
        const QRectF fragment = m_textContainer->lineFragmentRectForProposedRect(
            QRectF(0, 0, m_textContainer->size().width(), m_fragmentHeight), 0, Qt::LeftToRight, nullptr);
        m_geometry.padding = m_textContainer->lineFragmentPadding();
        m_geometry.wrapWidth = fragment.width() - 2 * m_geometry.padding;
    }
    m_geometry.fragmentHeight = m_fragmentHeight;
    m_geometry.characterWidth = m_characterWidth;
    // Lines no longer than this are estimated at one fragment, without arithmetic.
    m_singleFragmentHeight = VLLineLayout::heightOfFragments(1, m_fragmentHeight, m_baseStyle);
    m_charactersPerFragment = charactersPerFragment(m_geometry.wrapWidth, m_characterWidth);
}

VLInteger VLLayoutManager::charactersPerFragment(double wrapWidth, double characterWidth)
{
    // Rounds down, since a character that fits only in part wraps: 490 / 8 = 61.25 gives 61.
    // Without a positive width on both sides there is nothing to divide, and VLNotFound stands for
    // the missing limit.
    return wrapWidth > 0 && characterWidth > 0 ? VLInteger(std::floor(wrapWidth / characterWidth)) : VLNotFound;
}

std::int32_t VLLayoutManager::estimatedHeight(std::int64_t displayLine) const
{
    // The length includes the terminator and, in a folded line, the hidden characters. It is read
    // through m_displayLines, so that table must already match the text.
    const VLInteger length = displayLineCharacters(displayLine).length;
    if (length <= m_charactersPerFragment)
        return m_singleFragmentHeight;
    // Rounds up, because a partly filled fragment takes a full row: 150 characters of width 8 in a
    // wrap width of 490 make 1200 / 490 = 2.45, hence 3 fragments.
    const auto fragments = std::int64_t(std::ceil(double(length) * m_characterWidth / m_geometry.wrapWidth));
    return VLLineLayout::heightOfFragments(fragments, m_fragmentHeight, m_baseStyle);
}

// Marks the work and leaves it to the next query, so that several changes in a row cost one
// rebuild. The heights stay as they are until then and must not be read without ensureLines.
void VLLayoutManager::resetAllLines()
{
    m_needsReset = true;
    m_layouts.clear();
    scheduleLayoutDidChange();
}

// Brings metrics, display lines and heights up to date, by the cheapest of three ways: unchanged
// inputs keep the heights and take in new gaps, a change of wrap width alone re-estimates the long
// lines, and anything else rebuilds the whole table.
void VLLayoutManager::ensureLines()
{
    if (!m_needsReset)
        return;
    m_needsReset = false;
    refreshMetrics();
    m_layouts.clear();
    LineHeightInputs inputs{m_fragmentHeight,     m_characterWidth,   m_baseStyle,
                            m_geometry.wrapWidth, m_geometry.padding, foldedRanges()};
    // Lines laid out before keep their measured heights until drawn again.
    if (m_textStorage && !m_charactersChangedSinceHeights && inputs == m_heightsBuiltFrom) {
        // The heights still contain the gaps of m_heightsGaps, so only the difference to m_gaps is
        // added. The assignment after it has to follow, or the next call would add the same
        // difference again.
        applyGapChanges(m_heightsGaps);
        m_heightsGaps = m_gaps;
        return;
    }
    // On success this has already stored the inputs; on failure it has left them untouched for the
    // rebuild below.
    if (m_textStorage && !m_charactersChangedSinceHeights && reestimateLinesForWrapWidth(inputs))
        return;
    // The inputs are moved from here on, which is why the folds are read from m_heightsBuiltFrom
    // further down.
    m_heightsBuiltFrom = std::move(inputs);
    m_heightsGaps = m_gaps;
    m_charactersChangedSinceHeights = false;
    m_measuredWidth = 0;
    m_longestLineWidth = 0;
    if (!m_textStorage) {
        m_displayLines.rebuild({}, {}, {});
        m_heights.reset(0, {});
        return;
    }
    // The display line table comes first: the estimates and the gaps below look lines up in it.
    m_displayLines.rebuild(m_textStorage->string(), m_textStorage->lineRanges(), m_heightsBuiltFrom.folds);
    // Whoever placed lines by the old heights (the Blocks alignment) must place them again.
    ++m_laidOutHeightChangeCount;
    VLInteger longest = 0;
    if (m_displayLines.hasFolds()) {
        m_heights.reset(m_displayLines.count(), [&](std::int64_t line) {
            longest = std::max(longest, displayLineCharacters(line).length);
            return estimatedHeight(line);
        });
    } else {
        // Every stored line is a display line: when none is long enough to
        // wrap, they all share one height and the index needs no table.
        for (const VLRange &line : m_textStorage->lineRanges())
            longest = std::max(longest, line.length);
        // Even the longest line fits one fragment here, so the estimate would be the same for all
        // of them.
        if (longest <= m_charactersPerFragment)
            m_heights.resetUniform(m_displayLines.count(), m_singleFragmentHeight);
        else
            m_heights.reset(m_displayLines.count(), [&](std::int64_t line) { return estimatedHeight(line); });
    }
    // The gaps are few beside the lines: added line by line they cost their
    // own count, where asking each of millions of lines for its gap held the
    // window for a tenth of a second each time a large text was read again.
    applyGapChanges({});
    // A width guess for lines not laid out yet: 200 characters of width 8 with padding 5 give
    // 1610. usedRect cuts it to the fragment width.
    m_longestLineWidth = double(longest) * m_characterWidth + 2 * m_geometry.padding;
}

// Handles a change of wrap width alone. Returns false, with nothing modified, when something else
// changed too, when there are folds, or when too many lines are long; the caller then rebuilds
// everything.
bool VLLayoutManager::reestimateLinesForWrapWidth(LineHeightInputs &inputs)
{
    // With the old width put in its place, the copy equals the old inputs exactly when the width
    // is the only difference. Folds rule this way out because the loop below uses stored line
    // numbers as display line numbers.
    LineHeightInputs atBuiltWidth = inputs;
    atBuiltWidth.wrapWidth = m_heightsBuiltFrom.wrapWidth;
    if (!(atBuiltWidth == m_heightsBuiltFrom) || m_displayLines.hasFolds())
        return false;
    // A line that fits one fragment at both widths keeps its height; only
    // longer lines can change, and a pane resized while a sidebar slides in
    // must not estimate every line of a large text on every frame.
    const VLInteger fitsBoth
        = std::min(m_charactersPerFragment, charactersPerFragment(m_heightsBuiltFrom.wrapWidth, m_characterWidth));
    const VLLineRangeTable &lines = m_textStorage->lineRanges();
    // With character width 8, a wrap width going from 490 to 330 fits 61 and then 41 characters,
    // so fitsBoth is 41. A line of 50 characters counts as longer and goes from one fragment to
    // two.
    const auto longer
        = std::count_if(lines.begin(), lines.end(), [fitsBoth](const VLRange &line) { return line.length > fitsBoth; });
    // Past a quarter of the lines, one pass over all is cheaper than a tree
    // update per line.
    if (longer > m_heights.count() / 4)
        return false;
    // Lines skipped by the loop get their new gaps here. The longer lines get them too, so that
    // the comparison in the loop sees a difference only where the text height itself changed.
    applyGapChanges(m_heightsGaps);
    m_heightsGaps = m_gaps;
    m_heightsBuiltFrom = std::move(inputs);
    // The widest measured line was measured at the old wrap width and says nothing about the new
    // one.
    m_measuredWidth = 0;
    bool changed = false;
    std::int64_t line = 0;
    for (const VLRange &range : lines) {
        if (range.length > fitsBoth) {
            const std::int32_t height = estimatedHeight(line) + gapBeforeDisplayLine(line);
            if (height != m_heights.height(line)) {
                m_heights.setHeight(line, height);
                changed = true;
            }
        }
        ++line;
    }
    if (changed)
        ++m_laidOutHeightChangeCount;
    return true;
}

void VLLayoutManager::textStorageDidProcessEditing(int editedMask, VLRange editedRange, VLInteger)
{
    // Set before the branches so that a reset chosen below rebuilds the heights.
    // charactersDidChange clears it again once it has patched them.
    if (editedMask & VLTextStorageEditedCharacters)
        m_charactersChangedSinceHeights = true;
    // The estimates follow the font and paragraph style of the first
    // character: an edit that changes its attributes changes every line's
    // estimate.
    const bool firstCharacterRestyled = editedRange.location == 0
        && (m_textStorage->length() == 0
            || metricsAttributes(m_textStorage->attributesAtIndex(0)) != m_metricsAttributes);
    // While a reset waits, the heights are stale and there is nothing to patch. Folds are looked
    // for twice: hasFolds knows those of the last rebuild, foldedRanges those the edit may just
    // have brought in.
    if (m_needsReset || firstCharacterRestyled || m_displayLines.hasFolds() || !foldedRanges().empty()) {
        resetAllLines();
        return;
    }
    if (editedMask & VLTextStorageEditedCharacters)
        charactersDidChange(editedRange);
    else
        invalidateLayoutForCharacterRange(editedRange);
}

// Replaces only the heights around an edit. The storage already holds the new text and editedRange
// refers to it, while m_heights still has the old line count. The caller has ruled out folds, so
// stored and display lines share their numbers here.
void VLLayoutManager::charactersDidChange(VLRange editedRange)
{
    const VLLineRangeTable &lines = m_textStorage->lineRanges();
    const std::int64_t newCount = std::int64_t(lines.size());
    const std::int64_t oldCount = m_heights.count();
    // With no lines on one side there is no neighbouring line to keep, and
    // storedLineForCharacterIndex needs at least one line to clamp to.
    if (newCount == 0 || oldCount == 0) {
        resetAllLines();
        return;
    }
    // Lines before the edit and after it keep their heights; a margin of one
    // line on each side covers a CR and an LF joined or parted by the edit.
    const std::int64_t first = std::max<std::int64_t>(0, storedLineForCharacterIndex(editedRange.location) - 1);
    const std::int64_t last = std::min(newCount - 1, storedLineForCharacterIndex(editedRange.end()) + 1);
    const std::int64_t unchangedTail = newCount - 1 - last;
    const std::int64_t removed = oldCount - unchangedTail - first;
    // Gaps move before the new heights are computed, because gapBeforeDisplayLine reads them in
    // the loop below.
    moveGapsWithEditedLines(first + removed, newCount - oldCount);
    m_displayLines.rebuild(m_textStorage->string(), lines, {});
    std::vector<std::int32_t> inserted;
    inserted.reserve(std::size_t(last - first + 1));
    VLInteger longest = 0;
    for (std::int64_t line = first; line <= last; ++line) {
        inserted.push_back(estimatedHeight(line) + gapBeforeDisplayLine(line));
        longest = std::max(longest, lines[std::size_t(line)].length);
    }
    m_heights.replace(first, removed, inserted);
    Q_ASSERT_X(m_heights.count() == newCount, "VLLayoutManager::charactersDidChange", "line count out of step");
    // This width can only grow here: deleting the longest line leaves it as it was until the
    // heights are next rebuilt.
    m_longestLineWidth = std::max(m_longestLineWidth, double(longest) * m_characterWidth + 2 * m_geometry.padding);
    // The heights hold the new characters: a reset asked for next (a pane
    // laid out again after a choice) keeps them instead of estimating every line.
    m_charactersChangedSinceHeights = false;
    // Layouts are filed by line number and hold character ranges, and the edit may have shifted
    // both for the lines after it, so the whole cache goes.
    m_layouts.clear();
    scheduleLayoutDidChange();
}

// Renumbers the gaps after an edit. removedEnd is the old number of the first line after the
// replaced ones, and lineChange is how many lines the text gained or, if negative, lost.
void VLLayoutManager::moveGapsWithEditedLines(std::int64_t removedEnd, std::int64_t lineChange)
{
    // Heights are current only while no reset waits, and then they hold exactly the gaps set.
    Q_ASSERT_X(m_heightsGaps == m_gaps, "VLLayoutManager::moveGapsWithEditedLines", "heights hold other gaps");
    if (m_gaps.empty())
        return;
    // A gap after the edit moves with its line, so that every height keeps
    // the gap it holds; one of a line the edit took out goes (the next
    // alignment sets the gaps anew).
    std::vector<LineGap> moved;
    moved.reserve(m_gaps.size());
    // With removedEnd 6 and two lines added, a gap at 8 moves to 10 and one at 4 stays. With two
    // lines lost, 8 moves to 6, 3 stays, and 5 is dropped since it is not below 4. Kept gaps stay
    // below moved ones, so the list remains sorted as gapsBeforeStoredLine needs.
    for (const LineGap &gap : m_gaps) {
        if (gap.first >= removedEnd)
            moved.emplace_back(gap.first + lineChange, gap.second);
        else if (gap.first < removedEnd + lineChange)
            moved.push_back(gap);
    }
    m_gaps = std::move(moved);
    sumGaps();
    // True once the caller has replaced the heights of the edited lines; the tail already holds
    // its gaps, which merely changed their line numbers.
    m_heightsGaps = m_gaps;
}

void VLLayoutManager::sumGaps()
{
    // Entry i is the sum of the first i gaps, so there is one entry more than there are gaps: gaps
    // of 10 and 20 give 0, 10, 30. The first entry is kept and the rest built anew. This has to
    // run after each change of m_gaps.
    m_gapSums.resize(1);
    m_gapSums.reserve(m_gaps.size() + 1);
    for (const LineGap &gap : m_gaps)
        m_gapSums.push_back(m_gapSums.back() + gap.second);
}

// Other queries call this first, both for the count and because it brings the heights up to date.
// Without a text storage the count is 0.
std::int64_t VLLayoutManager::numberOfDisplayLines()
{
    ensureLines();
    return m_heights.count();
}

VLRange VLLayoutManager::characterRangeForDisplayLine(std::int64_t line)
{
    ensureLines();
    return displayLineCharacters(line);
}

// Joins the stored lines that a fold has merged: {10, 5}, {15, 5} and {20, 8} as one display line
// give {10, 18}. It does not call ensureLines, since ensureLines itself comes through here while
// estimating.
VLRange VLLayoutManager::displayLineCharacters(std::int64_t line) const
{
    const VLLineRangeTable &lines = m_textStorage->lineRanges();
    const VLRange first = lines[std::size_t(m_displayLines.firstStoredLine(line))];
    const VLRange last = lines[std::size_t(m_displayLines.lastStoredLine(line))];
    return {first.location, last.end() - first.location};
}

std::int64_t VLLayoutManager::storedLineForCharacterIndex(VLInteger index) const
{
    const VLLineRangeTable &lines = m_textStorage->lineRanges();
    const auto after = std::upper_bound(lines.begin(), lines.end(), index, [](VLInteger location, const VLRange &line) {
        return location < line.location;
    });
    return std::clamp<std::int64_t>(std::int64_t(after - lines.begin()) - 1, 0, std::int64_t(lines.size()) - 1);
}

std::int64_t VLLayoutManager::displayLineForCharacterIndex(VLInteger index)
{
    ensureLines();
    return displayLineAt(index);
}

std::int64_t VLLayoutManager::displayLineAt(VLInteger index) const
{
    // Answers -1 when there are no lines, so callers check the count before using the result as a
    // line number.
    if (m_heights.count() == 0)
        return -1;
    return m_displayLines.displayLineForStoredLine(storedLineForCharacterIndex(index));
}

std::int64_t VLLayoutManager::displayLineAtY(double y)
{
    ensureLines();
    // Heights are whole numbers, so the fraction is dropped downwards: 19.7 looks up 19, and -0.5
    // looks up -1 rather than 0.
    return m_heights.lineAtHeight(std::int64_t(std::floor(y)));
}

// Returns the cached layout or makes one and records its measurements. The cache owns the layout,
// so the reference must not be kept across a reset, an edit or the making of many other layouts.
VLLineLayout &VLLayoutManager::layoutForDisplayLine(std::int64_t line)
{
    if (VLLineLayout *cached = m_layouts.object(line))
        return *cached;
    const VLRange characters = displayLineCharacters(line);
    const VLRange lastStored = m_textStorage->lineRanges()[std::size_t(m_displayLines.lastStoredLine(line))];
    const auto controlCharacterWidth = [this](VLInteger index) { return widthForControlCharacterAtIndex(index); };
    // The contents end is taken from the last stored line, so that a folded line ends where its
    // last part does, before that part's terminator.
    auto made = VLLineLayout::make(*m_textStorage, m_displayLines, characters,
                                   contentsEnd(m_textStorage->string(), lastStored), m_defaultFont, m_geometry,
                                   controlCharacterWidth);
    VLLineLayout *layout = made.release();
    // A long line measures its pieces as they are first drawn or asked about.
    layout->setMeasurementHandler([this, line, layout] { takeMeasurements(line, *layout); });
    takeMeasurements(line, *layout);
    m_layouts.insert(line, layout);
    return *layout;
}

// Puts a measured height in place of the estimate. Layouts know nothing of gaps, so the gap is
// added: a text height of 54 with a gap of 10 is stored as 64. Unchanged values send no signal,
// which keeps redrawing a measured line from causing another round.
void VLLayoutManager::takeMeasurements(std::int64_t line, const VLLineLayout &layout)
{
    const std::int32_t height = layout.height() + gapBeforeDisplayLine(line);
    if (height != m_heights.height(line)) {
        m_heights.setHeight(line, height);
        ++m_laidOutHeightChangeCount;
        scheduleLayoutDidChange();
    }
    if (layout.usedWidth() > m_measuredWidth) {
        m_measuredWidth = layout.usedWidth();
        scheduleLayoutDidChange();
    }
}

QRectF VLLayoutManager::rectInLine(const QRectF &rect, std::int64_t line) const
{
    // Layouts count from the top of their own text. With the text top at 120, a rectangle from 100
    // to 200 becomes one from -20 to 80.
    return rect.translated(0, -textTop(line));
}

QRectF VLLayoutManager::lineFragmentRectForDisplayLine(std::int64_t line, bool withoutAdditionalLayout)
{
    ensureLines();
    // Laying out comes before the heights are read, as it may correct them. A caller that declines
    // it may get an estimated height.
    if (!withoutAdditionalLayout)
        layoutForDisplayLine(line);
    const std::int32_t gap = gapBeforeDisplayLine(line);
    // The stored height begins with the gap, which is not part of the fragment. A line at 100 with
    // height 46 and gap 10 gives a fragment at 110 with height 36.
    return QRectF(0, double(m_heights.top(line) + gap), m_geometry.wrapWidth + 2 * m_geometry.padding,
                  double(m_heights.height(line) - gap));
}

// Tells whether an empty line follows the text, where the caret can stand: after a final
// terminator, as in "a\n" but not in "a", and when there is no text at all.
bool VLLayoutManager::hasExtraLineFragment() const
{
    if (!m_textStorage || m_textStorage->length() == 0)
        return true;
    return VLCharacterIsLineTerminator(VLStringGetLastCharacter(m_textStorage->string()));
}

QRectF VLLayoutManager::extraLineFragmentRect()
{
    ensureLines();
    if (!hasExtraLineFragment())
        return QRectF();
    // The extra line has no entry in m_heights and lies just below their total. Code that needs
    // the full height has to add it, as usedRect does.
    return QRectF(0, double(m_heights.totalHeight()), m_geometry.wrapWidth + 2 * m_geometry.padding,
                  double(m_singleFragmentHeight));
}

QRectF VLLayoutManager::usedRect()
{
    ensureLines();
    const double fragmentWidth = m_geometry.wrapWidth + 2 * m_geometry.padding;
    // Takes the wider of what was measured and what is estimated, but never more than the
    // fragment, since longer lines wrap.
    const double width = std::min(std::max(m_measuredWidth, m_longestLineWidth), fragmentWidth);
    const double height = double(m_heights.totalHeight()) + (hasExtraLineFragment() ? m_singleFragmentHeight : 0);
    return QRectF(0, 0, std::max(0.0, width), height);
}

void VLLayoutManager::ensureLayoutForRect(const QRectF &rect)
{
    const std::int64_t count = numberOfDisplayLines();
    // The top of the line is read anew in each round, because laying out a line can push the
    // following ones down and out of the rectangle.
    for (std::int64_t line = std::max<std::int64_t>(0, displayLineAtY(rect.top()));
         line < count && double(m_heights.top(line)) < rect.bottom(); ++line)
        layoutForDisplayLine(line).ensureLayoutForRect(rectInLine(rect, line));
}

void VLLayoutManager::ensureLayoutForCharacterRange(VLRange range)
{
    if (numberOfDisplayLines() == 0)
        return;
    // The last character counts, not the end of the range: {10, 5} ends with character 14. Using
    // 15 would lay out one more line whenever the range stops at a line's start. An empty range
    // uses its location.
    const std::int64_t last = displayLineForCharacterIndex(range.length > 0 ? range.end() - 1 : range.location);
    for (std::int64_t line = displayLineForCharacterIndex(range.location); line <= last; ++line) {
        VLLineLayout &layout = layoutForDisplayLine(line);
        // The visitor does nothing and asks for the next row; walking over the rows is what gets
        // the pieces of a long line measured.
        layout.forEachRow(layout.positionForCharacterIndex(range.location),
                          layout.positionForCharacterIndex(range.end()),
                          [](const VLLineLayout::Row &) { return true; });
    }
}

QRectF VLLayoutManager::boundingRectForCharacterRange(VLRange range, bool withoutAdditionalLayout)
{
    if (range.location >= m_textStorage->length() && hasExtraLineFragment())
        return extraLineFragmentRect();
    if (numberOfDisplayLines() == 0)
        return QRectF();
    const std::int64_t first = displayLineForCharacterIndex(range.location);
    const std::int64_t last = displayLineForCharacterIndex(range.length > 0 ? range.end() - 1 : range.location);
    if (first == last && !withoutAdditionalLayout) {
        VLLineLayout &layout = layoutForDisplayLine(first);
        const int begin = layout.positionForCharacterIndex(range.location);
        const int end = layout.positionForCharacterIndex(range.end());
        const VLLineLayout::Row endRow = layout.rowForPosition(end);
        const VLLineLayout::Row beginRow = layout.rowForPosition(begin);
        // A range within one row gets a tight rectangle from its cursor positions. A range over
        // several rows or lines gets whole line fragments instead.
        if (beginRow.isValid() && endRow.isValid() && beginRow == endRow) {
            const double x = beginRow.cursorToX(begin);
            return QRectF(x, textTop(first) + beginRow.bandTop(), beginRow.cursorToX(end) - x, beginRow.bandHeight());
        }
    }
    QRectF bounds;
    // Lines between the first and the last lie between them vertically, so uniting these two
    // covers them without visiting each one.
    for (std::int64_t line : {first, last})
        bounds |= lineFragmentRectForDisplayLine(line, withoutAdditionalLayout);
    return bounds;
}

VLRange VLLayoutManager::characterRangeForRect(const QRectF &rect, bool withoutAdditionalLayout)
{
    if (numberOfDisplayLines() == 0)
        return {0, 0};
    // Laying out first settles the heights, so the lines looked up below are the ones really at
    // the top and bottom of the rectangle.
    if (!withoutAdditionalLayout)
        ensureLayoutForRect(rect);
    const std::int64_t firstLine = displayLineAtY(rect.top());
    const std::int64_t lastLine = displayLineAtY(rect.bottom());
    VLInteger begin = characterRangeForDisplayLine(firstLine).location;
    VLInteger end = characterRangeForDisplayLine(lastLine).end();
    // Of a line cut into pieces, only those that meet the rectangle: drawing
    // a few rows of a megabyte line must not visit all of its characters.
    if (VLLineLayout *layout = m_layouts.object(firstLine)) {
        // Narrows the start only when the line has a layout; a line without one counts from its
        // beginning. Position 0 changes nothing, as begin is already the start of the line.
        const int position = layout->positionsInRect(rectInLine(rect, firstLine)).first;
        if (position > 0)
            begin = layout->characterIndexForPosition(position);
    }
    if (VLLineLayout *layout = m_layouts.object(lastLine)) {
        const int position = layout->positionsInRect(rectInLine(rect, lastLine)).second;
        // Once the rectangle reaches the end of the laid-out text, the range keeps the line's full
        // end with its terminator. The maximum with begin keeps the length from going negative.
        if (position < int(layout->text().size()))
            end = std::max(begin, layout->characterIndexForPosition(position));
    }
    return {begin, end - begin};
}

VLInteger VLLayoutManager::characterIndexForInsertionAtPoint(const QPointF &point)
{
    if (numberOfDisplayLines() == 0)
        return 0;
    // A point below all lines belongs to the extra line, whose only insertion point is the end of
    // the text. Without this check it would be resolved within the last line.
    if (hasExtraLineFragment() && point.y() >= double(m_heights.totalHeight()))
        return m_textStorage->length();
    const std::int64_t line = displayLineAtY(point.y());
    VLLineLayout &layout = layoutForDisplayLine(line);
    // Only y is shifted, since rows count x from the same left edge as the whole text.
    const VLLineLayout::Row row = layout.rowAtPoint(point - QPointF(0, textTop(line)));
    if (!row.isValid())
        return layout.characterRange().location;
    return layout.characterIndexForPosition(row.xToCursor(point.x()));
}

QRectF VLLayoutManager::insertionPointRectForCharacterIndex(VLInteger index)
{
    if (numberOfDisplayLines() == 0 || (index >= m_textStorage->length() && hasExtraLineFragment())) {
        const QRectF extra = extraLineFragmentRect();
        // The extra line has no layout to ask, so the caret is placed at the padding with the
        // height of one fragment.
        return QRectF(m_geometry.padding, extra.top(), 1, m_fragmentHeight);
    }
    const std::int64_t line = displayLineForCharacterIndex(index);
    VLLineLayout &layout = layoutForDisplayLine(line);
    const int position = layout.positionForCharacterIndex(index);
    const VLLineLayout::Row row = layout.rowForPosition(position);
    return QRectF(row.cursorToX(position), textTop(line) + row.y(), 1, row.height());
}

void VLLayoutManager::invalidateLayoutForCharacterRange(VLRange range)
{
    const std::int64_t count = numberOfDisplayLines();
    if (count == 0)
        return;
    const std::int64_t first = displayLineForCharacterIndex(range.location);
    const std::int64_t last = displayLineForCharacterIndex(range.length > 0 ? range.end() - 1 : range.location);
    // Past a quarter of the lines, one pass over all is cheaper than a tree
    // update per line.
    if (last - first > count / 4) {
        resetAllLines();
        return;
    }
    for (std::int64_t line = first; line <= last; ++line) {
        m_layouts.remove(line);
        // The measured height belonged to the old attributes, so the line goes back to an estimate
        // until it is laid out again. The gap has to be added back, because setHeight replaces the
        // whole value.
        m_heights.setHeight(line, estimatedHeight(line) + gapBeforeDisplayLine(line));
    }
    scheduleLayoutDidChange();
}

void VLLayoutManager::invalidateLayout()
{
    resetAllLines();
}

// Calls piece with the parts of range outside every selected range.
template <typename Piece>
static void forEachUnselectedPartOfRange(VLRange range, const std::vector<VLRange> &selectedRanges, Piece &&piece)
{
    // The selections may overlap and come in any order, since each round searches all of them. For
    // 0 to 20 with selections 5-8, 5-10 and 15-30, the first round yields 0-5 and resumes at 10,
    // the second yields 10-15 and resumes at 20, which ends the loop.
    const VLInteger end = range.end();
    VLInteger begin = range.location;
    while (begin < end) {
        // The earliest selection that meets what is left cuts it; the part before it is unselected.
        VLInteger cut = end;
        VLInteger resume = end;
        for (const VLRange &selected : selectedRanges) {
            // Skipping selections that end at or before begin also guarantees progress: the ones
            // left end after it, so resume is always greater than begin.
            if (selected.length == 0 || selected.end() <= begin || selected.location >= end)
                continue;
            const VLInteger selectedBegin = std::max(selected.location, begin);
            const VLInteger selectedEnd = std::min(selected.end(), end);
            if (selectedBegin < cut) {
                cut = selectedBegin;
                resume = selectedEnd;
            } else if (selectedBegin == cut) {
                resume = std::max(resume, selectedEnd);
            }
        }
        if (cut > begin)
            piece(VLRange{begin, cut - begin});
        begin = resume;
    }
}

std::vector<VLLayoutManager::TextColorRun> VLLayoutManager::textColorRunsForCharacterRange(VLRange)
{
    // With no runs, appendTextColorFormats adds nothing and characters keep the colours their
    // attributes give them.
    return {};
}

void VLLayoutManager::appendTextColorFormats(const VLLineLayout &layout, const std::vector<TextColorRun> &runs,
                                             const std::vector<VLRange> &selectedRanges,
                                             QList<QTextLayout::FormatRange> &formats) const
{
    const VLInteger lineStart = layout.characterRange().location;
    const VLInteger lineEnd = layout.contentsEnd();
    for (const TextColorRun &run : runs) {
        // A run is cut to the line without its terminator, as there is nothing to colour there.
        // Runs that miss the line, have no valid colour or would set the plain colour are passed
        // over.
        const VLInteger begin = std::max(run.range.location, lineStart);
        const VLInteger end = std::min(run.range.end(), lineEnd);
        if (begin >= end || !run.color.isValid() || run.color == m_plainTextColor)
            continue;
        QTextCharFormat format;
        format.setForeground(run.color);
        m_textStorage->enumerateAttribute(
            VLForegroundColorAttributeName, {begin, end - begin}, [&](const QVariant &value, VLRange stretch, bool &) {
                // Only text in the plain colour, or with no colour attribute, is recoloured. Text
                // given another colour of its own keeps it.
                if (value.isValid() && value.value<QColor>() != m_plainTextColor)
                    return;
                forEachUnselectedPartOfRange(stretch, selectedRanges, [&](VLRange part) {
                    const int from = layout.positionForCharacterIndex(part.location);
                    // Positions in the layout, not character indexes, are what the formats need;
                    // the two differ by the start of the line and by characters hidden in a fold.
                    formats.append({from, layout.positionForCharacterIndex(part.end()) - from, format});
                });
            });
    }
}

void VLLayoutManager::drawTextInRect(QPainter *painter, const QRectF &rect, const DrawingState &state)
{
    const std::int64_t count = numberOfDisplayLines();
    // Asking for the character range lays out the lines in the rectangle, so heights settle before
    // the loop starts to place anything.
    const std::vector<TextColorRun> colorRuns
        = count > 0 ? textColorRunsForCharacterRange(characterRangeForRect(rect)) : std::vector<TextColorRun>();
    for (std::int64_t line = std::max<std::int64_t>(0, displayLineAtY(rect.top()));
         line < count && double(m_heights.top(line)) < rect.bottom(); ++line) {
        VLLineLayout &layout = layoutForDisplayLine(line);
        const VLRange characters = layout.characterRange();
        // Recoloured characters come first; the selection draws over none of them.
        QList<QTextLayout::FormatRange> selections;
        appendTextColorFormats(layout, colorRuns, state.selectedRanges, selections);
        for (const VLRange &selected : state.selectedRanges) {
            const VLInteger begin = std::max(selected.location, characters.location);
            // Selections are cut at the end of the line with its terminator, unlike the colours
            // above, so that a selected terminator is noticed below.
            const VLInteger end = std::min(selected.end(), characters.end());
            if (begin >= end)
                continue;
            QTextCharFormat format;
            format.setBackground(state.selectionColor);
            // Without a valid colour no foreground is set, and selected characters keep their own.
            if (state.selectedTextColor.isValid())
                format.setForeground(state.selectedTextColor);
            // A selected line end is shown by a selection that runs to the right edge.
            if (end > layout.contentsEnd())
                format.setProperty(QTextFormat::FullWidthSelection, true);
            const int from = layout.positionForCharacterIndex(begin);
            selections.append({from, layout.positionForCharacterIndex(end) - from, format});
        }
        const QPointF origin(0, textTop(line));
        layout.draw(painter, origin, selections, rectInLine(rect, line));
        const VLInteger caret = state.insertionPoint;
        // A caret at contentsEnd stands after the last visible character of this line. At the end
        // of a text with an extra line it belongs to that line and is drawn after the loop.
        if (caret >= characters.location && caret <= layout.contentsEnd()
            && !(caret == m_textStorage->length() && hasExtraLineFragment())) {
            painter->setPen(state.insertionPointColor);
            layout.drawCursor(painter, origin, layout.positionForCharacterIndex(caret));
        }
    }
    // Outside the loop because the extra line is not among the display lines; this also draws the
    // caret in an empty text or without a storage, where the length counts as 0.
    if (state.insertionPoint != VLNotFound && state.insertionPoint >= (m_textStorage ? m_textStorage->length() : 0)
        && hasExtraLineFragment()) {
        const QRectF caret = insertionPointRectForCharacterIndex(state.insertionPoint);
        // The rectangle is widened by one on each side so that a caret just at its edge is painted
        // too.
        if (caret.intersects(rect.adjusted(-1, -1, 1, 1)))
            painter->fillRect(caret, state.insertionPointColor);
    }
}

// Joins any number of changes into one signal. It is queued because changes are noted in the
// middle of laying out and drawing, where a listener that asked for layout again would interfere.
void VLLayoutManager::scheduleLayoutDidChange()
{
    if (m_changeSignalPending)
        return;
    m_changeSignalPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal goes out, so that a change made by a listener schedules a
            // signal of its own instead of being lost.
            m_changeSignalPending = false;
            emit layoutDidChange();
        },
        Qt::QueuedConnection);
}

double VLLayoutManager::widthForControlCharacterAtIndex(VLInteger)
{
    return -1;
}

// The gaps must be sorted by stored line: gapsBeforeStoredLine searches them by halving, and
// applyGapChanges merges the old and new lists in step.
void VLLayoutManager::setGapsBeforeLines(std::vector<LineGap> gaps)
{
    if (gaps == m_gaps)
        return;
    m_gaps = std::move(gaps);
    sumGaps();
    // Gaps move lines without changing them: the lines laid out keep their
    // layouts and heights, so aligning two panes again lays out nothing.
    if (!m_needsReset) {
        // While a reset waits this is left to ensureLines, which brings the heights from
        // m_heightsGaps to m_gaps itself.
        applyGapChanges(m_heightsGaps);
        m_heightsGaps = m_gaps;
    }
    scheduleLayoutDidChange();
}

void VLLayoutManager::applyGapChanges(const std::vector<LineGap> &previousGaps)
{
    // Only the lines whose gaps differ change height, each by the
    // difference, so that heights taken before the gaps changed still hold
    // after; a realignment costs the gaps, not the lines.
    const auto storedLineCount = std::int64_t(m_textStorage->lineRanges().size());
    // Changes are gathered for one display line at a time, since a fold can put several stored
    // lines with gaps into it. The value -1 means that none has been started.
    std::int64_t line = -1;
    std::int32_t change = 0;
    const auto applyChange = [&] {
        if (line >= 0 && change != 0)
            m_heights.setHeight(line, m_heights.height(line) + change);
    };
    const auto addChange = [&](std::int64_t storedLine, std::int32_t difference) {
        // Gaps for lines the text does not have are ignored; the list may have been made for a
        // longer text.
        if (storedLine < 0 || storedLine >= storedLineCount)
            return;
        const std::int64_t displayLine = m_displayLines.displayLineForStoredLine(storedLine);
        if (displayLine != line) {
            applyChange();
            line = displayLine;
            change = 0;
        }
        change += difference;
    };
    auto before = previousGaps.cbegin();
    auto after = m_gaps.cbegin();
    while (before != previousGaps.cend() || after != m_gaps.cend()) {
        if (after == m_gaps.cend() || (before != previousGaps.cend() && before->first < after->first)) {
            addChange(before->first, -before->second);
            ++before;
        } else if (before == previousGaps.cend() || after->first < before->first) {
            addChange(after->first, after->second);
            ++after;
        } else {
            addChange(after->first, after->second - before->second);
            ++before;
            ++after;
        }
    }
    // The last gathered line has no successor to trigger its update, so it is written here.
    applyChange();
}

// Gives the place a line would have if there were no gaps, which lets a caller work out new gaps
// without the present ones disturbing the result. A line hidden in a fold gets the top of its
// display line.
double VLLayoutManager::storedLineTopWithoutGaps(std::int64_t storedLine)
{
    ensureLines();
    const auto storedLineCount = std::int64_t(m_textStorage ? m_textStorage->lineRanges().size() : 0);
    if (storedLine >= storedLineCount)
        return double(m_heights.totalHeight() - gapsBeforeStoredLine(storedLineCount));
    const std::int64_t displayLine = m_displayLines.displayLineForStoredLine(storedLine);
    // A line's own gap is part of its height, not of its top, so only the gaps before it come off:
    // a top of 150 with 30 of gaps above gives 120.
    return double(m_heights.top(displayLine) - gapsBeforeStoredLine(m_displayLines.firstStoredLine(displayLine)));
}

std::int64_t VLLayoutManager::gapsBeforeStoredLine(std::int64_t storedLine) const
{
    const auto after = std::lower_bound(m_gaps.begin(), m_gaps.end(), storedLine,
                                        [](const LineGap &gap, std::int64_t line) { return gap.first < line; });
    return m_gapSums[std::size_t(after - m_gaps.begin())];
}

std::int32_t VLLayoutManager::gapBeforeDisplayLine(std::int64_t line) const
{
    if (m_gaps.empty())
        return 0;
    return std::int32_t(gapsBeforeStoredLine(m_displayLines.lastStoredLine(line) + 1)
                        - gapsBeforeStoredLine(m_displayLines.firstStoredLine(line)));
}

QRectF VLLayoutManager::lineFragmentRectForCharacterIndex(VLInteger index, QRectF *usedRect,
                                                          bool withoutAdditionalLayout)
{
    if (numberOfDisplayLines() == 0 || (index >= m_textStorage->length() && hasExtraLineFragment())) {
        const QRectF extra = extraLineFragmentRect();
        if (usedRect)
            *usedRect = extra;
        return extra;
    }
    const std::int64_t line = displayLineForCharacterIndex(index);
    const QRectF whole = lineFragmentRectForDisplayLine(line, withoutAdditionalLayout);
    // A caller that wants no further layout gets the row only if the line is in the cache already;
    // otherwise the fragment of the whole line serves as the answer.
    VLLineLayout *layout = withoutAdditionalLayout ? m_layouts.object(line) : &layoutForDisplayLine(line);
    const VLLineLayout::Row row = layout
        ? layout->rowForPosition(layout->positionForCharacterIndex(index), withoutAdditionalLayout)
        : VLLineLayout::Row();
    if (!row.isValid()) {
        if (usedRect)
            *usedRect = whole;
        return whole;
    }
    // The used rectangle follows the row's own text height but takes the width of the whole
    // layout; the returned one covers the row's full band across the fragment.
    if (usedRect)
        *usedRect = QRectF(whole.x(), whole.y() + row.y(), layout->usedWidth(), row.height());
    return QRectF(whole.x(), whole.y() + row.bandTop(), whole.width(), row.bandHeight());
}

std::vector<QRectF> VLLayoutManager::rectArrayForCharacterRange(VLRange range)
{
    std::vector<QRectF> rects;
    if (numberOfDisplayLines() == 0)
        return rects;
    if (range.location >= m_textStorage->length() && hasExtraLineFragment()) {
        const QRectF extra = extraLineFragmentRect();
        rects.emplace_back(m_geometry.padding, extra.y(), 0, m_fragmentHeight);
        return rects;
    }
    const double rightEdge = m_geometry.wrapWidth + m_geometry.padding;
    const std::int64_t first = displayLineForCharacterIndex(range.location);
    const std::int64_t last = displayLineForCharacterIndex(range.length > 0 ? range.end() - 1 : range.location);
    for (std::int64_t line = first; line <= last; ++line) {
        VLLineLayout &layout = layoutForDisplayLine(line);
        const int begin = layout.positionForCharacterIndex(std::max(range.location, layout.characterRange().location));
        const int end = layout.positionForCharacterIndex(std::min(range.end(), layout.contentsEnd()));
        // True when the range takes in the terminator or goes on into later lines. The last row is
        // then drawn out to the right edge.
        const bool runsPastLine = range.end() > layout.contentsEnd();
        const double top = textTop(line);
        bool done = false;
        layout.forEachRow(begin, end, [&](const VLLineLayout::Row &row) {
            const int lineStart = row.start();
            const int lineEnd = row.end();
            if (end < lineStart)
                return false;
            // The position at a wrap is both the end of one row and the start of the next. A range
            // starting there belongs to the next row, and this avoids an empty rectangle on the
            // upper one; an empty range stays on the first row that holds it.
            if (begin > lineEnd || (begin == lineEnd && !row.isLast() && range.length > 0))
                return true;
            const double x0 = row.cursorToX(std::max(begin, lineStart));
            // A row reaches the edge when the range goes on below it, but not when the same row
            // continues beside it in another piece, which would then be covered twice.
            const bool toEdge = (end > lineEnd && !row.continuesBeside()) || (row.isLast() && runsPastLine);
            const double x1 = toEdge ? rightEdge : row.cursorToX(std::min(end, lineEnd));
            rects.emplace_back(x0, top + row.y(), std::max(0.0, x1 - x0), row.height());
            // An empty range is a single place, so the first rectangle found ends both the rows
            // and the lines.
            done = range.length == 0;
            return !done;
        });
        if (done)
            return rects;
    }
    return rects;
}

bool VLLayoutManager::geometryForCharacterAtIndex(VLInteger index, CharacterGeometry &geometry)
{
    // Characters past the end or inside a fold have no place of their own, so there is no geometry
    // to give, and the output is left untouched.
    if (numberOfDisplayLines() == 0 || index >= m_textStorage->length() || m_displayLines.isFolded(index))
        return false;
    const std::int64_t line = displayLineForCharacterIndex(index);
    VLLineLayout &layout = layoutForDisplayLine(line);
    // A terminator that ends the display line stands right after its text.
    const bool endsLine = index >= layout.contentsEnd();
    const int position = layout.positionForCharacterIndex(endsLine ? layout.contentsEnd() : index);
    // Converting the position back must give the same character. If it does not, the character
    // shares its position with another one and is not shown by itself.
    if (!endsLine && layout.characterIndexForPosition(position) != index)
        return false;
    const VLLineLayout::Row row = layout.rowForPosition(position);
    if (!row.isValid())
        return false;
    const double top = textTop(line);
    geometry.lineFragmentRect
        = QRectF(0, top + row.bandTop(), m_geometry.wrapWidth + 2 * m_geometry.padding, row.bandHeight());
    geometry.x = row.cursorToX(position);
    // The width is the distance to the next cursor position. A terminator has no next position in
    // the line's text, so it gets 0.
    geometry.advance = endsLine ? 0 : row.cursorToX(position + 1) - geometry.x;
    geometry.baseline = top + row.y() + row.ascent();
    geometry.textTop = top + row.y();
    geometry.textHeight = row.height();
    return true;
}
