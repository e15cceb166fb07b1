/*
 * Derives the look of each kind of Markdown block from a few settings: the base font, the base
 * colour, the paragraph style and the indents. The block sets start from these and override what
 * differs, so a new base size also reaches headings and, unless their fonts were set explicitly,
 * code and quotes. The list sets share one paragraph style computed from the nesting level. The
 * results are attribute sets and paragraph values that the styling code applies to runs.
 */
#include "TSLMarkdownStyle.h"

#include "VLFontAdditions.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <memory>

TSLMarkdownStyle *TSLMarkdownStyle::sharedDefaultForControlSize(int controlSize)
{
    // The array owns the styles until the program ends, so callers must not delete the pointer
    // they get.
    static std::array<std::unique_ptr<TSLMarkdownStyle>, 4> styles = [] {
        std::array<std::unique_ptr<TSLMarkdownStyle>, 4> made;
        for (auto &style : made)
            style = std::make_unique<TSLMarkdownStyle>();
        return made;
    }();
    const bool known = controlSize >= 0 && controlSize < int(styles.size());
    return styles[known ? controlSize : 2].get();
}

QColor TSLMarkdownStyle::baseTextColor() const
{
    return m_baseTextColor.value_or(QGuiApplication::palette().color(QPalette::WindowText));
}

QFont TSLMarkdownStyle::baseFont() const
{
    if (m_baseFont)
        return *m_baseFont;
    QFont font = QGuiApplication::font();
    font.setPointSizeF(systemFontSize());
    return font;
}

QFont TSLMarkdownStyle::blockQuoteFont() const
{
    if (m_blockQuoteFont)
        return *m_blockQuoteFont;
    QFont font(QStringLiteral("serif"));
    font.setStyleHint(QFont::Serif);
    // The derived fonts read the base size in points, so a base font set by the caller has to be
    // sized in points: pointSizeF is −1 for one sized in pixels.
    font.setPointSizeF(baseFont().pointSizeF());
    return font;
}

QFont TSLMarkdownStyle::codeFont() const
{
    if (m_codeFont)
        return *m_codeFont;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(baseFont().pointSizeF());
    font.setWeight(QFont::DemiBold);
    return font;
}

TSLParagraphStyle TSLMarkdownStyle::paragraphStyle() const
{
    TSLParagraphStyle style;
    style.lineHeightMultiple = m_lineHeightMultiple;
    style.paragraphSpacingBefore = m_paragraphSpacing;
    style.paragraphSpacing = m_paragraphSpacing;
    return style;
}

static QColor markdownColorAtAlpha(QColor color, double alpha)
{
    // Replaces any transparency the colour had; the two are not multiplied.
    color.setAlphaF(float(alpha));
    return color;
}

VLTextAttributes TSLMarkdownStyle::baseAttributes() const
{
    if (m_baseAttributes)
        return *m_baseAttributes;
    return {
        {VLFontAttributeName, baseFont()},
        {VLForegroundColorAttributeName, baseTextColor()},
        {TSLParagraphStyleAttributeName, QVariant::fromValue(paragraphStyle())},
    };
}

VLTextAttributes TSLMarkdownStyle::headerAttributesForLevel(std::int64_t) const
{
    // Starts from the application's font and takes just the size from the base font, so the family
    // of a base font that was set does not carry over. The set holds no colour.
    QFont font = QGuiApplication::font();
    font.setPointSizeF(baseFont().pointSizeF());
    font = monospacedNumbersFont(font);
    font.setWeight(QFont::DemiBold);
    TSLParagraphStyle paragraph = paragraphStyle();
    paragraph.paragraphSpacingBefore = 0;
    return {
        {VLFontAttributeName, font},
        {TSLParagraphStyleAttributeName, QVariant::fromValue(paragraph)},
    };
}

VLTextAttributes TSLMarkdownStyle::codeBlockAttributes() const
{
    const QFont font = codeFont();
    const double advancement = QFontMetricsF(font).maxWidth();
    TSLParagraphStyle paragraph = paragraphStyle();
    // Each line of code becomes a paragraph of its own in the document, so the usual spacing would
    // open gaps between the lines.
    paragraph.paragraphSpacingBefore = 0;
    paragraph.paragraphSpacing = 0;
    paragraph.lineHeightMultiple = 1.2;
    // Stops lie two widths apart: with a width of 8 they are at 16, 32 and on to 128.
    for (int stop = 1; stop <= 8; ++stop)
        paragraph.tabStops.push_back(stop * 2 * advancement);
    return {
        {VLFontAttributeName, font},
        {VLForegroundColorAttributeName, markdownColorAtAlpha(baseTextColor(), 0.75)},
        {TSLParagraphStyleAttributeName, QVariant::fromValue(paragraph)},
    };
}

VLTextAttributes TSLMarkdownStyle::blockQuoteAttributes() const
{
    TSLParagraphStyle paragraph = paragraphStyle();
    paragraph.firstLineHeadIndent = m_levelIndent;
    paragraph.headIndent = m_levelIndent;
    // Negative means measured inwards from the right edge; the document's block format turns −18
    // into a right margin of 18.
    paragraph.tailIndent = -m_levelIndent;
    paragraph.paragraphSpacingBefore = 0;
    return {
        {VLFontAttributeName, blockQuoteFont()},
        {VLForegroundColorAttributeName, markdownColorAtAlpha(baseTextColor(), 0.9)},
        {TSLParagraphStyleAttributeName, QVariant::fromValue(paragraph)},
    };
}

TSLParagraphStyle TSLMarkdownStyle::listParagraphStyleForLevel(std::int64_t level) const
{
    // Levels count from 1. With the default values level 1 puts the marker at 6 and the text at
    // 24, level 2 puts them at 24 and 42.
    const double markerIndent = m_listIndent + double(level - 1) * m_levelIndent;
    TSLParagraphStyle paragraph = paragraphStyle();
    paragraph.firstLineHeadIndent = markerIndent;
    paragraph.headIndent = markerIndent + m_tabOffset;
    // The stop equals the head indent, so the tab after a marker lands where wrapped lines begin.
    paragraph.tabStops = {markerIndent + m_tabOffset};
    paragraph.paragraphSpacingBefore = 0;
    paragraph.paragraphSpacing = 0;
    paragraph.lineHeightMultiple = 1.3;
    return paragraph;
}

VLTextAttributes TSLMarkdownStyle::listAttributesForLevel(std::int64_t level) const
{
    return {{TSLParagraphStyleAttributeName, QVariant::fromValue(listParagraphStyleForLevel(level))}};
}

VLTextAttributes TSLMarkdownStyle::listItemAttributesForLevel(std::int64_t level) const
{
    VLTextAttributes attributes = listAttributesForLevel(level);
    attributes.insert(VLFontAttributeName, baseFont());
    attributes.insert(VLForegroundColorAttributeName, baseTextColor());
    return attributes;
}

VLTextAttributes TSLMarkdownStyle::listNonItemAttributesForLevel(std::int64_t level) const
{
    TSLParagraphStyle paragraph = listParagraphStyleForLevel(level);
    // With no marker to hang out, the first line starts at the text: 24 instead of 6 at level 1.
    paragraph.firstLineHeadIndent = paragraph.headIndent;
    return {
        {VLFontAttributeName, baseFont()},
        {VLForegroundColorAttributeName, baseTextColor()},
        {TSLParagraphStyleAttributeName, QVariant::fromValue(paragraph)},
    };
}
