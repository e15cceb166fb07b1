/*
 * Paints a pane's text with the marks of its changes: fills, highlights and borders beneath the
 * glyphs, symbols and capsules above them. Each drawing call turns its rectangle into a character
 * range and caches the change markers and edits found there; the steps that follow read this
 * cache, so it has to be filled before them. Markers and character rectangles come from the data
 * source, colours and line rectangles from the delegate. Either may be null, and the parts that
 * depend on it are then left out.
 */
#include "TSTextLayoutManager.h"

#include "PLUserDefaults.h"
#include "TSLTextViewInvisibleCharacterCell.h"
#include "TSTextLayoutManagerDatasource.h"
#include "TSTextLayoutManagerDelegate.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "VLStringEnumeration.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// The symbols of invisible characters: line breaks, then tab and no-break space.
static const QString kNewlineSymbols = QStringLiteral(u"\u2319\u00AC\u256E\u21AB");
// Both strings are read by position: here 0 is the tab and 1 the no-break space, while
// newlineSymbolIndex gives the position in the one above. Reordering a string changes which symbol
// a character gets.
static const QString kTabSymbols = QStringLiteral(u"\u2023\u237D");

// Backgrounds the text view draws itself (the selection) are laid under the
// glyphs at this alpha, so change backgrounds show through.
static constexpr double kPlatformBackgroundAlpha = 0.7;
static constexpr double kBorderLineWidth = 2.0;
static constexpr double kInsertionPointLineWidth = 1.5;
static constexpr double kInsertionPointArm = 3.0;
// Capsules are drawn only in blanks wider than this (a real capsule's width).
static constexpr double kMinimumCapsuleAdvance = 10.0;

static void registerDefaults()
{
    // Initialising a static local runs the registration once per process, when the first layout
    // manager is made.
    static const bool registered = [] {
        PLUserDefaults::standardUserDefaults().registerDefaults(
            {{TSHideAllInvisiblesUserDefaultsKey, false}, {TSShowInvisiblesInChangesOnlyDefaultsKey, true}});
        return true;
    }();
    Q_UNUSED(registered);
}

