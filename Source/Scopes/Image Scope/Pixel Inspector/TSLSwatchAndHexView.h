#pragma once

#include "TSLCollapsibleHeaderView.h"
#include "TSLPixelInspectorTypes.h"

#include <QList>

class TSLColorSwatchView;
class TSLHexValueView;

// The inspector's swatch section: swatches A and B side by side as the
// header, their hexadecimal values beneath them as the content, which folds.
// Main thread.
class TSLSwatchAndHexView : public TSLCollapsibleHeaderView
{
    Q_OBJECT

public:
    explicit TSLSwatchAndHexView(double swatchHeight, QWidget *parent = nullptr);

    TSLColorSwatchView *swatchViewA() const { return m_swatchViewA; }
    TSLColorSwatchView *swatchViewB() const { return m_swatchViewB; }
    TSLHexValueView *hexValueViewA() const { return m_hexValueViewA; }
    TSLHexValueView *hexValueViewB() const { return m_hexValueViewB; }

    void setHexValueA(const QString &text, TSLHexValueIndicator indicator, const QString &info,
                      const QList<qint64> &componentDifferences, bool clampedMismatch);
    void setHexValueB(const QString &text, TSLHexValueIndicator indicator, const QString &info,
                      const QList<qint64> &componentDifferences, bool clampedMismatch);

private:
    TSLColorSwatchView *m_swatchViewA = nullptr;
    TSLColorSwatchView *m_swatchViewB = nullptr;
    TSLHexValueView *m_hexValueViewA = nullptr;
    TSLHexValueView *m_hexValueViewB = nullptr;
};
