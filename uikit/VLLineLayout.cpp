/*
 * Lays out one display line in pieces. Segments map positions in the shown text to character
 * indexes of the storage; pieces map positions to places in the line. make builds the text and
 * segments, cuts the text and gives the pieces estimated sizes. Drawing and row lookups then find
 * a piece by position or point and pass through laidOutPiece, which lays it out on demand, may
 * drop another piece's glyphs, and places all pieces anew when a size turns out different. Later
 * pieces can move in that call, so origins and rows must be read after it, not kept across it.
 */
#include "VLLineLayout.h"

#include "VLDisplayLineMap.h"
#include "VLLineFoldingTextAttachment.h"
#include "VLParagraphStyle.h"
#include "VLStringEnumeration.h"
#include "VLTextAttributes.h"
#include "VLTextStorage.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <ranges>

// The placeholder label is drawn dark grey on light grey, so that it reads as
// a stand-in and not as text of the file.
static QTextCharFormat placeholderFormat()
{
    QTextCharFormat format;
    format.setForeground(QColor(90, 90, 90));
    format.setBackground(QColor(224, 224, 224));
    return format;
}

// A line of up to twice this many positions is laid out whole, at once;
// longer ones are cut into pieces of about this many.
static constexpr int kPieceUnits = 4096;
// How far before a planned cut a space is looked for, so that the forced
// break there falls where a wrap could.
static constexpr int kCutSearchUnits = 256;
// Laid-out pieces a line keeps: a few screens of a wrapped megabyte line.
static constexpr std::size_t kLaidOutPiecesKept = 32;

// A run of m_text. The pieces lie in text order without gaps or overlaps, the first at position 0,
// and both searches by halving depend on that order.
struct VLLineLayout::Piece
{
    // Counted in UTF-16 units of m_text, not in character indexes of the storage.
    int position = 0;
    int length = 0;
    // The top left of the piece's text lines, from the display line's top.
    QPointF origin;
    // Its fragments' bands together, and its widest text line: measured
    // once laid out, estimated before.
    double height = 0;
    // Excludes the padding, which placePieces adds once for the whole line.
    double width = 0;
    bool measured = false;
    // Only the few pieces laid out hold this: a line of a gigabyte is cut
    // into a quarter of a million pieces, and each byte of a piece counts.
    struct LaidOut
    {
        LaidOut(const QString &text, const QFont &font)
            : layout(text, font)
        {
        }
        // Works on a copy of the piece's text, so its positions start at 0 at the piece's start.
        // Callers subtract piece.position going in and add it coming out.
        QTextLayout layout;
        // The top of each fragment's band from the piece's top, then its bottom.
        std::vector<double> rowTops{0};
        // The value of m_useClock when laidOutPiece last handed the piece out; the smallest one is
        // dropped first.
        std::uint64_t lastUse = 0;
    };
    // Null while the piece is not laid out. The height and width above stay usable either way.
    std::unique_ptr<LaidOut> laidOut;
};

// Defined here, with the destructor, because the header only declares Piece, and a vector of Piece
// needs the whole type to destroy its elements.
VLLineLayout::VLLineLayout() = default;
VLLineLayout::~VLLineLayout() = default;

