/*
 * Builds a title from runs of text and measures it run by run, each in the font that
 * fontForStyle() derives from the caller's base font, so a width agrees with text drawn in those
 * same fonts.
 */
#include "TSLPathTitle.h"

#include "TSSymbolConfiguration.h"

#include <QFontMetrics>

TSLPathTitle::TSLPathTitle(const QString &plain)
{
    append(plain);
}

TSLPathTitle &TSLPathTitle::append(const QString &text, Style style)
{
    // Empty text adds no run, so a title without runs is a title without text.
    if (!text.isEmpty())
        m_runs.append({text, style});
    return *this;
}

QString TSLPathTitle::string() const
{
    QString whole;
    for (const Run &run : m_runs)
        whole += run.text;
    return whole;
}

QFont TSLPathTitle::fontForStyle(Style style, const QFont &base)
{
    if (style == Style::Plain)
        return base;
    QFont small = base;
    small.setPointSizeF(smallSystemFontSize());
    if (style == Style::Reference) {
        small.setWeight(QFont::Bold);
        return small;
    }
    return condensedMonospacedNumbersFont(small);
}

QColor TSLPathTitle::colorForStyle(Style style, const QColor &base)
{
    return style == Style::Note ? secondaryLabelColor() : base;
}

int TSLPathTitle::width(const QFont &base) const
{
    int total = 0;
    for (const Run &run : m_runs)
        total += QFontMetrics(fontForStyle(run.style, base)).horizontalAdvance(run.text);
    return total;
}
