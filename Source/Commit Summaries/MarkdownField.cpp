/*
 * Builds a read-only Markdown view whose links react to hover and click. The constructor gives the
 * field a private style copy and then hands it the text, split into paragraphs. From then on only
 * the mouse handlers act: both look up the link under the pointer with anchorAt, one to show its
 * target, the other to open it.
 */
#include "MarkdownField.h"

#include "TSLMarkdownStyle.h"
#include "TSLWebPreviewWindowController.h"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolTip>

MarkdownField::MarkdownField(const QString &markdown, const QFont &font, const QColor &textColor, QWidget *parent)
    : TSLStyledMarkdownField(parent)
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    // Selectable by mouse only: no caret blinks in a text nobody edits.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    viewport()->setMouseTracking(true);
    // The style comes first: without one the field would set the shared one.
    auto style = std::make_shared<TSLMarkdownStyle>(*TSLMarkdownStyle::sharedDefaultForControlSize(0));
    style->setBaseFont(font);
    style->setBaseTextColor(textColor);
    style->setLineHeightMultiple(lineHeightMultiple);
    setMarkdownStyle(std::move(style));
    setFont(font);
    setTextColor(textColor);
    // The text goes in last, when style, font and colour are all in place.
    setStringValue(normalizedMarkdown(markdown));
}

QString MarkdownField::normalizedMarkdown(const QString &markdown)
{
    // Line feed, carriage return, and the other characters that break a line.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
    // Skipping empty parts also takes care of paired breaks: "a\r\nb" splits into "a", "" and "b",
    // and comes out as "a\n\nb".
    return markdown.split(lineBreaks, Qt::SkipEmptyParts).join(QStringLiteral("\n\n"));
}

QVariant MarkdownField::loadResource(int, const QUrl &)
{
    return {};
}

void MarkdownField::mouseMoveEvent(QMouseEvent *event)
{
    // The base class goes first, so that the cursor chosen below is the one that stays.
    TSLStyledMarkdownField::mouseMoveEvent(event);
    const QString target = anchorAt(event->position().toPoint());
    viewport()->setCursor(target.isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    if (target.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), target, viewport());
}

void MarkdownField::mouseReleaseEvent(QMouseEvent *event)
{
    TSLStyledMarkdownField::mouseReleaseEvent(event);
    // A drag that ends on a link leaves a selection and must not open the link.
    if (event->button() != Qt::LeftButton || textCursor().hasSelection())
        return;
    const QString target = anchorAt(event->position().toPoint());
    // Strict parsing turns a malformed target into an invalid URL instead of repairing it.
    if (!target.isEmpty())
        TSLWebPreviewWindowController::showPreviewForURL(QUrl(target, QUrl::StrictMode));
}
