#pragma once

#include "VLRange.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QTextLayout>
#include <QTextOption>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class VLDisplayLineMap;
class VLParagraphStyle;
class VLTextStorage;

// How one display line is laid out: the width its fragments wrap at, the
// padding before and after the text in each fragment, and what an unseen
// part of a long line is estimated with (the natural height of one fragment
// and the width of one character of the base font).
struct VLLineLayoutGeometry
{
    double wrapWidth = 0;
    double padding = 0;
    double fragmentHeight = 0;
    double characterWidth = 0;
};

// One display line laid out for drawing and hit-testing: the characters it
// shows (terminators and folded characters left out, a folded run's
// placeholder label in its place) and the map between positions in that
// text and character indexes of the storage. Fragments are positioned from
// the display line's top, with the paragraph style's spacing; heights are
// whole points.
//
// A line of megabytes (a source map, a minified bundle) is cut into pieces
// of a few thousand characters, each laid out on a QTextLayout of its own
// only when it is drawn or asked about, and dropped again when many others
// were used since: until then a piece counts with an estimated height, which
// its layout corrects. Laying out such a line whole took seconds and tens of
// bytes per character, for the few rows a window shows of it. Pieces are
// stacked (each starts a fragment of its own) when the line wraps, and side by
// side on one fragment when it fits the wrap width.
//
// Made and cached by the layout manager, which must drop it when the storage
// or its attributes change; main thread only.
class VLLineLayout
{
public:
    // Asked for each zero-advance control character (general category Cc or
    // Cf, other than tab and line terminators) of the line: a width of 0 or
    // more shows it as a blank of that width, a negative one leaves it
    // without room.
    using ControlCharacterWidth = std::function<double(VLInteger index)>;

    // characters: the stored characters of the display line, last
    // terminator included; contentsEnd: where that terminator begins.
    static std::unique_ptr<VLLineLayout> make(const VLTextStorage &storage, const VLDisplayLineMap &map,
                                              VLRange characters, VLInteger contentsEnd, const QFont &defaultFont,
                                              const VLLineLayoutGeometry &geometry,
                                              const ControlCharacterWidth &controlCharacterWidth = {});
    ~VLLineLayout();

    // The height of a display line of n fragments of natural height
    // fragmentHeight in that paragraph style, in whole points.
    static std::int32_t heightOfFragments(std::int64_t n, double fragmentHeight, const VLParagraphStyle &style);

    VLRange characterRange() const { return m_characters; }
    VLInteger contentsEnd() const { return m_contentsEnd; }
    // The text laid out, as the positions below count it; valid while the
    // storage's characters are unchanged (the layout goes with them).
    QStringView text() const { return m_text; }
    // Pieces laid out so far count with their measured heights, the others
    // with estimates.
    std::int32_t height() const { return m_height; }
    // The widest fragment's text width plus the padding on both sides.
    double usedWidth() const { return m_usedWidth; }
    // Called whenever laying out a piece changed height() or usedWidth().
    void setMeasurementHandler(std::function<void()> handler) { m_measured = std::move(handler); }

    int positionForCharacterIndex(VLInteger index) const;
    VLInteger characterIndexForPosition(int position) const;

    // One fragment's text line, in the display line's coordinates and
    // positions. Valid until another piece of the line is laid out.
    class Row
    {
    public:
        bool isValid() const { return m_line.isValid(); }
        int start() const { return m_offset + m_line.textStart(); }
        int end() const { return start() + m_line.textLength(); }
        double cursorToX(int position) const { return m_origin.x() + m_line.cursorToX(position - m_offset); }
        int xToCursor(double x) const { return m_offset + m_line.xToCursor(x - m_origin.x()); }
        double y() const { return m_origin.y() + m_line.y(); }
        double height() const { return m_line.height(); }
        double ascent() const { return m_line.ascent(); }
        // The fragment's band (padding included): top and height.
        double bandTop() const { return m_bandTop; }
        double bandHeight() const { return m_bandHeight; }
        // The line's last fragment: a range past the line's end runs on to the edge there.
        bool isLast() const { return m_last; }
        // The next piece goes on beside this row, on the same fragment.
        bool continuesBeside() const { return m_continuesBeside; }
        bool operator==(const Row &other) const
        {
            return m_offset == other.m_offset && m_line.lineNumber() == other.m_line.lineNumber();
        }

