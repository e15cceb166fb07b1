/*
 * Pads a label's text with spaces up to a set character count and, while that count is positive,
 * sizes the label by the count instead of the text. Changes of text, count, font or alignment lead
 * to one refresh, which compares the raw text's length with the count and picks the padded or the
 * plain form. The refresh also keeps the overflow flag that painting reads.
 */
#include "TSLMonospaceFixedCharacterLabel.h"

#include "TSThemeColors.h"
#include "VLFontAdditions.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtDebug>

#include <cmath>

TSLMonospaceFixedCharacterLabel::TSLMonospaceFixedCharacterLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setWordWrap(false);
    QFont font = QLabel::font();
    font.setPointSizeF(11);
    font.setWeight(QFont::Normal);
    setFont(monospacedNumbersFont(font));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    updateDisplayedString();
}

void TSLMonospaceFixedCharacterLabel::setStringValue(const QString &text)
{
    m_rawStringValue = text.isNull() ? QString() : text;
    updateDisplayedString();
}

void TSLMonospaceFixedCharacterLabel::setFixedCharacterCount(qint64 count)
{
    if (count == m_fixedCharacterCount)
        return;
    m_fixedCharacterCount = count;
    updateDisplayedString();
    updateGeometry();
}

void TSLMonospaceFixedCharacterLabel::setLabelFont(const QFont &font)
{
    setFont(font);
    updateGeometry();
    updateDisplayedString();
}

void TSLMonospaceFixedCharacterLabel::setLabelAlignment(Qt::Alignment alignment)
{
    setAlignment(alignment);
    updateDisplayedString();
}

QSize TSLMonospaceFixedCharacterLabel::sizeHint() const
{
    if (m_fixedCharacterCount <= 0)
        return QLabel::sizeHint();
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    // A count of 4 asks for the advance of "0000" whatever the text is, so the hint changes with
    // the count, font and margins only.
    return QSize(int(std::ceil(metrics.horizontalAdvance(QString(int(m_fixedCharacterCount), u'0')))),
                 int(std::ceil(metrics.height())))
        + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TSLMonospaceFixedCharacterLabel::minimumSizeHint() const
{
    return m_fixedCharacterCount > 0 ? sizeHint() : QLabel::minimumSizeHint();
}

void TSLMonospaceFixedCharacterLabel::paintEvent(QPaintEvent *event)
{
    if (m_showsOverflowBackground) {
        QPainter painter(this);
        QColor red = systemColor(TSSystemColor::Red);
        red.setAlphaF(0.12f);
        // Filled before the base class paints, so the text lies on top of the tint.
        painter.fillRect(rect(), red);
    }
    QLabel::paintEvent(event);
}

bool TSLMonospaceFixedCharacterLabel::shouldPrefixPadding()
{
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal == Qt::AlignRight)
        return true;
    // Centred or justified text warns once per label, then is padded after the text.
    if (horizontal != Qt::AlignLeft && !m_didWarnAlignment) {
        m_didWarnAlignment = true;
        qWarning().noquote() << UnsupportedAlignmentWarning.arg(long(horizontal));
    }
    return false;
}

void TSLMonospaceFixedCharacterLabel::updateDisplayedString()
{
    const QString raw = m_rawStringValue;
    const qint64 count = m_fixedCharacterCount;
    const bool overflow = count >= 1 && raw.size() > count;
    // With "1234", a count going from 3 to 4 leaves the shown text the same, yet the tint must go,
    // hence the explicit repaint.
    if (overflow != m_showsOverflowBackground) {
        m_showsOverflowBackground = overflow;
        update();
    }
    if (count < 1 || overflow) {
        setText(raw);
        return;
    }
    // The difference is 0 or more here: "42" with a count of 5 gets three spaces.
    const QString padding(int(count - raw.size()), u' ');
    setText(shouldPrefixPadding() ? padding + raw : raw + padding);
}
