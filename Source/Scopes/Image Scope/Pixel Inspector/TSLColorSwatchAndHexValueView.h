#pragma once

#include "TSLPixelInspectorTypes.h"

#include <QList>
#include <QString>
#include <QWidget>

class TSLColorSwatchView;
class TSLHexValueView;

// One image's card: its swatch across the full width above its hexadecimal
// value, indicator and note. Main thread.
class TSLColorSwatchAndHexValueView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SpacingBelowSwatch = 6;
    static constexpr int BottomPadding = 10;

    // The width is the layout's to give; the swatch takes the height.
    TSLColorSwatchAndHexValueView(double swatchWidth, double swatchHeight, QWidget *parent = nullptr);

    TSLColorSwatchView *swatchView() const { return m_swatchView; }
    TSLHexValueView *hexValueView() const { return m_hexValueView; }

    void setHexValue(const QString &text, TSLHexValueIndicator indicator, const QString &info,
                     const QList<qint64> &componentDifferences, bool clampedMismatch);
    void showHexInfoPopover();

private:
    TSLColorSwatchView *m_swatchView = nullptr;
    TSLHexValueView *m_hexValueView = nullptr;
};
