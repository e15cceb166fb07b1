/*
 * Builds explanation text that is small, dimmed and wrapped; the inset is a margin of the
 * surrounding layout, so wrapped lines share it.
 */
#include "InsetExplanationLabel.h"

#include <QHBoxLayout>
#include <QLabel>

QLabel *makeSecondaryCalloutLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Keeps markup characters in the text literal.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont callout = label->font();
    // A 13-point font becomes 12; the floor of 1 keeps the size positive, as Qt requires.
    callout.setPointSizeF(std::max(1.0, callout.pointSizeF() - 1));
    label->setFont(callout);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

InsetExplanationLabel::InsetExplanationLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(makeSecondaryCalloutLabel(text, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(Indent, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_text, 1);
}
