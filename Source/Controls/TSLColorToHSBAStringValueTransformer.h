#pragma once

#include "PLValueTransformer.h"

#include <QColor>

#include <optional>

// A QColor to the text "hsba(hue, saturation, brightness, alpha)" in which the text-scope themes keep their colours,
// and back (also from decimal "(r, g, b, a)" text). Stateless; any thread.
class TSLColorToHSBAStringValueTransformer : public PLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;

    // Reads "hsba(h, s, b[, a])" (h in degrees, the others in percent; alpha
    // 100 when absent) into hue, saturation, brightness and alpha in 0 to 1,
    // clamped. Text that does not begin with "hsba(" is rejected.
    static bool parseString(const QString &string, double *components, int length);
    // hsba(211, 75, 90, 95) and the like: whole degrees and whole percent.
    static QString HSBAStringFromColor(const QColor &color);
    // The number without decimals, halves rounded to the even neighbour.
    static QString wholeNumber(double value);
    // The colour of hsba text, or of decimal "(r, g, b, a)" text; none for anything else.
    static std::optional<QColor> colorFromHSBAString(const QString &string);
};