    private:
        friend class VLLineLayout;
        QTextLine m_line;
        int m_offset = 0;
        QPointF m_origin;
        double m_bandTop = 0;
        double m_bandHeight = 0;
        bool m_last = false;
        bool m_continuesBeside = false;
    };

    // The row that shows the position (a piece's end belongs to the next
    // piece, the text's end to the last row); laid out first unless told
    // not to, when a piece not laid out gives an invalid row.
    Row rowForPosition(int position, bool withoutAdditionalLayout = false);
    // The row nearest to a point in the line's coordinates.
    Row rowAtPoint(QPointF point);
    // Calls visit with each row from the one that shows begin to the one
    // that shows end, in order, until it returns false.
    void forEachRow(int begin, int end, const std::function<bool(const Row &)> &visit);

    // Pieces holding glyphs now: at most a few dozen, however long the line.
    std::size_t laidOutPieceCount() const { return m_laidOutPieces; }
    // The positions of the pieces that meet a rectangle of the line's coordinates.
    std::pair<int, int> positionsInRect(const QRectF &rect) const;
    void ensureLayoutForRect(const QRectF &rect);
    // Draws the pieces that meet clip (the line's coordinates) with the line
    // at origin; formats count positions of the whole line.
    void draw(QPainter *painter, QPointF origin, const QList<QTextLayout::FormatRange> &formats, const QRectF &clip);
    void drawCursor(QPainter *painter, QPointF origin, int position);

private:
    struct Segment
    {
        int position = 0;
        int length = 0;
        VLInteger location = 0;
        VLInteger characterLength = 0;
        bool placeholder = false;
    };
    struct Piece;

    VLLineLayout();
    // The display line's text, with a placeholder for each folded range.
    void joinFoldedLines(const VLTextStorage &storage, const VLDisplayLineMap &map, VLRange shown);
    void appendText(const QString &string, VLRange range);
    void appendPlaceholder(const QString &label, VLRange folded);
    void cutIntoPieces();
    int cutNear(int target, int earliest) const;
    void estimatePiece(Piece &piece) const;
    // The formats of the piece's characters, positions counted from its start.
    QList<QTextLayout::FormatRange> formatsForPiece(const Piece &piece, QString &text) const;
    void giveRoomToControlCharacters(const Piece &piece, QString &text, QList<QTextLayout::FormatRange> &formats) const;
    Piece &laidOutPiece(std::size_t index);
    void layOutPiece(Piece &piece);
    void releaseLeastRecentlyUsedPiece();
    // Places the pieces after their heights or widths changed.
    void placePieces();
    std::size_t pieceForPosition(int position) const;
    std::size_t pieceAtPoint(QPointF point) const;
    Row rowInPiece(const Piece &piece, int lineNumber) const;

    const VLTextStorage *m_storage = nullptr;
    QFont m_baseFont;
    VLLineLayoutGeometry m_geometry;
    ControlCharacterWidth m_controlCharacterWidth;
    double m_spacingBefore = 0;
    double m_spacingAfter = 0;
    double m_lineHeightMultiple = 1;
    double m_lineSpacing = 0;
    QTextOption m_option;
    VLRange m_characters;
    VLInteger m_contentsEnd = 0;
    // The storage's own characters where the display line is one stored line
    // (a line of a gigabyte is not copied), else m_joinedText.
    QStringView m_text;
    // The text of a display line that joins folded lines.
    QString m_joinedText;
    std::vector<Segment> m_segments;
    std::vector<Piece> m_pieces;
    bool m_sideBySide = false;
    std::size_t m_laidOutPieces = 0;
    std::uint64_t m_useClock = 0;
    std::int32_t m_height = 0;
    double m_usedWidth = 0;
    std::function<void()> m_measured;
};