// The steps build on one another: first the text and segments, then the style, whose spacing and
// line height estimatePiece reads, then the cuts, the estimates, and placePieces last, as it adds
// up the sizes. The storage is kept by pointer and must outlive the line, since a piece laid out
// later reads its attributes then.
std::unique_ptr<VLLineLayout> VLLineLayout::make(const VLTextStorage &storage, const VLDisplayLineMap &map,
                                                 VLRange characters, VLInteger contentsEnd, const QFont &defaultFont,
                                                 const VLLineLayoutGeometry &geometry,
                                                 const ControlCharacterWidth &controlCharacterWidth)
{
    auto line = std::unique_ptr<VLLineLayout>(new VLLineLayout);
    line->m_storage = &storage;
    line->m_geometry = geometry;
    line->m_controlCharacterWidth = controlCharacterWidth;
    line->m_characters = characters;
    line->m_contentsEnd = contentsEnd;
    const QString &string = storage.string();
    const VLRange shown{characters.location, contentsEnd - characters.location};
    if (map.foldedRanges().empty()) {
        // With nothing folded a display line is one stored line, whose
        // contents hold no terminator: the layout reads the storage's own
        // characters, so that a line of a gigabyte is not copied.
        if (shown.length > 0)
            line->m_segments.push_back({0, int(shown.length), shown.location, shown.length, false});
        // A line with no contents gets no segment: any index then maps to position 0 and any
        // position to m_contentsEnd.
        line->m_text = QStringView(string).sliced(qsizetype(shown.location), qsizetype(shown.length));
    } else {
        line->joinFoldedLines(storage, map, shown);
        // Taken after the joining is complete, because appending to m_joinedText can move its
        // characters and leave an earlier view dangling.
        line->m_text = line->m_joinedText;
    }

    // The first character's font and paragraph style hold for the whole display line, including
    // stored lines that a fold joins to it. Other fonts come in later as formats on their runs.
    const VLTextAttributes base = storage.attributesAtIndex(characters.location);
    const QVariant baseFontValue = base.value(VLFontAttributeName);
    line->m_baseFont = baseFontValue.isValid() ? baseFontValue.value<QFont>() : defaultFont;
    const auto style = base.value(VLParagraphStyleAttributeName).value<VLParagraphStyle>();
    line->m_spacingBefore = style.paragraphSpacingBefore();
    line->m_spacingAfter = style.paragraphSpacing();
    // A multiple of 0 or less counts as 1; 0 taken as it is would leave a fragment no height but
    // its line spacing.
    line->m_lineHeightMultiple = style.lineHeightMultiple() > 0 ? style.lineHeightMultiple() : 1;
    line->m_lineSpacing = style.lineSpacing();
    line->m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (style.defaultTabInterval() > 0)
        line->m_option.setTabStopDistance(style.defaultTabInterval());
    if (!style.tabStops().empty()) {
        QList<QTextOption::Tab> tabs;
        for (double stop : style.tabStops())
            tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
        line->m_option.setTabs(tabs);
    }

    line->cutIntoPieces();
    for (Piece &piece : line->m_pieces)
        line->estimatePiece(piece);
    // Side by side or stacked is settled here, once, from the estimate, and measuring does not
    // change it. 7000 units of 8 points make 56000 points: two pieces beside each other at a wrap
    // width of 100000, stacked at 800. With a character width of 0 they are stacked.
    const double estimatedWidth = double(line->m_text.size()) * geometry.characterWidth;
    line->m_sideBySide = line->m_pieces.size() > 1 && estimatedWidth > 0 && estimatedWidth <= geometry.wrapWidth;
    if (line->m_pieces.size() == 1) {
        // A line of one piece has its measured height from the start. This call bypasses
        // laidOutPiece, so the count is set by hand, and no measurement handler runs.
        line->layOutPiece(line->m_pieces.front());
        line->m_laidOutPieces = 1;
    }
    line->placePieces();
    return line;
}

void VLLineLayout::joinFoldedLines(const VLTextStorage &storage, const VLDisplayLineMap &map, VLRange shown)
{
    const QString &string = storage.string();
    const auto [firstFold, lastFold] = map.foldedRangesIn(shown);
    // The first stored character not dealt with yet. Text from here to the next fold is copied,
    // then position jumps to the fold's end, which relies on the folds coming in ascending order.
    VLInteger position = shown.location;
    for (std::size_t fold = firstFold; fold < lastFold; ++fold) {
        const VLRange folded = map.foldedRanges()[fold];
        // A fold may reach beyond the shown characters on either side; only its part within them
        // counts.
        const VLInteger begin = std::max(folded.location, shown.location);
        const VLInteger end = std::min(folded.end(), shown.end());
        if (begin > position)
            appendText(string, {position, begin - position});
        const auto attachment = storage.attribute(VLAttachmentAttributeName, folded.location)
                                    .value<std::shared_ptr<VLLineFoldingTextAttachment>>();
        // The label belongs to the fold's first character. A fold that began before the shown
        // range, or has no attachment, adds no label, but its characters are still left out.
        if (attachment && begin == folded.location)
            appendPlaceholder(attachment->text(), {begin, end - begin});
        position = end;
    }
    if (position < shown.end())
        appendText(string, {position, shown.end() - position});
}

