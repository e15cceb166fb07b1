#pragma once

#include "TSLParagraphStyle.h"

#include "VLTextAttributes.h"

#include <QColor>
#include <QFont>

#include <cstdint>
#include <optional>

// The fonts, colours and spacings Markdown is styled with, and the attribute
// sets of each kind of block. Unset fonts and colours fall back to the
// interface's at every read (nothing is kept), so a style follows font and
// appearance changes. The four shared styles, one per control size, are
// mutable on purpose: a field sets its font and colour on the one of its
// size just before it styles. Main thread only.
class TSLMarkdownStyle
{
public:
    // Control sizes 0 (regular), 1 (small), 2 (mini) and 3 (large); any
    // other value answers the mini one. Made once, on first use.
    static TSLMarkdownStyle *sharedDefaultForControlSize(int controlSize);

    QColor baseTextColor() const;
    void setBaseTextColor(const std::optional<QColor> &color) { m_baseTextColor = color; }
    QFont baseFont() const;
    void setBaseFont(const std::optional<QFont> &font) { m_baseFont = font; }
    QFont blockQuoteFont() const;
    void setBlockQuoteFont(const std::optional<QFont> &font) { m_blockQuoteFont = font; }
    QFont codeFont() const;
    void setCodeFont(const std::optional<QFont> &font) { m_codeFont = font; }

    double paragraphSpacing() const { return m_paragraphSpacing; }
    void setParagraphSpacing(double value) { m_paragraphSpacing = value; }
    double lineHeightMultiple() const { return m_lineHeightMultiple; }
    void setLineHeightMultiple(double value) { m_lineHeightMultiple = value; }
    double listIndent() const { return m_listIndent; }
    void setListIndent(double value) { m_listIndent = value; }
    double levelIndent() const { return m_levelIndent; }
    void setLevelIndent(double value) { m_levelIndent = value; }
    double tabOffset() const { return m_tabOffset; }
    void setTabOffset(double value) { m_tabOffset = value; }

    // Once set, replaces the set made of the base font, colour and paragraph style.
    VLTextAttributes baseAttributes() const;
    void setBaseAttributes(const std::optional<VLTextAttributes> &attributes) { m_baseAttributes = attributes; }

    TSLParagraphStyle paragraphStyle() const;
    // Every heading level looks the same; the level is accepted for callers
    // that have one.
    VLTextAttributes headerAttributesForLevel(std::int64_t level) const;
    VLTextAttributes codeBlockAttributes() const;
    VLTextAttributes blockQuoteAttributes() const;
    // Level n puts the marker listIndent + (n − 1) × levelIndent in and the
    // item's text tabOffset further.
    VLTextAttributes listAttributesForLevel(std::int64_t level) const;
    VLTextAttributes listItemAttributesForLevel(std::int64_t level) const;
    // A further paragraph of an item: no marker, aligned with the item's text.
    VLTextAttributes listNonItemAttributesForLevel(std::int64_t level) const;

private:
    TSLParagraphStyle listParagraphStyleForLevel(std::int64_t level) const;

    std::optional<VLTextAttributes> m_baseAttributes;
    std::optional<QColor> m_baseTextColor;
    std::optional<QFont> m_baseFont;
    std::optional<QFont> m_blockQuoteFont;
    std::optional<QFont> m_codeFont;
    double m_paragraphSpacing = 12;
    // The single-precision 1.1 (1.100000023841858) the styles were tuned with.
    double m_lineHeightMultiple = 1.1f;
    double m_listIndent = 6;
    double m_levelIndent = 18;
    double m_tabOffset = 18;
};
