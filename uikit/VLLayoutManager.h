#pragma once

#include "VLDisplayLineMap.h"
#include "VLLineHeightIndex.h"
#include "VLLineLayout.h"
#include "VLParagraphStyle.h"
#include "VLRange.h"
#include "VLTextAttributes.h"

#include <QCache>
#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;
class VLTextContainer;
class VLTextStorage;

// Lays out a text storage in its text container, lazily: a display line (a
// stored line, or stored lines joined by folded terminators) is laid out only
// when it is drawn or asked about, a megabyte line only in the pieces drawn or
// asked about (VLLineLayout), and until then counts with an estimated height. The tops of lines come from a running-sum
// index, so a text of a million lines opens, scrolls and answers hit tests without laying out more than what is
// visible. Coordinates are those of the text container, whose origin is the text view's. Owned by its text view; main
// thread only.
class VLLayoutManager : public QObject
{
    Q_OBJECT

public:
    // What a drawing pass shows besides the text.
    struct DrawingState
    {
        std::vector<VLRange> selectedRanges;
        QColor selectionColor;
        QColor selectedTextColor;
        // The caret's character index, or VLNotFound for none.
        VLInteger insertionPoint = VLNotFound;
        QColor insertionPointColor;
    };

    explicit VLLayoutManager(QObject *parent = nullptr);
    ~VLLayoutManager() override;

    VLTextStorage *textStorage() const { return m_textStorage.get(); }
    const std::shared_ptr<VLTextStorage> &sharedTextStorage() const { return m_textStorage; }
    void replaceTextStorage(std::shared_ptr<VLTextStorage> textStorage);

    VLTextContainer *textContainer() const { return m_textContainer.get(); }
    void setTextContainer(std::unique_ptr<VLTextContainer> textContainer);
    // Lays everything out again at the container's new size or padding.
    void textContainerChangedGeometry(VLTextContainer *container);

    // The font of characters that have none.
    QFont defaultFont() const { return m_defaultFont; }
    void setDefaultFont(const QFont &font);

    std::int64_t numberOfDisplayLines();
    // The stored characters of a display line, last terminator included.
    VLRange characterRangeForDisplayLine(std::int64_t line);
    // The display line that holds the character (an index at the end: the last line).
    std::int64_t displayLineForCharacterIndex(VLInteger index);
    // The display line at y (clamped to the first and last line); -1 for no lines.
    std::int64_t displayLineAtY(double y);

    // Top, height and fragment width of a display line; laid out first unless told not to.
    QRectF lineFragmentRectForDisplayLine(std::int64_t line, bool withoutAdditionalLayout = false);
    // After a final line terminator (or in an empty text) the caret has a line of its own below the text.
    bool hasExtraLineFragment() const;
    QRectF extraLineFragmentRect();
    // Everything laid out or estimated: (0, 0, widest line, height of all lines).
    QRectF usedRect();

    void ensureLayoutForRect(const QRectF &rect);
    void ensureLayoutForCharacterRange(VLRange range);
    // The union of the fragments that show range; the null rectangle for none.
    QRectF boundingRectForCharacterRange(VLRange range, bool withoutAdditionalLayout = false);
    // The characters of the display lines that rect meets.
    VLRange characterRangeForRect(const QRectF &rect, bool withoutAdditionalLayout = false);
    // The insertion index nearest to point.
    VLInteger characterIndexForInsertionAtPoint(const QPointF &point);
    // Where the caret stands before the character at index.
    QRectF insertionPointRectForCharacterIndex(VLInteger index);

    // The fragment (one wrapped row, its share of the paragraph spacing
    // included) that shows the character, and in usedRect the text's own band
    // in it. Without additional layout: the whole display line for both.
    QRectF lineFragmentRectForCharacterIndex(VLInteger index, QRectF *usedRect = nullptr,
                                             bool withoutAdditionalLayout = false);
    // One rectangle per fragment that range crosses, in the text's own band:
    // from the range's start to its end in that fragment, to the fragment's
    // right edge where the range goes on past it. An empty range gives one
    // rectangle of no width where the caret would stand.
    std::vector<QRectF> rectArrayForCharacterRange(VLRange range);