void VLLineLayout::appendText(const QString &string, VLRange range)
{
    // Inside a display line that joins folded lines, a terminator that is
    // not folded itself must not break the layout: it is left out.
    const char16_t *units = QStringView(string).utf16();
    // Each run between terminators becomes a segment of its own, so the indexes skip what the text
    // leaves out. With "ab", a line feed and "cd" stored from 10, and nothing joined yet, the
    // segments are position 0 for index 10 and position 2 for index 13, two units each.
    VLInteger begin = range.location;
    while (begin < range.end()) {
        VLInteger end = begin;
        while (end < range.end() && !VLCharacterIsLineTerminator(units[end]))
            ++end;
        if (end > begin) {
            m_segments.push_back({int(m_joinedText.size()), int(end - begin), begin, end - begin, false});
            m_joinedText.append(QStringView(units + begin, end - begin));
        }
        begin = end;
        while (begin < range.end() && VLCharacterIsLineTerminator(units[begin]))
            ++begin;
    }
}

static bool isZeroAdvanceControlCharacter(char16_t unit)
{
    // A tab is a control character by category too, but it has an advance of its own from the tab
    // stops and must keep it.
    if (unit == u'\t' || VLCharacterIsLineTerminator(unit))
        return false;
    const QChar::Category category = QChar::category(char32_t(unit));
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

void VLLineLayout::appendPlaceholder(const QString &label, VLRange folded)
{
    // length counts the label's units and characterLength the folded characters. They need not
    // agree, so positions inside a placeholder cannot be turned into indexes by adding an offset.
    m_segments.push_back({int(m_joinedText.size()), int(label.size()), folded.location, folded.length, true});
    m_joinedText.append(label);
}

// Follows the same arithmetic as layOutPiece and placePieces, so a height worked out without a
// layout agrees with a laid-out one. Each fragment is rounded up before it is multiplied: height
// 16.5, multiple 1.2 and spacing 2 give 21.8, so 22; three of them with 4 before and 6 after make
// 76. Rounding only the sum would give 75.4, also 76 here, but would drift as n grows.
std::int32_t VLLineLayout::heightOfFragments(std::int64_t n, double fragmentHeight, const VLParagraphStyle &style)
{
    const double multiple = style.lineHeightMultiple() > 0 ? style.lineHeightMultiple() : 1;
    const double fragment = VLCeil(fragmentHeight * multiple + style.lineSpacing());
    return std::int32_t(VLCeil(style.paragraphSpacingBefore() + double(n) * fragment + style.paragraphSpacing()));
}

// An index that falls between segments, such as a terminator left out, goes to the start of the
// next segment; one after the last segment goes to the end of the text.
int VLLineLayout::positionForCharacterIndex(VLInteger index) const
{
    for (const Segment &segment : m_segments) {
        if (index < segment.location)
            return segment.position;
        if (index < segment.location + segment.characterLength) {
            // The fold's first character lies before the label and the rest of the fold after it,
            // so no index lands inside the label.
            if (segment.placeholder)
                return index == segment.location ? segment.position : segment.position + segment.length;
            return segment.position + int(index - segment.location);
        }
    }
    return int(m_text.size());
}

// Where two segments meet, the position belongs to the later one. Take text at position 0 for
// indexes 100 to 104, then a label of 6 units for 20 folded characters from 105: position 5 gives
// 105, position 7 still 105, and position 8, in the label's second half, gives 125.
VLInteger VLLineLayout::characterIndexForPosition(int position) const
{
    for (const Segment &segment : m_segments) {
        if (position >= segment.position + segment.length)
            continue;
        if (position <= segment.position)
            return segment.location;
        if (segment.placeholder)
            return position - segment.position < segment.length / 2 ? segment.location
                                                                    : segment.location + segment.characterLength;
        return segment.location + (position - segment.position);
    }
    return m_contentsEnd;
}

static bool isSpace(QChar unit)
{
    return unit == u' ' || unit == u'\t';
}

int VLLineLayout::cutNear(int target, int earliest) const
{
    // Searches back from target for a space and cuts just after it, so the space ends the earlier
    // piece. Without one in reach the cut stays at target.
    int cut = target;
    for (int position = target; position > earliest && position > target - kCutSearchUnits; --position) {
        if (isSpace(m_text.at(position - 1))) {
            cut = position;
            break;
        }
    }
    // Never between the halves of a surrogate pair or before a combining mark.
    while (cut > earliest && (m_text.at(cut).isLowSurrogate() || m_text.at(cut).isMark()))
        --cut;
    // A placeholder stays whole.
    for (const Segment &segment : m_segments) {
        // The cut moves before the label. Where that would leave the piece with nothing or a
        // single unit, it moves behind the label instead, possibly up to the end of the text.
        if (segment.placeholder && segment.position < cut && cut < segment.position + segment.length)
            return segment.position > earliest ? segment.position : segment.position + segment.length;
    }
    return cut;
}

void VLLineLayout::cutIntoPieces()
{
    const int total = int(m_text.size());
    // Pieces are held by value in one block sized for the shortest cuts: a
    // line of a gigabyte has a quarter of a million of them, and an allocation
    // (and a move of the block) each would hold up the window it shows in.
    m_pieces.reserve(std::size_t(total / (kPieceUnits - kCutSearchUnits)) + 1);
    // Each cut reads the text a piece further on, far from the last one; the
    // memory is asked for a few pieces ahead so that the cuts do not wait on it.
    constexpr int kPiecesReadAhead = 8;
    // Hands out no reference, since adding a piece can move the block if labels or marks make for
    // more pieces than were reserved.
    const auto addPiece = [this](int position, int end) {
        Piece &piece = m_pieces.emplace_back();
        piece.position = position;
        piece.length = end - position;
    };
    int begin = 0;
    // Stops once 6144 units or fewer remain, so that no short scrap is left over. 10000 units
    // without a space give pieces of 4096 and 5904. An empty text skips the loop and still gets
    // one piece of length 0, so m_pieces is not empty after this.
    while (total - begin > kPieceUnits + kPieceUnits / 2) {
        __builtin_prefetch(m_text.data() + std::min(total - 1, begin + kPiecesReadAhead * kPieceUnits));
        const int cut = cutNear(begin + kPieceUnits, begin + 1);
        // Happens when a label runs to the end of the text; the last piece below then takes
        // everything from begin.
        if (cut >= total)
            break;
        addPiece(begin, cut);
        begin = cut;
    }
    addPiece(begin, total);
}

void VLLineLayout::estimatePiece(Piece &piece) const
{
    // The same band as layOutPiece works out, with the assumed fragment height in place of the
    // measured one. 4096 units of 8 points at a wrap width of 800 fill 40.96 rows, so 41; with
    // bands of 17 points the piece counts as 697 high and 800 wide.
    const double band = VLCeil(m_geometry.fragmentHeight * m_lineHeightMultiple + m_lineSpacing);
    const double width = double(piece.length) * m_geometry.characterWidth;
    const double rows = m_geometry.wrapWidth > 0 ? std::max(1.0, std::ceil(width / m_geometry.wrapWidth)) : 1.0;
    piece.height = rows * band;
    piece.width = std::min(width, std::max(0.0, m_geometry.wrapWidth));
}

QList<QTextLayout::FormatRange> VLLineLayout::formatsForPiece(const Piece &piece, QString &text) const
{
    QList<QTextLayout::FormatRange> formats;
    const int pieceEnd = piece.position + piece.length;
    for (const Segment &segment : m_segments) {
        // The part of the segment inside this piece; a segment can run over many pieces, and a
        // piece can hold many segments.
        const int begin = std::max(segment.position, piece.position);
        const int end = std::min(segment.position + segment.length, pieceEnd);
        if (begin >= end)
            continue;
        if (segment.placeholder) {
            formats.append({begin - piece.position, end - begin, placeholderFormat()});
            continue;
        }
        // Outside placeholders one position is one stored character, so the offset into the
        // segment carries over to the storage.
        const VLInteger location = segment.location + VLInteger(begin - segment.position);
        m_storage->primitiveTextStorage().enumerateAttributes(
            {location, VLInteger(end - begin)}, [&](const VLTextAttributes &attributes, VLRange run, bool &) {
                QTextCharFormat format;
                const QVariant font = attributes.value(VLFontAttributeName);
                // The layout is made with the base font already, so a run in that font needs no
                // format, and plain text ends up with no ranges at all.
                if (font.isValid() && font.value<QFont>() != m_baseFont)
                    format.setFont(font.value<QFont>());
                const QVariant foreground = attributes.value(VLForegroundColorAttributeName);
                if (foreground.isValid())
                    format.setForeground(foreground.value<QColor>());
                const QVariant background = attributes.value(VLBackgroundColorAttributeName);
                if (background.isValid())
                    format.setBackground(background.value<QColor>());
                if (!format.isEmpty())
                    formats.append({begin - piece.position + int(run.location - location), int(run.length), format});
            });
    }
    if (m_controlCharacterWidth)
        giveRoomToControlCharacters(piece, text, formats);
    return formats;
}

// Changes only the piece's own copy of the text. m_text may view the storage's characters and is
// what the loop reads to find the control characters.
void VLLineLayout::giveRoomToControlCharacters(const Piece &piece, QString &text,
                                               QList<QTextLayout::FormatRange> &formats) const
{
    // A space of the same length stands in for the character, so positions
    // and character indexes stay one to one; letter spacing widens it.
    const double spaceWidth = QFontMetricsF(m_baseFont).horizontalAdvance(QLatin1Char(' '));
    const int pieceEnd = piece.position + piece.length;
    for (const Segment &segment : m_segments) {
        if (segment.placeholder)
            continue;
        const int begin = std::max(segment.position, piece.position);
        const int end = std::min(segment.position + segment.length, pieceEnd);
        for (int position = begin; position < end; ++position) {
            if (!isZeroAdvanceControlCharacter(m_text.at(position).unicode()))
                continue;
            const double width = m_controlCharacterWidth(segment.location + VLInteger(position - segment.position));
            if (width < 0)
                continue;
            text[position - piece.position] = QLatin1Char(' ');
            QTextCharFormat format;
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            // The space brings its own advance, so only the difference is added. With a space of 4
            // points, a wanted width of 10 gives a spacing of 6, and a width of 0 gives -4, which
            // cancels the space.
            format.setFontLetterSpacing(width - spaceWidth);
            formats.append({position - piece.position, 1, format});
        }
    }
}

void VLLineLayout::layOutPiece(Piece &piece)
{
    QString text = m_text.sliced(piece.position, piece.length).toString();
    // Must run before the layout is made, because it may replace control characters in text.
    const QList<QTextLayout::FormatRange> formats = formatsForPiece(piece, text);
    piece.laidOut = std::make_unique<Piece::LaidOut>(text, m_baseFont);
    QTextLayout &layout = piece.laidOut->layout;
    // Keeps the shaped glyphs after endLayout, so that repeated drawing need not shape the text
    // again. That memory is why the number of laid-out pieces is limited.
    layout.setCacheEnabled(true);
    layout.setTextOption(m_option);
    layout.setFormats(formats);
    double y = 0;
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, m_geometry.wrapWidth));
        const double natural = line.height();
        // A taller line keeps its text at the bottom of the fragment; the
        // line spacing follows below it.
        line.setPosition(QPointF(0, y + natural * m_lineHeightMultiple - natural));
        // With a natural height of 16, a multiple of 1.5 and a spacing of 2, the text sits 8
        // points down in a band of 26. Whole bands keep the row tops on whole points from the
        // piece's top.
        y += VLCeil(natural * m_lineHeightMultiple + m_lineSpacing);
        piece.laidOut->rowTops.push_back(y);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    piece.height = y;
    piece.width = widest;
    piece.measured = true;
}

