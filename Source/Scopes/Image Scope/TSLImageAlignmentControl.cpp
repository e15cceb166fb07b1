/*
 * Offers nine alignments as a three by three grid of toggles with the name of the selected one
 * below. Each button carries its alignment as a property, and setSelectedAlignment is the one
 * place that turns the matching button on. A click goes through it and then emits activated,
 * whereas a selection set by code emits nothing.
 */
#include "TSLImageAlignmentControl.h"

#include "TSLAlignmentButton.h"
#include "TSLImageCellAdditions.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char *const kAlignmentProperty = "alignment";

QString rgba(QColor color, double alpha)
{
    // The colour's own alpha is ignored: white with alpha 0.5 gives rgba(255, 255, 255, 0.5).
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

quint64 alignmentOf(const TSLAlignmentButton *button)
{
    return button->property(kAlignmentProperty).toULongLong();
}

} // namespace

TSLImageAlignmentControl::TSLImageAlignmentControl(QWidget *parent)
    : QWidget(parent)
    , m_box(new QFrame)
    , m_label(new QLabel(QStringLiteral("Top Left")))
{
    auto *grid = new QGridLayout(m_box);
    grid->setVerticalSpacing(13);
    grid->setHorizontalSpacing(8);
    grid->setContentsMargins(6, 8, 6, 8); // the box 12 points wider and 16 taller than the grid
    m_box->setObjectName(QStringLiteral("alignmentBox"));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            auto *button = new TSLAlignmentButton;
            const quint64 alignment = TSLImageAlignmentForGridCell(row, column);
            button->setProperty(kAlignmentProperty, alignment);
            button->setToolTip(TSLDisplayNameForImageAlignment(alignment));
            // Connected to clicked rather than toggled, because setChecked also emits toggled and
            // would lead back here.
            connect(button, &TSLAlignmentButton::clicked, this, [this, button] { buttonClicked(button); });
            grid->addWidget(button, row, column);
            m_buttons.append(button);
        }
    QFont small = m_label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_label->setFont(small);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(m_box, 0, Qt::AlignLeft);
    stack->addWidget(m_label);
    restyle();
}

void TSLImageAlignmentControl::setSelectedAlignment(quint64 alignment)
{
    m_selectedAlignment = alignment;
    updateLabel();
    // The buttons form no exclusive group, so this loop keeps at most one on. It also turns a
    // checked button back on after a click has toggled it off.
    for (TSLAlignmentButton *button : m_buttons)
        button->setChecked(alignmentOf(button) == alignment);
}

void TSLImageAlignmentControl::clearSelection()
{
    // Clears the look only; m_selectedAlignment keeps its value.
    for (TSLAlignmentButton *button : m_buttons)
        button->setChecked(false);
    m_label->clear();
}

void TSLImageAlignmentControl::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    // Each button has its own enabled flag set, and restyle follows because it reads the new
    // state.
    for (TSLAlignmentButton *button : m_buttons)
        button->setEnabled(enabled);
    restyle();
}

QString TSLImageAlignmentControl::labelText() const
{
    return m_label->text();
}

void TSLImageAlignmentControl::buttonClicked(TSLAlignmentButton *button)
{
    if (!isEnabled())
        return;
    setSelectedAlignment(alignmentOf(button));
    emit activated();
}

void TSLImageAlignmentControl::updateLabel()
{
    m_label->setText(TSLDisplayNameForImageAlignment(m_selectedAlignment));
}

void TSLImageAlignmentControl::restyle()
{
    const bool enabled = isEnabled();
    const QColor text = palette().color(QPalette::WindowText);
    const QColor base = palette().color(QPalette::Base);
    m_box->setStyleSheet(QStringLiteral("#alignmentBox { border-radius: 6px; border: 0.5px solid %1; background: %2; }")
                             .arg(rgba(text, enabled ? 0.33 : 0.15), rgba(base, enabled ? 0.5 : 0.25)));
    QPalette labelPalette = m_label->palette();
    QColor labelColor = text;
    labelColor.setAlphaF(enabled ? 0.55f : 0.3f);
    labelPalette.setColor(QPalette::WindowText, labelColor);
    m_label->setPalette(labelPalette);
    // The effect is made once and reused; the widget owns it.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    // This applies to the whole control on top of the colours' alphas, so the disabled label ends
    // at about 0.3 x 0.66 = 0.2.
    effect->setOpacity(enabled ? 1.0 : 0.66);
}
