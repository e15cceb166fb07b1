/*
 * Decodes a stored colour and encodes one for storage; in both directions, input that cannot be
 * used gives an invalid QVariant.
 */
#include "TSUnarchiveNSColorTransformer.h"

#include "PLArchivedColor.h"

#include <QColor>

QVariant TSUnarchiveNSColorTransformer::transformedValue(const QVariant &value) const
{
    if (const auto color = PLColorFromArchivedText(value))
        return *color;
    return {};
}

bool TSUnarchiveNSColorTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TSUnarchiveNSColorTransformer::reverseTransformedValue(const QVariant &value) const
{
    // Only an actual QColor passes: a text naming a colour is refused, although QVariant could
    // convert it.
    if (value.metaType().id() != QMetaType::QColor)
        return {};
    return PLArchivedColorText(value.value<QColor>());
}
