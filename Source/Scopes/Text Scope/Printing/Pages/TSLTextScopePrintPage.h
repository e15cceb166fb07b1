#pragma once

#include "TSLTextScopePrintPagination.h"

#include <QColor>
#include <QFont>
#include <QRectF>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class QPainter;

// What one printed page shows besides the texts themselves, told in line
// terms: under the texts the change backgrounds, the rules along the column
// gap beside every block and the hatching over the empty side of an
// insertion or deletion; over them the line numbers and the change icons.
// Everything is drawn in the coordinates of the stacked pages (page p starts
// at (p - 1) * paper height), clipped to the page's columns area.
class TSLTextScopePrintPage
{
public:
    enum class PairKind : std::uint8_t { Equal, Change, Insert, Delete };
    enum class LineIcon : std::uint8_t { None, Added, Deleted, Modified };
    using Side = TSLTextScopePrintPagination::Side;

    struct MarkerPair
    {
        TSLTextScopePrintPagination::MarkerPair lines;
        PairKind kind = PairKind::Equal;
    };

    struct Colours
    {
        QColor deleteBorder;
        QColor insertBorder;
        QColor changeHighlight;
        QColor changeMark;
        // The text views' background of a changed, inserted and deleted block.
        QColor changeBackground;
        QColor insertBackground;
        QColor deleteBackground;
    };

    // One column: its lines' heights and placed tops, and each line's
    // number (its first stored line: a line that shows folded lines skips
    // their numbers; 0 for none) and icon. Line 0 is the padding line, which shows neither.
    struct Column
    {
        std::span<const std::int32_t> lineHeights;
        std::span<const double> lineTops;
        std::span<const std::int64_t> lineNumbers;
        std::span<const LineIcon> lineIcons;
    };

    TSLTextScopePrintGeometry geometry;
    std::span<const MarkerPair> pairs;
    std::array<Column, TSLTextScopePrintPagination::SideCount> columns;
    Colours colours;
    bool showLineNumbers = true;
    QFont lineNumberFont;
    double lineNumberMargin = 15;

    // Fixed values of the marks.
    static constexpr double RuleWidth = 1.25;
    static constexpr double HatchTile = 32;
    static constexpr double HatchSpacing = 4;
    static constexpr double HatchLineWidth = 1.2;
    static constexpr double HatchOpacity = 0.1;
    static constexpr double ClipWidening = 4;
    static constexpr double IconHeight = 6.5;
    static constexpr double IconInset = 4.5;
    static constexpr double LineNumberBoxInset = 2;
    static inline const QColor EqualRuleColour = QColor::fromRgbF(0.93, 0.93, 0.93);
    static inline const QColor SkippedEdgeColour = QColor::fromRgbF(0.6, 0.6, 0.6);
    static inline const QColor LineNumberColour = QColor::fromRgbF(0.67, 0.67, 0.67);

    // A line's rectangle in its column on the stacked pages.
    QRectF lineRect(int side, std::int64_t line) const;
    // A side's block of a marker pair on the stacked pages; null for an empty marker.
    QRectF blockRect(int side, const TSLTextScopePrintPagination::Marker &marker) const;
    QRectF columnRect(int side) const;

    void drawBackground(QPainter &painter, int page) const;
    void drawOverlay(QPainter &painter, int page) const;
    // The hatching over an empty side; its tiles are laid from the origin.
    static void drawSkippedLinePattern(QPainter &painter, const QRectF &rect);

private:
    void drawRule(QPainter &painter, const QColor &colour, double x, double top, double bottom) const;
    void drawSkippedBackground(QPainter &painter, const QRectF &rect, bool isDelete) const;
    void drawColumnOverlay(QPainter &painter, int side, const QRectF &clip) const;
};
