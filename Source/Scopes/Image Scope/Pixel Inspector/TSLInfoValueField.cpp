/*
 * Keeps the rich text it is given and renders a copy as HTML, with the size of each run lowered by
 * one shared reduction. Setting the text, switching shrinking on and resizing lead to a fit, which
 * measures trial sizes in a separate document and stores the resulting reduction. The kept text
 * stays at full size, so repeated fits do not add up.
 */
#include "TSLInfoValueField.h"

#include "TSLDifferenceTextAttributes.h"
#include "TSLFittingPointSize.h"

#include <QTextDocument>

#include <algorithm>

TSLInfoValueField::TSLInfoValueField(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
}

void TSLInfoValueField::setAttributedStringValue(const TSLRichText &text)
{
    m_value = text;
    // Keeps the label's vertical alignment, which setAlignment would otherwise replace.
    if (text.alignment)
        setAlignment(*text.alignment | (alignment() & Qt::AlignVertical_Mask));
    setText(htmlWithReduction(m_pointSizeReduction));
    shrinkToFit();
}

QString TSLInfoValueField::htmlWithReduction(double points) const
{
    TSLRichText shown = m_value;
    for (TSLRichText::Run &run : shown.runs)
        run.font.setPointSizeF(run.font.pointSizeF() - points);
    return TSLRichTextToHTML(shown);
}

void TSLInfoValueField::setPointSizeReduction(double points)
{
    if (points == m_pointSizeReduction)
        return;
    m_pointSizeReduction = points;
    setText(htmlWithReduction(points));
}

void TSLInfoValueField::setShrinksToFit(bool shrinks)
{
    m_shrinksToFit = shrinks;
    shrinkToFit();
}

void TSLInfoValueField::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    shrinkToFit();
}

void TSLInfoValueField::shrinkToFit()
{
    const double width = contentsRect().width();
    if (!m_shrinksToFit || width <= 0 || m_value.runs.isEmpty())
        return;
    double largest = 0;
    for (const TSLRichText::Run &run : m_value.runs)
        largest = std::max(largest, run.font.pointSizeF());
    QTextDocument measure;
    measure.setDocumentMargin(0);
    measure.setDefaultFont(font());
    const double size = TSLLargestFittingPointSize(largest, [&](double size) {
        measure.setHtml(htmlWithReduction(largest - size));
        return measure.idealWidth() <= width;
    });
    // With a largest run of 11 points that fits at 9, the other runs also lose 2 points.
    setPointSizeReduction(largest - size);
}
