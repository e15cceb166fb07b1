#pragma once

#include "TSLMarkdownStyle.h"

#include <QTextEdit>

#include <memory>
#include <optional>

// A read-only text field that shows its string value, Markdown, as styled
// text (commit messages, summaries). It renders again whenever its string,
// font, text colour or style changes; without a style of its own it takes
// the shared style of its control size, set to its font and colour. The text
// can be selected, not edited. Main thread.
class TSLStyledMarkdownField : public QTextEdit
{
    Q_OBJECT

public:
    explicit TSLStyledMarkdownField(QWidget *parent = nullptr);

    // The Markdown source last given to the field.
    QString originalStringValue() const { return m_originalStringValue; }
    QString stringValue() const { return m_originalStringValue; }
    void setStringValue(const QString &markdown);

    // Invalid until set: the interface's label colour is used then.
    QColor textColor() const;
    void setTextColor(const QColor &color);

    const std::shared_ptr<TSLMarkdownStyle> &markdownStyle() const { return m_markdownStyle; }
    void setMarkdownStyle(std::shared_ptr<TSLMarkdownStyle> style);

    // 0 regular, 1 small, 2 mini, 3 large.
    int controlSize() const { return m_controlSize; }
    void setControlSize(int controlSize);

    // The shared style of the control size, set to the field's font and colour.
    TSLMarkdownStyle *defaultStyle() const;
    void updateAttributedString();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_originalStringValue;
    std::optional<QColor> m_textColor;
    std::shared_ptr<TSLMarkdownStyle> m_markdownStyle;
    int m_controlSize = 0;
    bool m_rendering = false;
};