// Runs over all pieces, measured or estimated, since one changed size moves every piece after it.
// Side by side, the pieces share one top and the tallest sets the height; stacked, the heights add
// up and the widest sets the width.
void VLLineLayout::placePieces()
{
    double x = m_geometry.padding;
    double y = m_spacingBefore;
    double tallest = 0;
    double widest = 0;
    for (Piece &piece : m_pieces) {
        if (m_sideBySide) {
            piece.origin = QPointF(x, m_spacingBefore);
            x += piece.width;
            tallest = std::max(tallest, piece.height);
        } else {
            piece.origin = QPointF(m_geometry.padding, y);
            y += piece.height;
            widest = std::max(widest, piece.width);
        }
    }
    m_height = std::int32_t(VLCeil((m_sideBySide ? m_spacingBefore + tallest : y) + m_spacingAfter));
    m_usedWidth = (m_sideBySide ? x - m_geometry.padding : widest) + 2 * m_geometry.padding;
}

// Looks through all pieces, which is why laidOutPiece calls it only when the limit is reached.
// Rows taken from the dropped piece must no longer be used.
void VLLineLayout::releaseLeastRecentlyUsedPiece()
{
    Piece *oldest = nullptr;
    for (Piece &piece : m_pieces) {
        if (piece.laidOut && (!oldest || piece.laidOut->lastUse < oldest->laidOut->lastUse))
            oldest = &piece;
    }
    if (!oldest)
        return;
    // The piece keeps its measurements: laid out again, it comes out the same.
    oldest->laidOut.reset();
    --m_laidOutPieces;
}

