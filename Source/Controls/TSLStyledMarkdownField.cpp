/*
 * Renders Markdown into the text edit's own document and reports sizes that fit the text. The
 * setters store their value and call updateAttributedString, which picks the style, fills the
 * document again and tells the layout that the size may have changed. The size methods measure a
 * clone, because setting a text width on the shown document would lay out the visible text anew.
 */
#include "TSLStyledMarkdownField.h"

#include "TSLMarkdownStyling.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QResizeEvent>
#include <QTextDocument>

#include <cmath>

TSLStyledMarkdownField::TSLStyledMarkdownField(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without scroll bars the text is fully visible only when the layout grants the height that
    // heightForWidth reports.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TSLStyledMarkdownField::setStringValue(const QString &markdown)
{
    m_originalStringValue = markdown;
    updateAttributedString();
}

QColor TSLStyledMarkdownField::textColor() const
{
    return m_textColor.value_or(palette().color(QPalette::WindowText));
}

void TSLStyledMarkdownField::setTextColor(const QColor &color)
{
    m_textColor = color;
    updateAttributedString();
}

void TSLStyledMarkdownField::setMarkdownStyle(std::shared_ptr<TSLMarkdownStyle> style)
{
    m_markdownStyle = std::move(style);
    updateAttributedString();
}

void TSLStyledMarkdownField::setControlSize(int controlSize)
{
    m_controlSize = controlSize;
    updateAttributedString();
}

TSLMarkdownStyle *TSLStyledMarkdownField::defaultStyle() const
{
    TSLMarkdownStyle *style = TSLMarkdownStyle::sharedDefaultForControlSize(m_controlSize);
    // The style is shared by control size, so another field may have left its own font and colour
    // in it; both have to be set before each rendering.
    style->setBaseFont(font());
    style->setBaseTextColor(textColor());
    return style;
}

void TSLStyledMarkdownField::updateAttributedString()
{
    // Setting the document's font below is itself a font change.
    if (m_rendering)
        return;
    m_rendering = true;
    // A style given to the field is used as it stands, without the field's font and colour.
    const TSLMarkdownStyle &style = m_markdownStyle ? *m_markdownStyle : *defaultStyle();
    document()->setDefaultFont(style.baseFont());
    if (const std::optional<VLMutableAttributedString> styled
        = attributedStringWithMarkdownString(m_originalStringValue, style))
        setTextDocumentToAttributedString(*document(), *styled);
    else
        document()->clear();
    m_rendering = false;
    updateGeometry();
}

int TSLStyledMarkdownField::heightForWidth(int width) const
{
    const std::unique_ptr<QTextDocument> measured(document()->clone());
    measured->setTextWidth(width);
    return int(std::ceil(measured->size().height()));
}

QSize TSLStyledMarkdownField::sizeHint() const
{
    const std::unique_ptr<QTextDocument> measured(document()->clone());
    // Rounding up keeps the longest line from wrapping: an ideal width of 120.4 becomes 121. Empty
    // text still gets a width of 1.
    const int width = std::max(1, int(std::ceil(measured->idealWidth())));
    measured->setTextWidth(width);
    return {width, int(std::ceil(measured->size().height()))};
}

QSize TSLStyledMarkdownField::minimumSizeHint() const
{
    // The width of 0 lets a layout make the field as narrow as it likes, while the height follows
    // the present width.
    return {0, heightForWidth(std::max(1, width()))};
}

// The minimum height is the text's height at the width the field has: a new
// width changes it, and a layout would otherwise keep the one measured at
// the width before (a field not yet laid out is narrow, its text tall).
void TSLStyledMarkdownField::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // The text's height depends on the width alone, so a change of height needs no new layout
    // pass.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

void TSLStyledMarkdownField::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    // Without a colour of its own the field follows the appearance's text colour.
    if (event->type() == QEvent::FontChange || (event->type() == QEvent::PaletteChange && !m_textColor))
        updateAttributedString();
}
