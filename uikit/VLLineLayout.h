#pragma once

#include "VLRange.h"

#include <QFont>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <vector>

class VLDisplayLineMap;
class VLParagraphStyle;
class VLTextStorage;

// How one display line is laid out: the width its fragments wrap at and the
// padding before and after the text in each fragment.
struct VLLineLayoutGeometry
{
    double wrapWidth = 0;
    double padding = 0;
};

// One display line laid out for drawing and hit-testing: a QTextLayout of the
// characters it shows (terminators and folded characters left out, a folded
// run's placeholder label in its place) and the map between positions in that
// layout and character indexes of the storage. Fragments are positioned from
// the display line's top, with the paragraph style's spacing; heights are
// whole points. Made and cached by the layout manager; main thread only.
class VLLineLayout
{
public:
    // Asked for each zero-advance control character (general category Cc or
    // Cf, other than tab and line terminators) of the line: a width of 0 or
    // more shows it as a blank of that width, a negative one leaves it
    // without room.
    using ControlCharacterWidth = std::function<double(VLUInteger index)>;

    // characters: the stored characters of the display line, last
    // terminator included; contentsEnd: where that terminator begins.
    static std::unique_ptr<VLLineLayout> make(const VLTextStorage &storage, const VLDisplayLineMap &map,
                                              VLRange characters, VLUInteger contentsEnd, const QFont &defaultFont,
                                              const VLLineLayoutGeometry &geometry,
                                              const ControlCharacterWidth &controlCharacterWidth = {});

    // The height of a display line of n fragments of natural height
    // fragmentHeight in that paragraph style, in whole points.
    static std::int32_t heightOfFragments(std::int64_t n, double fragmentHeight, const VLParagraphStyle &style);

    VLRange characterRange() const { return m_characters; }
    VLUInteger contentsEnd() const { return m_contentsEnd; }
    std::int32_t height() const { return m_height; }
    // The widest fragment's text width plus the padding on both sides.
    double usedWidth() const { return m_usedWidth; }
    QTextLayout &textLayout() { return m_layout; }

    int positionForCharacterIndex(VLUInteger index) const;
    VLUInteger characterIndexForPosition(int position) const;
    // The fragment (text line) whose band holds y, measured from the line's top.
    QTextLine textLineAtY(double y) const;
    // The top and height of the fragment that holds the text line, padding included.
    std::pair<double, double> fragmentBand(const QTextLine &line) const;

private:
    struct Segment
    {
        int position = 0;
        int length = 0;
        VLUInteger location = 0;
        VLUInteger characterLength = 0;
        bool placeholder = false;
    };

    void appendText(const QString &string, VLRange range);
    void appendPlaceholder(const QString &label, VLRange folded);
    void layOut(const VLParagraphStyle &style, const VLLineLayoutGeometry &geometry);
    void giveRoomToControlCharacters(const ControlCharacterWidth &controlCharacterWidth, const QFont &font,
                                     QList<QTextLayout::FormatRange> &formats);

    VLRange m_characters;
    VLUInteger m_contentsEnd = 0;
    QString m_text;
    std::vector<Segment> m_segments;
    std::vector<double> m_fragmentTops; // one more than the text lines: the last is the line's height
    QTextLayout m_layout;
    std::int32_t m_height = 0;
    double m_usedWidth = 0;
};