// The one way to a piece's layout after make. It returns with laidOut set and the origins up to
// date. The reference stays good because m_pieces does not change after make, but the next call
// may drop this piece's layout.
VLLineLayout::Piece &VLLineLayout::laidOutPiece(std::size_t index)
{
    Piece &piece = m_pieces[index];
    if (piece.laidOut) {
        piece.laidOut->lastUse = ++m_useClock;
        return piece;
    }
    // Room is made before laying out, so the new piece, whose lastUse is still 0, cannot be the
    // one dropped.
    if (m_laidOutPieces >= kLaidOutPiecesKept)
        releaseLeastRecentlyUsedPiece();
    const double height = piece.height;
    const double width = piece.width;
    layOutPiece(piece);
    piece.laidOut->lastUse = ++m_useClock;
    ++m_laidOutPieces;
    // The usual way out for a piece laid out a second time: nothing moves and no handler is
    // called.
    if (piece.height == height && piece.width == width)
        return piece;
    const std::int32_t lineHeight = m_height;
    const double usedWidth = m_usedWidth;
    placePieces();
    // The pieces are placed before the handler runs, so it sees the new height and width. It runs
    // in the middle of a lookup or drawing and must not destroy this line, whose piece is still
    // about to be returned.
    if ((m_height != lineHeight || m_usedWidth != usedWidth) && m_measured)
        m_measured();
    return piece;
}