static bool isNewlineCharacter(char16_t unit)
{
    return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

// Gives the position in kNewlineSymbols: 1 for a line feed, 2 and 3 for the Unicode line and
// paragraph separators, and 0 for the carriage return and the remaining breaks.
static int newlineSymbolIndex(char16_t unit)
{
    switch (unit) {
    case u'\n':
        return 1;
    case 0x2028:
        return 2;
    case 0x2029:
        return 3;
    default:
        return 0;
    }
}

static VLRange intersection(VLRange a, VLRange b)
{
    const VLInteger begin = std::max(a.location, b.location);
    const VLInteger end = std::min(a.end(), b.end());
    // Ranges that do not meet give an empty range at the later start, not a negative length: {5,
    // 3} and {20, 10} give {20, 0}.
    return end > begin ? VLRange{begin, end - begin} : VLRange{begin, 0};
}

TSTextLayoutManager::TSTextLayoutManager(QObject *parent)
    : VLLayoutManager(parent)
    , m_symbolFont(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    // Has to come before the two reads, so that settings the user has not touched read as false
    // for hiding and true for changes only.
    registerDefaults();
    const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    m_hideAllInvisibles = defaults.boolForKey(TSHideAllInvisiblesUserDefaultsKey);
    m_showInvisiblesInChangesOnly = defaults.boolForKey(TSShowInvisiblesInChangesOnlyDefaultsKey);
    connect(this, &VLLayoutManager::layoutDidChange, this, [this] {
        if (m_delegate)
            m_delegate->layoutManagerDidCompleteLayout(this);
    });
}

TSTextLayoutManager::~TSTextLayoutManager() = default;

void TSTextLayoutManager::setSpecialCharactersTextColor(const QColor &color)
{
    // An invalid colour is ignored and the previous one stays in use.
    if (color.isValid())
        m_specialCharactersTextColor = color;
}

void TSTextLayoutManager::takeNoteOfFontChange(const QFont &font)
{
    // Symbols are one point smaller than the text and at least 1 point. The lower limit also
    // catches a font sized in pixels, whose point size Qt reports as -1.
    m_symbolFont.setPointSizeF(std::max(1.0, font.pointSizeF() - 1));
}

void TSTextLayoutManager::invalidateAllLayout()
{
    // While layout is disabled, the delegate is not told of an invalidation either.
    if (!m_layoutEnabled)
        return;
    invalidateLayout();
    if (m_delegate)
        m_delegate->layoutManagerDidInvalidateLayout(this);
}

double TSTextLayoutManager::widthForControlCharacterAtIndex(VLInteger index)
{
    return m_delegate ? m_delegate->layoutManagerWidthForControlCharacterAtIndex(this, index) : -1;
}

// Markers and edits ----------------------------------------------------------

TSTextLayoutMarker::Pointer TSTextLayoutManager::inequalityLayoutMarkerForTextEdit(const VLTextEdit &edit) const
{
    TSTextLayoutMarkerController *controller = m_datasource ? m_datasource->layoutMarkerController() : nullptr;
    if (!controller)
        return nullptr;
    const QString side = m_datasource->comparisonIndexInTwoPaneLayout();
    // A side's key selects that side's own ranges; an empty key stands for the one-pane layout and
    // selects the unified ranges. Edit and marker have to be read in the same numbering, so the
    // range and the selector are switched together.
    const bool twoPane = !side.isEmpty();
    const VLRange range = twoPane ? edit.characterRange() : edit.unifiedCharacterRange();
    // The markers are matched by their original ranges, not the merged ones that follow typing,
    // because the edit still carries the range the comparison gave it.
    const TSTextLayoutMarkerRangeSelector selector
        = twoPane ? &TSTextLayoutMarker::range : &TSTextLayoutMarker::unifiedRange;
    // An empty edit covers no character, so the one after it is asked for, and failing that the
    // one before. An edit {50, 0} tries {50, 1} and then {49, 1}, which finds a change ending
    // right at the edit. At location 0 there is nothing before it to try.
    const VLRange asked = range.length == 0 ? VLRange{range.location, 1} : range;
    auto markers = controller->layoutMarkersWithType(TSTextLayoutMarkerTypeChange, asked, side, selector);
    if (markers.isEmpty() && range.length == 0 && range.location > 0)
        markers
            = controller->layoutMarkersWithType(TSTextLayoutMarkerTypeChange, {range.location - 1, 1}, side, selector);
    if (markers.isEmpty())
        return nullptr;
    if (markers.size() == 1)
        return markers.first();
    // With several hits the choice rests on the order in which the controller lists them: an edit
    // with text takes the second, an empty one the first.
    return range.length > 0 ? markers.at(1) : markers.first();
}

TSTextLayoutMarker::Pointer
TSTextLayoutManager::mergeChoiceLayoutMarkerForLayoutMarker(const TSTextLayoutMarker::Pointer &marker)
{
    if (!marker)
        return marker;
    const auto pair = TSTextLayoutMarkerPair::ofMarker(*marker);
    if (!pair)
        return marker;
    // Once a side has been chosen, a marker of the other side is swapped for its counterpart, so
    // both sides of the pair lead to the same lines. With no choice made, or with the chosen side
    // already given, the marker comes back as it is.
    const bool isA = marker->isEqualToMarker(&pair->rawMarkerA());
    if (pair->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceA && !isA)
        return pair->markerA();
    if (pair->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceB && isA)
        return pair->markerB();
    return marker;
}

QRectF TSTextLayoutManager::lineFragmentRectUnionForLayoutMarker(const TSTextLayoutMarker::Pointer &marker)
{
    const TSTextLayoutMarker::Pointer chosen = mergeChoiceLayoutMarkerForLayoutMarker(marker);
    // Without a drawing pass there is no cache to use, and the answer is an empty rectangle.
    if (!m_drawingPassCache || !chosen)
        return {};
    // Entries are stored under the chosen marker, so the two sides of a decided pair share one
    // measurement.
    if (const auto cached = m_drawingPassCache->lineFragmentRectUnionForLayoutMarker(*chosen))
        return *cached;
    const QRectF rect
        = m_delegate ? m_delegate->layoutManagerLineFragmentUnionRectForLayoutMarker(this, chosen) : QRectF();
    m_drawingPassCache->setLineFragmentRectUnion(rect, *chosen);
    return rect;
}

QRectF TSTextLayoutManager::lineFragmentRectUnionForRange(VLRange range, const TSTextLayoutMarker::Pointer &marker)
{
    return m_delegate ? m_delegate->layoutManagerLineFragmentUnionRectForRange(this, range, marker) : QRectF();
}

std::span<const QRectF> TSTextLayoutManager::characterHighlightRectsForEdit(const VLTextEdit &edit)
{
    if (!m_datasource || !m_drawingPassCache)
        return {};
    // Passing on the range of the drawing pass limits the rectangles to characters about to be
    // drawn. The span owns nothing, so one edit's rectangles should be used up before the next
    // edit is asked about.
    return m_datasource->layoutManagerCharacterRectsForEdit(this, edit, true, m_drawingPassCache->characterRange());
}

std::span<const QRectF> TSTextLayoutManager::characterInsertionPointRectsForEdit(const VLTextEdit &edit)
{
    if (!m_datasource || !m_drawingPassCache)
        return {};
    return m_datasource->layoutManagerCharacterRectsForEdit(this, edit, false, m_drawingPassCache->characterRange());
}

bool TSTextLayoutManager::shouldDrawLineFragmentRectBackgroundForLayoutMarker(const TSTextLayoutMarker &marker) const
{
    if (marker.type() == TSTextLayoutMarkerTypeEquality || marker.range().length == 0)
        return false;
    const auto pair = TSTextLayoutMarkerPair::ofMarker(marker);
    // In a merge, the markers outside the merged text keep their fill, and a merged one has it
    // just when its pair was in conflict. In a two-way comparison the fill goes away as soon as a
    // side is chosen.
    if (m_datasource && m_datasource->is3UpScope())
        return (pair && pair->wasConflicted()) || !marker.isMergedMarker();
    return pair && pair->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceNone;
}

bool TSTextLayoutManager::shouldDrawCharacterBackgroundForEdit(const VLTextEdit &edit)
{
    return edit.type() == VLTextEditTypeChange && edit.characterRange().length > 0;
}

bool TSTextLayoutManager::shouldDrawCharacterInsertionPointForEdit(const VLTextEdit &edit)
{
    if (edit.type() != VLTextEditTypeChange || edit.characterRange().length != 0)
        return false;
    const auto sibling = std::dynamic_pointer_cast<VLTextEdit>(edit.sibling());
    // An insertion point shows where the other side has text that this side lacks; when both are
    // empty there is nothing to point at.
    return sibling && sibling->characterRange().length > 0;
}

bool TSTextLayoutManager::shouldDrawBorder(unsigned edge, const TSTextLayoutMarker::Pointer &marker)
{
    return m_delegate && m_delegate->layoutManagerShouldDrawBorder(this, edge, marker);
}

QColor TSTextLayoutManager::borderColorForLayoutMarker(const TSTextLayoutMarker &marker)
{
    return m_delegate ? m_delegate->layoutManagerBorderColorForLayoutMarker(this, marker) : QColor();
}

// Drawing --------------------------------------------------------------------

void TSTextLayoutManager::beginDrawingPass(VLRange characterRange)
{
    auto cache = std::make_unique<TSTextLayoutManagerDrawingPassCache>();
    cache->setCharacterRange(characterRange);
    // Glyphs and characters are counted alike here, so one range serves for both.
    cache->setGlyphRange(characterRange);
    if (m_datasource) {
        cache->setInequalityLayoutMarkers(
            m_datasource->layoutManagerTextLayoutMarkersOfType(this, TSTextLayoutMarkerTypeChange, characterRange));
        cache->setTextEdits(m_datasource->layoutManagerTextEditItemsForCharacterRange(this, characterRange));
    }
    // Put in place after it is filled: while the data source answers the calls above, the cache of
    // the previous pass, if there was one, is still current.
    m_drawingPassCache = std::move(cache);
}

void TSTextLayoutManager::drawTextInRect(QPainter *painter, const QRectF &rect, const DrawingState &state)
{
    if (!textStorage())
        return;
    const VLRange range = characterRangeForRect(rect);
    // Comes before the drawing steps, which would otherwise work from the markers and edits of an
    // earlier rectangle.
    beginDrawingPass(range);
    painter->save();
    // Each step paints over the one before: character highlights have to follow the line fills to
    // stay visible, and borders come last to lie on top of both.
    drawFoldingBackgroundForCharacterRange(range, painter);
    drawBackgroundForCharacterRange(range, painter);
    drawHighlightsForCharacterRange(range, painter);
    drawBordersForCharacterRange(range, painter);
    painter->restore();

    DrawingState platform = state;
    // The alpha is scaled, not replaced: an opaque selection gets 0.7 and one at 0.5 gets 0.35.
    // This happens on a copy, so the caller's state and the capsules below keep the original
    // colours.
    if (platform.selectionColor.isValid())
        platform.selectionColor.setAlphaF(platform.selectionColor.alphaF() * kPlatformBackgroundAlpha);
    VLLayoutManager::drawTextInRect(painter, rect, platform);

    painter->save();
    // Symbols and capsules are drawn after the glyphs and so lie above them. The setting that
    // hides invisibles does not affect the capsules.
    if (!m_hideAllInvisibles)
        drawInvisibles(range, painter);
    drawCapsules(range, painter, state);
    painter->restore();
}

std::vector<VLLayoutManager::TextColorRun> TSTextLayoutManager::textColorRunsForCharacterRange(VLRange range)
{
    std::vector<TextColorRun> runs;
    // Text is coloured by marker in merges alone; a two-way comparison returns no runs and keeps
    // its own text colours.
    if (!m_datasource || !m_delegate || !m_datasource->is3UpScope())
        return runs;
    for (const TSTextLayoutMarkerType type : {TSTextLayoutMarkerTypeEquality, TSTextLayoutMarkerTypeChange}) {
        for (const TSTextLayoutMarker::Pointer &marker :
             m_datasource->layoutManagerTextLayoutMarkersOfType(this, type, range)) {
            const QColor color = m_delegate->layoutManagerTextColorForLayoutMarker(this, *marker);
            // The run spans the whole marker and may reach beyond the range asked for.
            if (color.isValid())
                runs.push_back({(*marker.*m_layoutMarkerRangeSelector)(), color});
        }
    }
    return runs;
}

void TSTextLayoutManager::drawFoldingBackgroundForCharacterRange(VLRange range, QPainter *painter)
{
    if (!m_delegate)
        return;
    const bool forPrint = TSLTextViewInvisibleCharacterCell::contextIsForPrint(painter);
    for (const VLRange &folded : m_delegate->foldedCharactersForLayoutManager(this)) {
        if (folded.end() <= range.location || folded.location >= range.end() || folded.length == 0)
            continue;
        QRectF used;
        // The fold is shown on the line of its last character. The final argument asks for no
        // additional layout, so drawing does not lay out lines just to find it.
        const QRectF fragment = lineFragmentRectForCharacterIndex(folded.end() - 1, &used, true);
        const double top = used.y() + 1;
        const double h = used.height() - 2;
        // A used height of 18 gives h 16 and d 2. In print the two straight lines then run 2
        // points inside the band's top and bottom; on screen the lines start at its corners and
        // bend inwards by 4 points across and 2 down.
        const double d = h * 0.125;
        if (forPrint) {
            QColor color = QColor::fromRgbF(0.5, 0.5, 0.5);
            color.setAlphaF(0.1);
            painter->setPen(QPen(color, 1.0));
            painter->drawLine(QPointF(fragment.left(), top + d), QPointF(fragment.right(), top + d));
            painter->drawLine(QPointF(fragment.left(), top + h - d), QPointF(fragment.right(), top + h - d));
            continue;
        }
        QColor color = QPalette().color(QPalette::Text);
        color.setAlphaF(0.15);
        painter->setPen(QPen(color, 1.0));
        painter->setBrush(Qt::NoBrush);
        const double left = fragment.left();
        const double right = fragment.right();
        const QPointF upper[] = {{left, top}, {left + 2 * d, top + d}, {right - 2 * d, top + d}, {right, top}};
        const QPointF lower[]
            = {{left, top + h}, {left + 2 * d, top + h - d}, {right - 2 * d, top + h - d}, {right, top + h}};
        painter->drawPolyline(upper, 4);
        painter->drawPolyline(lower, 4);
    }
}

void TSTextLayoutManager::drawBackgroundForCharacterRange(VLRange range, QPainter *painter)
{
    if (!m_drawingPassCache || !m_delegate)
        return;
    for (const TSTextLayoutMarker::Pointer &marker : m_drawingPassCache->inequalityLayoutMarkers()) {
        if (!shouldDrawLineFragmentRectBackgroundForLayoutMarker(*marker))
            continue;
        const QColor color = m_delegate->layoutManagerLineRangeBackgroundColorForLayoutMarker(this, *marker);
        if (!color.isValid())
            continue;
        // Only the part being drawn is measured, so filling a very long change does not ask for
        // the geometry of lines outside the rectangle.
        const VLRange shown = intersection((*marker.*m_layoutMarkerRangeSelector)(), range);
        painter->fillRect(lineFragmentRectUnionForRange(shown, marker), color);
    }
}

void TSTextLayoutManager::drawHighlightsForCharacterRange(VLRange, QPainter *painter)
{
    if (!m_drawingPassCache)
        return;
    const bool threeWay = m_datasource && m_datasource->is3UpScope();
    for (const VLTextEdit::Pointer &edit : m_drawingPassCache->textEdits()) {
        const TSTextLayoutMarker::Pointer marker = inequalityLayoutMarkerForTextEdit(*edit);
        // In a two-way comparison an edit loses its highlight once its change has a chosen side,
        // and has none if no marker is found. A merge skips this test, so there the marker can
        // still be null further down.
        if (!threeWay) {
            const auto pair = marker ? TSTextLayoutMarkerPair::ofMarker(*marker) : nullptr;
            if (!pair || pair->mergeChoice() != TSTextLayoutMarkerPairMergeChoiceNone)
                continue;
        }
        if (shouldDrawCharacterBackgroundForEdit(*edit)) {
            for (const QRectF &rect : characterHighlightRectsForEdit(*edit))
                _drawCharacterBackgroundInRect(rect, *edit, painter);
        }
        if (marker && shouldDrawCharacterInsertionPointForEdit(*edit)) {
            const std::span<const QRectF> rects = characterInsertionPointRectsForEdit(*edit);
            // One caret is enough, so the first rectangle is used and further ones are ignored.
            if (!rects.empty())
                _drawCharacterInsertionPointInRect(rects.front(), *marker, painter);
        }
    }
}

void TSTextLayoutManager::_drawCharacterBackgroundInRect(const QRectF &rect, const VLTextEdit &edit, QPainter *painter)
{
    const QColor color = m_delegate ? m_delegate->layoutManagerCharacterBackgroundColorForEdit(this, edit) : QColor();
    if (color.isValid())
        painter->fillRect(rect, color);
}

void TSTextLayoutManager::_drawCharacterInsertionPointInRect(const QRectF &rect, const TSTextLayoutMarker &marker,
                                                             QPainter *painter)
{
    const QColor color = m_delegate ? m_delegate->layoutManagerInsertionPointColor(this, marker) : QColor();
    if (!color.isValid())
        return;
    painter->setPen(QPen(color, kInsertionPointLineWidth));
    // For a rectangle at (100, 20) with height 16, the stem runs at x 100.5 from 20 to 36, and the
    // arms reach from 97.5 to 103.5 at y 20.5 and 35.5.
    const double x = rect.x() + 0.5;
    const double y = rect.y();
    const double h = rect.height();
    painter->drawLine(QPointF(x, y), QPointF(x, y + h));
    painter->drawLine(QPointF(x - kInsertionPointArm, y + 0.5), QPointF(x + kInsertionPointArm, y + 0.5));
    painter->drawLine(QPointF(x - kInsertionPointArm, y + h - 0.5), QPointF(x + kInsertionPointArm, y + h - 0.5));
}

void TSTextLayoutManager::drawBordersForCharacterRange(VLRange range, QPainter *painter)
{
    if (!m_drawingPassCache || !m_delegate)
        return;
    const VLInteger start = range.location;
    const VLInteger end = range.end();
    const VLInteger length = textStorage()->length();
    const QString &string = textStorage()->string();
    for (const TSTextLayoutMarker::Pointer &marker : m_drawingPassCache->inequalityLayoutMarkers()) {
        const bool topWanted = shouldDrawBorder(TSTextLayoutMarkerEdgeTop, marker);
        const bool bottomWanted = shouldDrawBorder(TSTextLayoutMarkerEdgeBottom, marker);
        if (!topWanted && !bottomWanted)
            continue;
        const VLRange markerRange = (*marker.*m_layoutMarkerRangeSelector)();
        // An edge is drawn when the pass reaches it. With a pass over {100, 50}, a marker {90, 30}
        // began earlier and gets no top border, but it ends at 120 and gets its bottom one.
        const bool drawTop = topWanted && start <= markerRange.location && markerRange.location < end;
        const bool drawBottom = bottomWanted && markerRange.end() <= end;
        if (!drawTop && !drawBottom)
            continue;
        // Measured over the whole marker, not the part being drawn, because a clipped rectangle
        // would put the borders in the middle of the change.
        QRectF rect = lineFragmentRectUnionForRange(markerRange, marker);
        bool top = drawTop;
        bool bottom = drawBottom;
        if (drawsBlocksBorders()) {
            // In the Blocks layout a region with text, which is taller than the 1-point strip,
            // gets no border colour here. An empty region goes on to be framed at the height of
            // its counterparts.
            if (rect.height() != 1.0) {
                top = bottom = false;
            } else {
                QRectF siblings;
                for (const auto &sibling : marker->siblings()) {
                    const auto siblingMarker = std::dynamic_pointer_cast<TSTextLayoutMarker>(sibling);
                    if (siblingMarker)
                        siblings |= lineFragmentRectUnionForRange(siblingMarker->mergedRange(), siblingMarker);
                }
                // The frame takes the height of the siblings' lines together, less one point when
                // the merged marker is empty: 48 points become 47.
                double h = siblings.height();
                const auto triplet = std::dynamic_pointer_cast<TSTextLayoutMarkerTriplet>(marker->triplet());
                if (triplet && triplet->markerMerged() && triplet->markerMerged()->mergedRange().length == 0)
                    h -= 1;
                rect.setHeight(h);
                // Decides on which side of the strip the frame lies. In a text of 100 characters,
                // an empty region at 40 has more than the last character after it, so its frame
                // moves up by its own height. At 99 it moves up only if character 98 is a line
                // break, and otherwise extends downwards.
                const bool endsBeforeLast = markerRange.end() + 1 < length;
                const bool followsLineBreak = markerRange.location > 0
                    && markerRange.location <= VLInteger(string.size())
                    && VLCharacterIsLineTerminator(string.at(qsizetype(markerRange.location - 1)).unicode());
                if (endsBeforeLast || followsLineBreak)
                    rect.translate(0, -h);
            }
        }
        const QColor background = m_delegate->layoutManagerLineRangeBackgroundColorForLayoutMarker(this, *marker);
        const QColor border = borderColorForLayoutMarker(*marker);
        // An edge without a border is stroked in the region's background colour instead, and not
        // at all when that colour is invalid.
        _drawBorder(TSTextLayoutMarkerEdgeTop, rect, top ? border : background, painter);
        _drawBorder(TSTextLayoutMarkerEdgeBottom, rect, bottom ? border : background, painter);
    }
}

void TSTextLayoutManager::_drawBorder(unsigned edge, const QRectF &rect, const QColor &color, QPainter *painter)
{
    // A missing colour draws nothing rather than reusing the previous one.
    if (!color.isValid())
        return;
    // Pulls the line half a point inwards: a rectangle from 100 to 120 gets its lines at 100.5 and
    // 119.5. On a strip 1 point high both edges fall on its middle.
    const double inset = std::min(rect.height(), 1.0) * 0.5;
    const QRectF line = rect.adjusted(0, inset, 0, -inset);
    const double y = edge == TSTextLayoutMarkerEdgeTop ? line.top() : line.bottom();
    painter->setPen(QPen(color, kBorderLineWidth, Qt::SolidLine, Qt::FlatCap));
    painter->drawLine(QPointF(line.left(), y), QPointF(line.right(), y));
}

// Invisible characters ---------------------------------------------------------

void TSTextLayoutManager::drawInvisibles(VLRange passRange, QPainter *painter)
{
    const QString &string = textStorage()->string();
    const auto stringLength = VLInteger(string.size());
    std::vector<VLRange> ranges;
    // Limited to changes, the symbols come from the whole ranges of the cached markers; otherwise
    // the drawn range is the one candidate.
    if (m_showInvisiblesInChangesOnly && m_drawingPassCache) {
        for (const TSTextLayoutMarker::Pointer &marker : m_drawingPassCache->inequalityLayoutMarkers())
            ranges.push_back((*marker.*m_layoutMarkerRangeSelector)());
    } else {
        ranges.push_back(passRange);
    }
    std::vector<VLRange> newlines;
    std::vector<VLRange> tabs;
    for (VLRange range : ranges) {
        // The padding line feed in front and the trailing line break never get a symbol.
        if (range.location == 0) {
            if (range.length < 2)
                continue;
            // This trim precedes the one at the end, so both can apply to one range: in a text of
            // 50 characters, {0, 50} becomes {1, 49} and then {1, 48}, which leaves out characters
            // 0 and 49.
            range = {1, range.length - 1};
        }
        if (range.end() >= stringLength) {
            if (range.length < 2)
                continue;
            range.length = stringLength - 1 - range.location;
        }
        // Clipping follows the trimming, so the loop visits just the characters being drawn, and
        // the last index it reads stays inside the string.
        const VLRange shown = intersection(range, passRange);
        for (VLInteger index = shown.location; index < shown.end(); ++index) {
            const char16_t unit = string.at(qsizetype(index)).unicode();
            if (isNewlineCharacter(unit))
                newlines.push_back({index, 1});
            else if (unit == u'\t' || unit == 0x00A0)
                tabs.push_back({index, 1});
        }
    }
    // The two kinds are drawn separately because each takes its symbols from its own string.
    drawSpecialGlyphsInCharacterRanges(newlines, true, passRange, painter);
    drawSpecialGlyphsInCharacterRanges(tabs, false, passRange, painter);
}

void TSTextLayoutManager::drawSpecialGlyphsInCharacterRanges(const std::vector<VLRange> &ranges, bool newlineSymbols,
                                                             VLRange passRange, QPainter *painter)
{
    if (ranges.empty())
        return;
    const QString &string = textStorage()->string();
    const QFontMetricsF metrics(m_symbolFont);
    const double symbolLineHeight = metrics.height();
    const VLTextView *textView = m_delegate ? m_delegate->textViewForLayoutManager(this) : nullptr;
    const double multiple = textView ? textView->lineHeightMultiple() : 1;
    painter->setFont(m_symbolFont);
    painter->setPen(m_specialCharactersTextColor);
    for (const VLRange &range : ranges) {
        if (range.end() <= passRange.location || range.location >= passRange.end())
            continue;
        CharacterGeometry geometry;
        // A character for which the layout has no position gets no symbol.
        if (!geometryForCharacterAtIndex(range.location, geometry))
            continue;
        QRectF fragment = geometry.lineFragmentRect;
        if (multiple > 1) {
            const double inset = fragment.height() / multiple * (multiple - 1) * 0.5;
            fragment.adjust(0, inset, 0, -inset);
        }
        const char16_t unit = string.at(qsizetype(range.location)).unicode();
        double x = geometry.x;
        const double y = fragment.y() + (fragment.height() - symbolLineHeight) * 0.5;
        // The line feed of a CR LF pair moves right by a ninth of the band's height, 2 points for
        // 18, to set its symbol apart from the one for the carriage return.
        if (unit == u'\n' && range.location > 0 && string.at(qsizetype(range.location - 1)) == u'\r')
            x += fragment.height() / 9;
        const int symbol = newlineSymbols ? newlineSymbolIndex(unit) : (unit == 0x00A0 ? 1 : 0);
        const QString &symbols = newlineSymbols ? kNewlineSymbols : kTabSymbols;
        // QPainter::drawText places the baseline at the given point, so the ascent is added to the
        // top computed above.
        painter->drawText(QPointF(x + 1, y + metrics.ascent()), symbols.mid(symbol, 1));
    }
}

void TSTextLayoutManager::drawCapsules(VLRange passRange, QPainter *painter, const DrawingState &state)
{
    VLTextStorage *storage = textStorage();
    const QString &string = storage->string();
    const VLTextView *textView = m_delegate ? m_delegate->textViewForLayoutManager(this) : nullptr;
    const QFont font = textView ? textView->font() : defaultFont();
    const double xHeight = QFontMetricsF(font).xHeight();
    // Visits the runs of the drawn range where the storage has marked characters as invisible, and
    // draws a capsule for each character that can be shown as one and has room for it. Without a
    // text view, the default font supplies the x-height.
    storage->enumerateAttribute(
        TSLIsInvisibleCharacterAttributeName, passRange, [&](const QVariant &value, VLRange run, bool &) {
            if (!value.toBool())
                return;
            for (VLInteger index = run.location; index < run.end(); ++index) {
                const char16_t unit = string.at(qsizetype(index)).unicode();
                if (!TSLTextViewInvisibleCharacterCell::canShowUnicodeCodePoint(unit))
                    continue;
                CharacterGeometry geometry;
                // The limit itself is excluded: an advance of exactly 10 gets no capsule, so
                // blanks of ordinary width stay empty.
                if (!geometryForCharacterAtIndex(index, geometry) || geometry.advance <= kMinimumCapsuleAdvance)
                    continue;
                const QRectF glyphRect(geometry.x, geometry.textTop, geometry.advance, geometry.textHeight);
                const QRectF xHeightLine(geometry.lineFragmentRect.x(), geometry.baseline - xHeight,
                                         geometry.lineFragmentRect.width(), xHeight);
                // The end of a selection is exclusive: {5, 3} covers characters 5 to 7. Testing
                // each character lets a run that is partly selected change its label colour
                // midway.
                const bool selected = std::ranges::any_of(state.selectedRanges, [index](VLRange selection) {
                    return index >= selection.location && index < selection.end();
                });
                QColor label = selected ? state.selectedTextColor : QColor();
                // The label colour falls back step by step: the selected text colour for a
                // selected character, then the storage's foreground colour at this character, then
                // the text view's palette, and black when there is no view.
                if (!label.isValid())
                    label = storage->attribute(VLForegroundColorAttributeName, index).value<QColor>();
                if (!label.isValid())
                    label = textView ? textView->palette().color(QPalette::Text) : QColor(Qt::black);
                TSLTextViewInvisibleCharacterCell::drawUnicodeBubbleForCharacter(unit, painter, glyphRect, xHeightLine,
                                                                                 label, m_specialCharactersTextColor);
            }
        });
}
