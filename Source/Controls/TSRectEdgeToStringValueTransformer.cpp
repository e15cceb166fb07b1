/*
 * Converts an edge number to its name by indexing one table, and a name to its number by searching
 * the same table.
 */
#include "TSRectEdgeToStringValueTransformer.h"

#include "PLError.h"

// The position in the table is the edge number, so reordering the names changes the conversion
// both ways.
static const QString edgeNames[]
    = {QStringLiteral("minX"), QStringLiteral("minY"), QStringLiteral("maxX"), QStringLiteral("maxY")};

// The error travels as an ordinary return value, so callers must look at the type of what they
// get.
static QVariant unknownEdge(const QString &description)
{
    return QVariant::fromValue(
        PLError(TSRectEdgeToStringValueTransformer::ErrorDomain, 0, {{PLError::LocalizedDescriptionKey, description}}));
}

QVariant TSRectEdgeToStringValueTransformer::transformedValue(const QVariant &value) const
{
    const qint32 edge = value.toInt();
    if (edge < 0 || edge > 3)
        return unknownEdge(QStringLiteral("Unknown rect squareComponent: %1").arg(edge));
    return edgeNames[edge];
}

bool TSRectEdgeToStringValueTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TSRectEdgeToStringValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    const QString text = value.toString();
    // " maxX " is trimmed and found at 2; an error quotes the text untrimmed.
    const QString name = text.trimmed();
    for (int edge = 0; edge < 4; ++edge) {
        if (name == edgeNames[edge])
            return edge;
    }
    return unknownEdge(QStringLiteral("Unknown rect squareComponent: %1").arg(text));
}