std::size_t VLLineLayout::pieceForPosition(int position) const
{
    // Finds the first piece that starts after position and steps back one. With pieces at 0, 4096
    // and 8192, position 4096 gives the second piece and not the end of the first; a negative
    // position gives the first, one past the end the last.
    const auto after = std::upper_bound(m_pieces.begin(), m_pieces.end(), position,
                                        [](int value, const Piece &piece) { return value < piece.position; });
    return std::size_t(std::max<std::ptrdiff_t>(0, after - m_pieces.begin() - 1));
}

std::size_t VLLineLayout::pieceAtPoint(QPointF point) const
{
    // The same search over the current origins, estimates included. A point in the spacing before
    // the first piece gives the first, and one beyond the last gives the last.
    const auto after
        = std::upper_bound(m_pieces.begin(), m_pieces.end(), point, [this](QPointF value, const Piece &piece) {
              return m_sideBySide ? value.x() < piece.origin.x() : value.y() < piece.origin.y();
          });
    return std::size_t(std::max<std::ptrdiff_t>(0, after - m_pieces.begin() - 1));
}

// The piece must be laid out already.
VLLineLayout::Row VLLineLayout::rowInPiece(const Piece &piece, int lineNumber) const
{
    Row row;
    row.m_line = piece.laidOut->layout.lineAt(lineNumber);
    row.m_offset = piece.position;
    row.m_origin = piece.origin;
    const bool lastInPiece = lineNumber == piece.laidOut->layout.lineCount() - 1;
    // Pieces side by side share one fragment, so each of them has a first and a last band that
    // reach the line's edges.
    const bool firstBand = lineNumber == 0 && (m_sideBySide || &piece == &m_pieces.front());
    const bool lastBand = lastInPiece && (m_sideBySide || &piece == &m_pieces.back());
    // The first and last bands take the paragraph spacing before and after.
    const std::vector<double> &rowTops = piece.laidOut->rowTops;
    // With 4 points before, rows at 0 and 17 ending at 34, and 6 after, the line is 44 high: the
    // first band runs from 0 to 21 and the second from 21 to 44, leaving no gap between or around
    // them.
    const double top = firstBand ? 0 : piece.origin.y() + rowTops[std::size_t(lineNumber)];
    const double bottom = lastBand ? double(m_height) : piece.origin.y() + rowTops[std::size_t(lineNumber) + 1];
    row.m_bandTop = top;
    row.m_bandHeight = bottom - top;
    row.m_last = lastInPiece && &piece == &m_pieces.back();
    row.m_continuesBeside = m_sideBySide && lastInPiece && !row.m_last;
    return row;
}

