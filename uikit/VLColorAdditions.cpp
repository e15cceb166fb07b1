/*
 * Converts the colour to RGB before weighing its channels into one gray level.
 */
#include "VLColorAdditions.h"

#include <QColor>

double grayValue(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * rgb.redF() + 0.7152 * rgb.greenF() + 0.0722 * rgb.blueF();
}