    // Where one character is drawn: its fragment, its left edge and advance,
    // its line's baseline and text band. A terminator that ends its display
    // line stands after the line's text, with no advance. False for a
    // character that is not shown (folded away, a terminator inside a
    // display line, or beyond the text).
    struct CharacterGeometry
    {
        QRectF lineFragmentRect;
        double x = 0;
        double advance = 0;
        double baseline = 0;
        double textTop = 0;
        double textHeight = 0;
    };
    bool geometryForCharacterAtIndex(VLInteger index, CharacterGeometry &geometry);

    // Room above stored lines, kept until replaced (the Blocks layout's
    // alignment gaps): pairs of stored line and height in points, sorted by
    // line. A display line gets the gaps of the stored lines it shows; its
    // fragments start below them.
    using LineGap = std::pair<std::int64_t, std::int32_t>;
    void setGapsBeforeLines(std::vector<LineGap> gaps);
    // How often line heights changed after they were counted: laying out a
    // line gave it another height than the one it counted with (an estimate,
    // or an earlier layout), or every line was estimated anew (another font,
    // width or text). The re-estimate happens when lines are next asked for
    // (numberOfDisplayLines() asks), so ask first for an up-to-date count.
    std::uint64_t laidOutHeightChangeCount() const { return m_laidOutHeightChangeCount; }
    const std::vector<LineGap> &gapsBeforeLines() const { return m_gaps; }
    // The top a stored line would have without gaps (the line count gives
    // the bottom of the last line): heights as last measured or estimated,
    // nothing laid out, O(log n). Folded lines share the top of the display
    // line that shows them.
    double storedLineTopWithoutGaps(std::int64_t storedLine);

    void invalidateLayoutForCharacterRange(VLRange range);
    void invalidateLayout();

    // Draws the text of the lines that rect meets; subclasses draw around it.
    virtual void drawTextInRect(QPainter *painter, const QRectF &rect, const DrawingState &state);

    // A colour in which the characters of a range that are in the plain text
    // colour are drawn instead (a merge pane draws decided regions like
    // unchanged text). Characters of any other colour (syntax colours) and
    // selected characters keep theirs.
    struct TextColorRun
    {
        VLRange range;
        QColor color;
    };
    // The stored colour that runs stand in for; characters without a colour are plain too.
    QColor plainTextColor() const { return m_plainTextColor; }
    void setPlainTextColor(const QColor &color) { m_plainTextColor = color; }

protected:
    // The runs over the characters drawn; none in the base.
    virtual std::vector<TextColorRun> textColorRunsForCharacterRange(VLRange range);