VLLineLayout::Row VLLineLayout::rowForPosition(int position, bool withoutAdditionalLayout)
{
    const std::size_t index = pieceForPosition(position);
    // Asked before laidOutPiece, which would lay the piece out, and might move others and call the
    // handler.
    if (withoutAdditionalLayout && !m_pieces[index].laidOut)
        return {};
    const Piece &piece = laidOutPiece(index);
    const QTextLayout &layout = piece.laidOut->layout;
    QTextLine line = layout.lineForTextPosition(position - piece.position);
    if (!line.isValid())
        line = layout.lineAt(layout.lineCount() - 1);
    if (!line.isValid())
        return {};
    return rowInPiece(piece, line.lineNumber());
}

VLLineLayout::Row VLLineLayout::rowAtPoint(QPointF point)
{
    const Piece &piece = laidOutPiece(pieceAtPoint(point));
    if (piece.laidOut->layout.lineCount() == 0)
        return {};
    // Laying the piece out moves the ones after it, not the piece itself, so the point still
    // counts from the same origin.
    const double y = point.y() - piece.origin.y();
    const std::vector<double> &rowTops = piece.laidOut->rowTops;
    const auto after = std::upper_bound(rowTops.begin() + 1, rowTops.end(), y);
    // For row tops 0, 17 and 34, a y of 17 gives row 1 and a y of -5 row 0. A y of 40 is held to
    // row 1, which also covers a piece that came out shorter than its estimate.
    const int lineNumber = std::clamp(int(after - rowTops.begin()) - 1, 0, piece.laidOut->layout.lineCount() - 1);
    return rowInPiece(piece, lineNumber);
}

