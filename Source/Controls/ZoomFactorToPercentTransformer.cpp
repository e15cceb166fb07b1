/*
 * Formats a zoom factor as percentage text and puts one shared transformer in the name registry;
 * the value's type decides whether its number or a factor of 1 is used.
 */
#include "ZoomFactorToPercentTransformer.h"

#include <cmath>

static bool isNumberOrString(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::QString || type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int
        || type == QMetaType::UInt || type == QMetaType::LongLong || type == QMetaType::ULongLong
        || type == QMetaType::Long || type == QMetaType::ULong || type == QMetaType::Bool;
}

void ZoomFactorToPercentTransformer::registerNamedTransformer()
{
    if (!valueTransformerForName(Name))
        setValueTransformer(std::make_shared<ZoomFactorToPercentTransformer>(), Name);
}

QVariant ZoomFactorToPercentTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    const double factor = isNumberOrString(value) ? value.toDouble() : 1.0;
    // lround gives whole percents: 0.125 times 100 is 12.5 and becomes 13.
    return PercentFormat.arg(qint64(std::lround(factor * 100)));
}
