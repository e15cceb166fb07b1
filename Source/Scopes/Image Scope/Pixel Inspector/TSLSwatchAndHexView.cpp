/*
 * Builds a section of two columns, A first and B second, and passes each hexadecimal value on to
 * its own column. The header row and the content row come from the same helper, so both split
 * their width alike.
 */
#include "TSLSwatchAndHexView.h"

#include "TSLColorSwatchView.h"
#include "TSLHexValueView.h"

#include <QHBoxLayout>

// Two views side by side, equally wide, 8 apart.
static QWidget *tslSideBySide(QWidget *a, QWidget *b)
{
    // The row starts without a parent. Adding a and b to its layout makes it their parent, so
    // whoever takes the row takes both.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Equal stretch shares what the gap leaves: a row 208 wide gives each view 100, if their size
    // limits allow it.
    layout->addWidget(a, 1);
    layout->addWidget(b, 1);
    return row;
}

TSLSwatchAndHexView::TSLSwatchAndHexView(double swatchHeight, QWidget *parent)
    : TSLCollapsibleHeaderView(parent)
{
    m_swatchViewA = new TSLColorSwatchView;
    m_swatchViewB = new TSLColorSwatchView;
    // The cast drops the fraction, so 24.9 gives a height of 24.
    for (TSLColorSwatchView *swatch : {m_swatchViewA, m_swatchViewB})
        swatch->setFixedHeight(int(swatchHeight));
    m_hexValueViewA = new TSLHexValueView;
    m_hexValueViewB = new TSLHexValueView;
    setContentLeadingInset(0);
    setHeaderVerticalTopPadding(0);
    configureWithHeaderView(tslSideBySide(m_swatchViewA, m_swatchViewB),
                            tslSideBySide(m_hexValueViewA, m_hexValueViewB));
}

void TSLSwatchAndHexView::setHexValueA(const QString &text, TSLHexValueIndicator indicator, const QString &info,
                                       const QList<qint64> &componentDifferences, bool clampedMismatch)
{
    m_hexValueViewA->setHexValue(text, indicator, info, componentDifferences, clampedMismatch);
}

void TSLSwatchAndHexView::setHexValueB(const QString &text, TSLHexValueIndicator indicator, const QString &info,
                                       const QList<qint64> &componentDifferences, bool clampedMismatch)
{
    m_hexValueViewB->setHexValue(text, indicator, info, componentDifferences, clampedMismatch);
}