// Each further piece laid out may drop an earlier one, so visit must not keep the rows it is
// given.
void VLLineLayout::forEachRow(int begin, int end, const std::function<bool(const Row &)> &visit)
{
    const std::size_t first = pieceForPosition(begin);
    for (std::size_t index = first; index < m_pieces.size(); ++index) {
        if (index > first && m_pieces[index].position > end)
            return;
        const Piece &piece = laidOutPiece(index);
        const QTextLayout &layout = piece.laidOut->layout;
        const int lineCount = layout.lineCount();
        // A piece wraps into dozens of text lines: the first that can hold
        // begin is found by halving.
        const int relativeBegin = begin - piece.position;
        const int firstLine
            = index > first ? 0 : *std::ranges::partition_point(std::views::iota(0, lineCount), [&](int i) {
                  const QTextLine line = layout.lineAt(i);
                  return line.textStart() + line.textLength() < relativeBegin;
              });
        for (int lineNumber = firstLine; lineNumber < lineCount; ++lineNumber) {
            if (!visit(rowInPiece(piece, lineNumber)))
                return;
        }
    }
}

// Lays nothing out and goes by the origins as they stand. The result covers whole pieces, so it
// usually reaches beyond the rectangle.
std::pair<int, int> VLLineLayout::positionsInRect(const QRectF &rect) const
{
    const Piece &first = m_pieces[pieceAtPoint(rect.topLeft())];
    const Piece &last = m_pieces[pieceAtPoint(rect.bottomRight())];
    return {first.position, last.position + last.length};
}

void VLLineLayout::ensureLayoutForRect(const QRectF &rect)
{
    // Each piece laid out may move the ones after it, so the last is found as they go.
    for (std::size_t index = pieceAtPoint(rect.topLeft()); index < m_pieces.size(); ++index) {
        const Piece &piece = m_pieces[index];
        // The starting piece was found before anything moved; from there on each origin is read
        // after the previous piece has its measured size. The first piece is laid out even when
        // the rectangle lies above it.
        if (index > 0 && (m_sideBySide ? piece.origin.x() > rect.right() : piece.origin.y() > rect.bottom()))
            return;
        laidOutPiece(index);
    }
}

void VLLineLayout::draw(QPainter *painter, QPointF origin, const QList<QTextLayout::FormatRange> &formats,
                        const QRectF &clip)
{
    for (std::size_t index = pieceAtPoint(clip.topLeft()); index < m_pieces.size(); ++index) {
        if (index > 0
            && (m_sideBySide ? m_pieces[index].origin.x() > clip.right() : m_pieces[index].origin.y() > clip.bottom()))
            return;
        // Lays out what is missing, so the measurement handler can be called while painting.
        const Piece &piece = laidOutPiece(index);
        QList<QTextLayout::FormatRange> shifted;
        const int pieceEnd = piece.position + piece.length;
        // Formats are cut at the piece's edges and counted from its start. One from 4000 of length
        // 200 becomes 4000 to 4096 in a piece ending at 4096, and 0 to 104 in the next.
        for (const QTextLayout::FormatRange &format : formats) {
            const int begin = std::max(format.start, piece.position);
            const int end = std::min(format.start + format.length, pieceEnd);
            if (begin < end)
                shifted.append({begin - piece.position, end - begin, format.format});
        }
        piece.laidOut->layout.draw(painter, origin + piece.origin, shifted);
    }
}

void VLLineLayout::drawCursor(QPainter *painter, QPointF origin, int position)
{
    // A position where two pieces meet shows the cursor at the start of the later one, in keeping
    // with rowForPosition.
    const Piece &piece = laidOutPiece(pieceForPosition(position));
    piece.laidOut->layout.drawCursor(painter, origin + piece.origin, position - piece.position, 1);
}
