#include "TSLDifferenceTextAttributes.h"

#include "TSLPixelInspectorValueFormatter.h"

#include <QFontDatabase>

TSLRichText::Run TSLDifferenceTextAttributes(qint64 kind, const QFont &baseFont, const QFont &boldFont, int start,
                                             int length)
{
    const QColor color = kind == TSLComponentDifferenceNone ? TSLPixelInspectorValueFormatter::labelColor()
                                                            : TSLPixelInspectorValueFormatter::differenceColor();
    return TSLRichText::Run{start, length, kind == TSLComponentDifferenceSmall ? boldFont : baseFont, color};
}

QFont TSLMonospacedValueFont(double pointSize, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// Runs in the text colour name none: the label draws them in its palette's,
// so they follow a change of appearance after the text was set. A line
// break stays one (HTML would read it as a space).
QString TSLRichTextToHTML(const TSLRichText &text)
{
    const QColor labelColor = TSLPixelInspectorValueFormatter::labelColor();
    QString html;
    for (const TSLRichText::Run &run : text.runs) {
        const QString part
            = text.string.mid(run.start, run.length).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
        const QString color
            = run.color == labelColor ? QString() : QStringLiteral("; color:") + run.color.name(QColor::HexArgb);
        html += QStringLiteral("<span style=\"font-family:'%1'; font-size:%2pt; font-weight:%3%4\">%5</span>")
                    .arg(run.font.family().toHtmlEscaped())
                    .arg(run.font.pointSizeF())
                    .arg(int(run.font.weight()))
                    .arg(color, part);
    }
    return html;
}
