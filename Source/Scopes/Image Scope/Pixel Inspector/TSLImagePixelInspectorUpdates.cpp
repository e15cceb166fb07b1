/*
 * Equality of two static updates, field by field, with a string comparison that tells a null
 * string from an empty one.
 */
#include "TSLImagePixelInspectorUpdates.h"

// Null and empty strings are different values here, as absent and empty are.
static bool tslUpdateStringsEqual(const QString &a, const QString &b)
{
    // QString's == counts null and empty as equal, so nulls are settled first: null against ""
    // gives false, null against null true.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

bool TSLImagePixelInspectorStaticUpdate::isEqualToStaticUpdate(const TSLImagePixelInspectorStaticUpdate *other) const
{
    if (other == this)
        return true;
    if (!other)
        return false;
    // Sizes are compared by component because QSizeF's own == is approximate and could pass over a
    // tiny change.
    return imagePresentA == other->imagePresentA && imagePresentB == other->imagePresentB
        && imageDepthA == other->imageDepthA && imageDepthB == other->imageDepthB
        && imageSizeA.width() == other->imageSizeA.width() && imageSizeA.height() == other->imageSizeA.height()
        && imageSizeB.width() == other->imageSizeB.width() && imageSizeB.height() == other->imageSizeB.height()
        && tslUpdateStringsEqual(formatA, other->formatA) && tslUpdateStringsEqual(formatB, other->formatB)
        && tslUpdateStringsEqual(nativeNameA, other->nativeNameA)
        && tslUpdateStringsEqual(nativeNameB, other->nativeNameB)
        && tslUpdateStringsEqual(commonDescription, other->commonDescription) && showAlphaA == other->showAlphaA
        && showAlphaB == other->showAlphaB;
}
