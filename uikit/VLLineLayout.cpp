#include "VLLineLayout.h"

#include "VLDisplayLineMap.h"
#include "VLLineFoldingTextAttachment.h"
#include "VLParagraphStyle.h"
#include "VLStringEnumeration.h"
#include "VLTextAttributes.h"
#include "VLTextStorage.h"

#include <QColor>
#include <QFontMetricsF>
#include <QTextOption>

#include <algorithm>

// The placeholder label is drawn dark grey on light grey, so that it reads as
// a stand-in and not as text of the file.
static QTextCharFormat placeholderFormat()
{
    QTextCharFormat format;
    format.setForeground(QColor(90, 90, 90));
    format.setBackground(QColor(224, 224, 224));
    return format;
}

std::unique_ptr<VLLineLayout> VLLineLayout::make(const VLTextStorage &storage, const VLDisplayLineMap &map,
                                                 VLRange characters, VLUInteger contentsEnd,
                                                 const QFont &defaultFont, const VLLineLayoutGeometry &geometry,
                                                 const ControlCharacterWidth &controlCharacterWidth)
{
    auto line = std::unique_ptr<VLLineLayout>(new VLLineLayout);
    line->m_characters = characters;
    line->m_contentsEnd = contentsEnd;
    const QString &string = storage.string();
    const VLRange shown{characters.location, contentsEnd - characters.location};
    const auto [firstFold, lastFold] = map.foldedRangesIn(shown);
    VLUInteger position = shown.location;
    for (std::size_t fold = firstFold; fold < lastFold; ++fold) {
        const VLRange folded = map.foldedRanges()[fold];
        const VLUInteger begin = std::max(folded.location, shown.location);
        const VLUInteger end = std::min(folded.end(), shown.end());
        if (begin > position)
            line->appendText(string, {position, begin - position});
        const auto attachment = storage.attribute(VLAttachmentAttributeName, folded.location)
                                    .value<std::shared_ptr<VLLineFoldingTextAttachment>>();
        if (attachment && begin == folded.location)
            line->appendPlaceholder(attachment->text(), {begin, end - begin});
        position = end;
    }
    if (position < shown.end())
        line->appendText(string, {position, shown.end() - position});

    const VLTextAttributes base = storage.attributesAtIndex(characters.location);
    const QVariant baseFontValue = base.value(VLFontAttributeName);
    const QFont baseFont = baseFontValue.isValid() ? baseFontValue.value<QFont>() : defaultFont;
    QList<QTextLayout::FormatRange> formats;
    for (const Segment &segment : line->m_segments) {
        if (segment.placeholder) {
            formats.append({segment.position, segment.length, placeholderFormat()});
            continue;
        }
        storage.primitiveTextStorage().enumerateAttributes(
            {segment.location, segment.characterLength}, [&](const VLTextAttributes &attributes, VLRange run, bool &) {
                QTextCharFormat format;
                const QVariant font = attributes.value(VLFontAttributeName);
                if (font.isValid() && font.value<QFont>() != baseFont)
                    format.setFont(font.value<QFont>());
                const QVariant foreground = attributes.value(VLForegroundColorAttributeName);
                if (foreground.isValid())
                    format.setForeground(foreground.value<QColor>());
                const QVariant background = attributes.value(VLBackgroundColorAttributeName);
                if (background.isValid())
                    format.setBackground(background.value<QColor>());
                if (!format.isEmpty())
                    formats.append({segment.position + int(run.location - segment.location), int(run.length), format});
            });
    }

    if (controlCharacterWidth)
        line->giveRoomToControlCharacters(controlCharacterWidth, baseFont, formats);
    line->m_layout.setText(line->m_text);
    line->m_layout.setFont(baseFont);
    line->m_layout.setCacheEnabled(true);
    line->m_layout.setFormats(formats);
    line->layOut(base.value(VLParagraphStyleAttributeName).value<VLParagraphStyle>(), geometry);
    return line;
}

void VLLineLayout::appendText(const QString &string, VLRange range)
{
    // Inside a display line that joins folded lines, a terminator that is
    // not folded itself must not break the layout: it is left out.
    const char16_t *units = QStringView(string).utf16();
    VLUInteger begin = range.location;
    while (begin < range.end()) {
        VLUInteger end = begin;
        while (end < range.end() && !VLCharacterIsLineTerminator(units[end]))
            ++end;
        if (end > begin) {
            m_segments.push_back({int(m_text.size()), int(end - begin), begin, end - begin, false});
            m_text.append(QStringView(units + begin, end - begin));
        }
        begin = end;
        while (begin < range.end() && VLCharacterIsLineTerminator(units[begin]))
            ++begin;
    }
}

