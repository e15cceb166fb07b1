// The pixel inspector's views in fixed states, one labelled row each:
// swatches (opaque, half transparent, none), hexadecimal values with
// highlighted digit pairs and the clamped indicator, the folding swatch
// section, the tinted dual bars of an RGB
// pixel with a reference line, and the gradient bars of hue and saturation
// with A's and B's markers (values in linear light, as the bars take them);
// on the right, image A's info section with its channel values and range
// grid, the difference module with its common and display sets, and image
// B's swatch card. Animations are off, so the window shows the final states
// at once.
//
// Usage: pixelinspector-gallery

#include "TSLColorBarsView.h"
#include "TSLColorSwatchAndHexValueView.h"
#include "TSLColorSwatchView.h"
#include "TSLDualColorBarView.h"
#include "TSLGradientMarkerBarView.h"
#include "TSLHexValueView.h"
#include "TSLInfoValueField.h"
#include "TSLPixelAndImageInfoView.h"
#include "TSLPixelColorView.h"
#include "TSLPixelInspectorColorMath.h"
#include "TSLPixelInspectorPresenter.h"
#include "TSLPixelInspectorValueFormatter.h"
#include "TSLReduceMotion.h"
#include "TSLSwatchAndHexView.h"
#include "TSThemeColors.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// Gives a QColor for the gradient stops, which the marker bars take in that type. If the
// conversion to sRGB fails, the colour's own components are used unconverted.
static QColor screenColor(const PLColor &color)
{
    const PLColor srgb = color.convertedTo(PLColorSpace::sRGB()).value_or(color);
    return QColor::fromRgbF(float(srgb.red()), float(srgb.green()), float(srgb.blue()), float(srgb.alpha()));
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    TSLSetReduceMotionOverride(true);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Pixel inspector gallery"));
    auto *grid = new QGridLayout(&window);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    // Next free grid row, shared with addRow, which captures it by reference and advances it after
    // each row.
    int row = 0;
    // Puts a label, a view and a note in columns 0 to 2. The views come in without a parent;
    // adding them to the grid hands them to the window, which deletes them.
    auto addRow = [&](const QString &label, QWidget *view, const QString &note = QString()) {
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(view, row, 1);
        auto *text = new QLabel(note);
        text->setFont(TSLPixelInspectorValueFormatter::standardValueFont());
        grid->addWidget(text, row, 2);
        ++row;
    };

    // In 8 bits this is 217, 89, 51 (0.85 × 255 = 216.75), the numbers typed in by hand for the
    // info section and the native bars further down.
    const PLColor colorA = PLColor::rgb(PLColorSpace::sRGB(), 0.85, 0.35, 0.2);
    // This red lies outside sRGB: converted, its red component exceeds 1. It serves as the clamped
    // and half-transparent example in the rows below.
    const PLColor colorB = PLColor::rgb(PLColorSpace::displayP3(), 1, 0.3, 0.1, 0.5);
    const auto hexA = TSLPixelInspectorValueFormatter::hexStringForColor(colorA, PLColorSpace(), false);
    const auto hexB = TSLPixelInspectorValueFormatter::hexStringForColor(colorB, PLColorSpace(), true);
    auto swatch = [](const PLColor &color) {
        auto *view = new TSLColorSwatchView;
        view->setFixedSize(120, 48);
        view->setColor(color);
        return view;
    };
    addRow(QStringLiteral("Swatch A (opaque)"), swatch(colorA), hexA.string);
    // The indicator is added to the note as a plain number, so the state can be read even where no
    // view draws it.
    addRow(QStringLiteral("Swatch B (P3, alpha 0.5)"), swatch(colorB),
           hexB.string + QStringLiteral("  ") + QString::number(int(hexB.indicator)));
    // A default-constructed colour stands for no colour here.
    addRow(QStringLiteral("Swatch without colour"), swatch(PLColor()), TSLPixelInspectorValueFormatter::MissingValue);

    // The kinds list sets the emphasis by position: {0, 2, 1} leaves red plain and marks green as
    // large and blue as small, as the row's label says. B's list is one entry longer.
    auto hexView = [](const TSLPixelInspectorValueFormatter::HexValue &hex, const QList<qint64> &kinds) {
        auto *view = new TSLHexValueView;
        view->setHexValue(hex.string, hex.indicator, hex.info, kinds, true);
        return view;
    };
    addRow(QStringLiteral("Hex A (G large, B small)"), hexView(hexA, {0, 2, 1}));
    addRow(QStringLiteral("Hex B (clamped)"), hexView(hexB, {0, 2, 1, 2}), QStringLiteral("indicator: clamped"));

    auto *section = new TSLSwatchAndHexView(36);
    section->setMinimumWidth(240);
    section->swatchViewA()->setColor(colorA);
    section->swatchViewB()->setColor(colorB);
    // Takes the same strings and kinds as the two separate rows above, so the section can be
    // compared with them.
    section->setHexValueA(hexA.string, hexA.indicator, hexA.info, {0, 2, 1}, false);
    section->setHexValueB(hexB.string, hexB.indicator, hexB.info, {0, 2, 1, 2}, true);
    addRow(QStringLiteral("Swatch section (folds)"), section);

    // The bars below read a and b by channel index, so both must be filled before the loop.
    TSLPixelComponents a, b;
    TSLPixelInspectorColorMath::rgbaComponents(&a, colorA);
    TSLPixelInspectorColorMath::rgbaComponents(&b, colorB);
    const QColor tints[]
        = {systemColor(TSSystemColor::Red), systemColor(TSSystemColor::Green), systemColor(TSSystemColor::Blue)};
    // Runs parallel to tints and to the component order: index 0 is red in all three.
    const QString names[] = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
    for (int channel = 0; channel < 3; ++channel) {
        auto *bar = new TSLDualColorBarView;
        bar->setFixedSize(240, 16);
        bar->setTintColor(tints[channel]);
        // The bar and its note are fed from the same two values, so the drawn lengths can be
        // checked against the numbers beside them.
        bar->setValues(a.values[channel], b.values[channel]);
        bar->setReferenceValue(0.5);
        addRow(QStringLiteral("%1 (A over B)").arg(names[channel]), bar,
               TSLPixelInspectorValueFormatter::normalizedComponentStringForValue(a.values[channel], false)
                   + QStringLiteral(" / ")
                   + TSLPixelInspectorValueFormatter::normalizedComponentStringForValue(b.values[channel], false));
    }

    // Index 0 holds the hue and index 1 the saturation, as the two marker bars below use them.
    TSLPixelComponents hsbA, hsbB;
    TSLPixelInspectorColorMath::hsvComponentsForColor(colorA, &hsbA);
    TSLPixelInspectorColorMath::hsvComponentsForColor(colorB, &hsbB);
    QList<QColor> hueStops;
    for (const PLColor &stop : TSLPixelInspectorColorMath::hueGradientColors())
        hueStops.append(screenColor(stop));
    auto *hue = new TSLGradientMarkerBarView;
    hue->setFixedSize(240, 16);
    hue->setGradientColors(hueStops);
    hue->setValues(hsbA.values[0], hsbB.values[0]);
    addRow(QStringLiteral("Hue"), hue,
           TSLPixelInspectorValueFormatter::hueStringForValue(hsbA.values[0]) + QStringLiteral("° / ")
               + TSLPixelInspectorValueFormatter::hueStringForValue(hsbB.values[0]) + QStringLiteral("°"));

    QList<QColor> saturationStops;
    // The gradient is built for A's hue alone, yet B's marker is placed on it as well, so the
    // colour beneath B's marker is not B's own.
    for (const PLColor &stop : TSLPixelInspectorColorMath::saturationGradientColorsForHue(hsbA.values[0], 1, 1))
        saturationStops.append(screenColor(stop));
    auto *saturation = new TSLGradientMarkerBarView;
    saturation->setFixedSize(240, 16);
    saturation->setGradientColors(saturationStops);
    saturation->setValues(hsbA.values[1], hsbB.values[1]);
    saturation->setReferenceValue(0.25);
    addRow(QStringLiteral("Saturation"), saturation);

    TSLPixelInspectorPresenter presenter;
    TSLPixelInspectorPresenter::BarToolTipInput input;
    // NaN is used instead of zero because zero would be a valid reference value. NaN never equals
    // itself, so code that looks for it has to use isnan rather than a comparison.
    input.referenceValues.values = {NAN, NAN, NAN, NAN};
    input.actualValuesA = a;
    input.actualValuesB = b;
    // Fixed sample strings: changing colorA alters actualValuesA but not these.
    input.valueStringsA = {QStringLiteral("0.687"), QStringLiteral("0.100"), QStringLiteral("0.033")};
    // first() needs a list that is not empty. The entry it returns is the red bar's, and the same
    // text is reused for the native bars on the right.
    const QString toolTip = presenter.barToolTipsForValueFormat(input).first();
    auto *toolTipLabel = new QLabel(toolTip);
    // Placed by hand because the text spans columns 1 and 2. It uses the current row without
    // advancing it, which the right column's row span below has to allow for.
    grid->addWidget(new QLabel(QStringLiteral("Red bar's tooltip")), row, 0);
    grid->addWidget(toolTipLabel, row, 1, 1, 2);

    auto *right = new QVBoxLayout;
    right->setSpacing(14);
    auto *info = new TSLPixelAndImageInfoView(QIcon::fromTheme(QStringLiteral("image-x-generic")));
    info->setFixedWidth(300);
    // The values are on the 0 to 255 scale, so the format drops the decimals and the range maximum
    // is 255.
    info->valueView()->setValueFormat(QStringLiteral("%.0f"));
    info->valueView()->setValueRangeMax(255);
    info->valueView()->setHasValueRange(true);
    info->valueView()->setChannelValues({217, 89, 51});
    // The one coordinate field is passed for both sides, with equal texts, since this window has a
    // single info section.
    TSLPixelInspectorValueFormatter::applyDifferenceToInfoFields(
        info->coordinateField(), info->coordinateField(), QStringLiteral("120, 48"), QStringLiteral("120, 48"), true);
    info->sizeField()->setText(TSLPixelInspectorValueFormatter::sizeStringForSize(1920, 1080));
    info->formatField()->setText(QStringLiteral("8-bit RGBA"));
    info->colorField()->setText(QStringLiteral("sRGB IEC61966-2.1"));
    // Makes one rich text for each string, in the same order, as the range grid takes formatted
    // text instead of plain strings.
    auto rangeValues = [](const QStringList &values) {
        QList<TSLRichText> texts;
        for (const QString &value : values)
            texts.append(
                TSLPixelInspectorValueFormatter::rangeValueAttributedStringForText(value, false, Qt::AlignLeft));
        return texts;
    };
    info->showRangeGridWithLabels({QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")},
                                  rangeValues({QStringLiteral("0"), QStringLiteral("12")}),
                                  rangeValues({QStringLiteral("255"), QStringLiteral("250"), QStringLiteral("240")}));
    right->addWidget(info);

    auto *bars = new TSLColorBarsView;
    bars->setFixedWidth(300);
    bars->setShowAlpha(true);
    bars->setModeControlVisible(true, false);
    bars->updateModeLabels(QStringLiteral("sRGB"), QStringLiteral("Display"), QStringLiteral("Both in sRGB"),
                           QStringLiteral("As the display shows them"));
    bars->setDeltaStartColor(systemColor(TSSystemColor::Green), systemColor(TSSystemColor::Red));
    // Numbers and strings are given separately, so they must be changed together: 0.5 goes with
    // "0.500" and the delta 0.21 with "0.210". Colour channels run from 0 to 255, while alpha
    // stays between 0 and 1.
    bars->setNativeBars(TSLPixelComponents{{217, 89, 51, 1}}, TSLPixelComponents{{255, 97, 30, 0.5}}, 0, 255,
                        TSLLogScaleModeLinear, {"217", "89", "51", "1.000"}, {"255", "97", "30", "0.500"}, 0.21, 1,
                        QStringLiteral("0.210"));
    bars->setNativeBarToolTips({toolTip});
    right->addWidget(bars);

    auto *card = new TSLColorSwatchAndHexValueView(160, 36);
    card->setFixedWidth(160);
    card->swatchView()->setColor(colorB);
    card->setHexValue(hexB.string, hexB.indicator, hexB.info, {0, 2, 1, 2}, true);
    right->addWidget(card);
    // Takes up the spare height, so the info section, the bars and the card stay together at the
    // top.
    right->addStretch(1);
    // The eleven addRow calls leave row at 11, and the tooltip occupies row 11 itself, so row + 1
    // makes the column span all twelve rows.
    grid->addLayout(right, 0, 3, row + 1, 1);

    window.show();
    return application.exec();
}
