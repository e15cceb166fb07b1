#include "TSBoolToLabelColorTransformer.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

QVariant TSBoolToLabelColorTransformer::transformedValue(const QVariant &value) const
{
    QColor label = QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
    if (value.toBool())
        return label;
    // The secondary label colour: the label colour at half strength.
    label.setAlphaF(label.alphaF() * 0.5f);
    return label;
}
