#pragma once

#include "TSLStyledMarkdownField.h"

#include <QColor>
#include <QFont>

// Read-only, selectable Markdown of a summary or an answer, sized to its
// text: every non-empty source line is a paragraph of its own, at a line
// height of 1.2. Each field styles with its own copy of the shared regular
// style, so its font and colour reach no other field. The text comes from
// the model and from commit messages of any author: a click opens only web
// links (http and https) in the desktop's browser, the target shows on
// hover, and nothing the Markdown names (images) is ever loaded.
class MarkdownField : public TSLStyledMarkdownField
{
    Q_OBJECT

public:
    static constexpr double lineHeightMultiple = 1.2;

    MarkdownField(const QString &markdown, const QFont &font, const QColor &textColor, QWidget *parent = nullptr);

    // The source split at every line break, empty pieces dropped (a piece of
    // spaces stays), joined by blank lines.
    static QString normalizedMarkdown(const QString &markdown);

    // Nothing: images and other resources the Markdown names stay unloaded.
    QVariant loadResource(int type, const QUrl &name) override;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