static bool isZeroAdvanceControlCharacter(char16_t unit)
{
    if (unit == u'\t' || VLCharacterIsLineTerminator(unit))
        return false;
    const QChar::Category category = QChar::category(char32_t(unit));
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

void VLLineLayout::giveRoomToControlCharacters(const ControlCharacterWidth &controlCharacterWidth, const QFont &font,
                                               QList<QTextLayout::FormatRange> &formats)
{
    // A space of the same length stands in for the character, so positions
    // and character indexes stay one to one; letter spacing widens it.
    const double spaceWidth = QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
    for (const Segment &segment : m_segments) {
        if (segment.placeholder)
            continue;
        for (int offset = 0; offset < segment.length; ++offset) {
            const int position = segment.position + offset;
            if (!isZeroAdvanceControlCharacter(m_text.at(position).unicode()))
                continue;
            const double width = controlCharacterWidth(segment.location + VLUInteger(offset));
            if (width < 0)
                continue;
            m_text[position] = QLatin1Char(' ');
            QTextCharFormat format;
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(width - spaceWidth);
            formats.append({position, 1, format});
        }
    }
}

void VLLineLayout::appendPlaceholder(const QString &label, VLRange folded)
{
    m_segments.push_back({int(m_text.size()), int(label.size()), folded.location, folded.length, true});
    m_text.append(label);
}

std::int32_t VLLineLayout::heightOfFragments(std::int64_t n, double fragmentHeight, const VLParagraphStyle &style)
{
    const double multiple = style.lineHeightMultiple() > 0 ? style.lineHeightMultiple() : 1;
    const double fragment = VLCeil(fragmentHeight * multiple + style.lineSpacing());
    return std::int32_t(VLCeil(style.paragraphSpacingBefore() + double(n) * fragment + style.paragraphSpacing()));
}

void VLLineLayout::layOut(const VLParagraphStyle &style, const VLLineLayoutGeometry &geometry)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (style.defaultTabInterval() > 0)
        option.setTabStopDistance(style.defaultTabInterval());
    if (!style.tabStops().empty()) {
        QList<QTextOption::Tab> tabs;
        for (double stop : style.tabStops())
            tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
        option.setTabs(tabs);
    }
    m_layout.setTextOption(option);

    const double multiple = style.lineHeightMultiple() > 0 ? style.lineHeightMultiple() : 1;
    double y = style.paragraphSpacingBefore();
    double widest = 0;
    m_fragmentTops = {0};
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(std::max(1.0, geometry.wrapWidth));
        const double natural = line.height();
        // A taller line keeps its text at the bottom of the fragment; the
        // line spacing follows below it.
        line.setPosition(QPointF(geometry.padding, y + natural * multiple - natural));
        y += VLCeil(natural * multiple + style.lineSpacing());
        m_fragmentTops.push_back(y);
        widest = std::max(widest, line.naturalTextWidth());
    }
    m_layout.endLayout();
    m_height = std::int32_t(VLCeil(y + style.paragraphSpacing()));
    m_fragmentTops.back() = m_height;
    m_usedWidth = widest + 2 * geometry.padding;
}

int VLLineLayout::positionForCharacterIndex(VLUInteger index) const
{
    for (const Segment &segment : m_segments) {
        if (index < segment.location)
            return segment.position;
        if (index < segment.location + segment.characterLength) {
            if (segment.placeholder)
                return index == segment.location ? segment.position : segment.position + segment.length;
            return segment.position + int(index - segment.location);
        }
    }
    return int(m_text.size());
}

VLUInteger VLLineLayout::characterIndexForPosition(int position) const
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

QTextLine VLLineLayout::textLineAtY(double y) const
{
    const auto after = std::upper_bound(m_fragmentTops.begin() + 1, m_fragmentTops.end(), y);
    const int index = std::clamp(int(after - m_fragmentTops.begin()) - 1, 0, m_layout.lineCount() - 1);
    return m_layout.lineAt(index);
}

std::pair<double, double> VLLineLayout::fragmentBand(const QTextLine &line) const
{
    const std::size_t index = std::size_t(line.lineNumber());
    return {m_fragmentTops[index], m_fragmentTops[index + 1] - m_fragmentTops[index]};
}
