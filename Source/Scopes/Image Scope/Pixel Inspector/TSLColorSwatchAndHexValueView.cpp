/*
 * Stacks a colour swatch over its hexadecimal value in one column and passes hex updates and
 * popover requests to the value view. No method here forwards a colour: it is set on the swatch
 * itself, through swatchView().
 */
#include "TSLColorSwatchAndHexValueView.h"

#include "TSLColorSwatchView.h"
#include "TSLHexValueView.h"

#include <QVBoxLayout>

#include <cmath>

TSLColorSwatchAndHexValueView::TSLColorSwatchAndHexValueView(double, double swatchHeight, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, BottomPadding);
    layout->setSpacing(SpacingBelowSwatch);
    // Both children are made without a parent; adding them to the layout gives them to this
    // widget, which then deletes them.
    m_swatchView = new TSLColorSwatchView;
    // Only the height is fixed, rounded to whole pixels (47.5 becomes 48).
    m_swatchView->setFixedHeight(int(std::lround(swatchHeight)));
    m_hexValueView = new TSLHexValueView;
    layout->addWidget(m_swatchView);
    layout->addWidget(m_hexValueView, 0, Qt::AlignHCenter);
}

void TSLColorSwatchAndHexValueView::setHexValue(const QString &text, TSLHexValueIndicator indicator,
                                                const QString &info, const QList<qint64> &componentDifferences,
                                                bool clampedMismatch)
{
    m_hexValueView->setHexValue(text, indicator, info, componentDifferences, clampedMismatch);
}

void TSLColorSwatchAndHexValueView::showHexInfoPopover()
{
    m_hexValueView->showHexInfoPopover();
}