    // How a zero-advance control character (see VLLineLayout) is laid out:
    // a width of 0 or more shows it as a blank that wide; the base gives it
    // no room (-1).
    virtual double widthForControlCharacterAtIndex(VLInteger index);

signals:
    // The used rectangle may have changed; sent once per event-loop turn.
    void layoutDidChange();

private:
    void textStorageDidProcessEditing(int editedMask, VLRange editedRange, VLInteger changeInLength);
    void charactersDidChange(VLRange editedRange);
    void refreshMetrics();
    // The attributes the estimates are taken from, of all a character has.
    static VLTextAttributes metricsAttributes(const VLTextAttributes &attributes);
    // Everything is laid out again, at the next question: several changes in
    // a row (font, tab width, wrapping, size) cost one pass over the lines.
    void resetAllLines();
    void ensureLines();
    std::int32_t estimatedHeight(std::int64_t displayLine) const;
    VLRange displayLineCharacters(std::int64_t line) const;
    VLLineLayout &layoutForDisplayLine(std::int64_t line);
    // Takes a laid-out line's height and width into the line index.
    void takeMeasurements(std::int64_t line, const VLLineLayout &layout);
    // A rectangle of the container in the coordinates of a display line's text.
    QRectF rectInLine(const QRectF &rect, std::int64_t line) const;
    std::int64_t storedLineForCharacterIndex(VLInteger index) const;
    std::int64_t displayLineAt(VLInteger index) const;
    std::vector<VLRange> foldedRanges() const;
    void scheduleLayoutDidChange();
    std::int32_t gapBeforeDisplayLine(std::int64_t line) const;
    // The gaps of stored lines before storedLine, together.
    std::int64_t gapsBeforeStoredLine(std::int64_t storedLine) const;
    // After an edit that changed the number of stored lines before
    // removedEnd by lineChange: moves the gaps of the lines from removedEnd
    // on with their lines and drops those of the lines taken out.
    void moveGapsWithEditedLines(std::int64_t removedEnd, std::int64_t lineChange);
    // Sums m_gaps into m_gapSums.
    void sumGaps();
    // Moves the lines whose gaps differ between the two sorted lists.
    void applyGapChanges(const std::vector<LineGap> &previousGaps);
    // The top of a display line's first fragment, below its gap.
    double textTop(std::int64_t line) const { return double(m_heights.top(line) + gapBeforeDisplayLine(line)); }

    // What the line heights were last estimated from. A reset that finds
    // the same characters, metrics, folds and gaps keeps them: presenting a
    // text asks for several resets (text, width, theme, result), and a pass
    // over a million lines each time shows.
    struct LineHeightInputs
    {
        double fragmentHeight = 0;
        double characterWidth = 0;
        VLParagraphStyle baseStyle;
        double wrapWidth = 0;
        double padding = 0;
        std::vector<VLRange> folds;
        bool operator==(const LineHeightInputs &) const = default;
    };

    // When only the wrap width differs from what the heights were estimated
    // from, estimates again the lines long enough to wrap at either width and
    // takes inputs; false (nothing done) when a full pass is due instead.
    bool reestimateLinesForWrapWidth(LineHeightInputs &inputs);
    static VLInteger charactersPerFragment(double wrapWidth, double characterWidth);

    // The runs' share of one display line, as foreground formats of its layout.
    void appendTextColorFormats(const VLLineLayout &layout, const std::vector<TextColorRun> &runs,
                                const std::vector<VLRange> &selectedRanges,
                                QList<QTextLayout::FormatRange> &formats) const;

    std::shared_ptr<VLTextStorage> m_textStorage;
    std::unique_ptr<VLTextContainer> m_textContainer;
    QColor m_plainTextColor;
    QFont m_defaultFont;
    VLDisplayLineMap m_displayLines;
    VLLineHeightIndex m_heights;
    QCache<std::int64_t, VLLineLayout> m_layouts;
    VLLineLayoutGeometry m_geometry;
    // Estimates use the font and paragraph style of the first character:
    // these, of the attributes it had when they were taken.
    VLTextAttributes m_metricsAttributes;
    VLParagraphStyle m_baseStyle;
    double m_fragmentHeight = 0;
    double m_characterWidth = 0;
    std::int32_t m_singleFragmentHeight = 0;
    VLInteger m_charactersPerFragment = 0;
    double m_measuredWidth = 0;
    double m_longestLineWidth = 0;
    bool m_changeSignalPending = false;
    bool m_needsReset = true;
    LineHeightInputs m_heightsBuiltFrom;
    // The gaps the heights hold.
    std::vector<LineGap> m_heightsGaps;
    // Set by any change of characters or of the text storage itself.
    bool m_charactersChangedSinceHeights = true;
    std::uint64_t m_laidOutHeightChangeCount = 0;
    std::vector<LineGap> m_gaps;
    // m_gapSums[i]: the gaps m_gaps[0 ..< i] together.
    std::vector<std::int64_t> m_gapSums{0};
};
