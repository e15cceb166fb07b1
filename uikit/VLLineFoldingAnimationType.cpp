/*
 * Gives strip types a name for debug texts and pairs the old and new side of a change. Both
 * switches take any int and have a default, so a value outside the enumeration still gets an
 * answer.
 */
#include "VLLineFoldingAnimationType.h"

QString VLStringFromLineFoldingAnimationType(int type)
{
    switch (type) {
    case VLLineFoldingAnimationTypeShield:
        return QStringLiteral("VLLineFoldingAnimationTypeShield");
    case VLLineFoldingAnimationTypeFold:
        return QStringLiteral("VLLineFoldingAnimationTypeFold");
    case VLLineFoldingAnimationTypeFoldDestination:
        return QStringLiteral("VLLineFoldingAnimationTypeFoldDestination");
    case VLLineFoldingAnimationTypeUnfoldDestination:
        return QStringLiteral("VLLineFoldingAnimationTypeUnfoldDestination");
    case VLLineFoldingAnimationTypeUnfold:
        return QStringLiteral("VLLineFoldingAnimationTypeUnfold");
    default:
        return QStringLiteral("VLLineFoldingAnimationTypeUnknown");
    }
}

// The mapping is its own inverse: 2 gives 3 and 3 gives 2, 4 gives 5 and 5 gives 4. The shield
// gives 0, which is no enumerator.
int VLLineFoldingCounterpartAnimationType(int type)
{
    switch (type) {
    case VLLineFoldingAnimationTypeFold:
        return VLLineFoldingAnimationTypeFoldDestination;
    case VLLineFoldingAnimationTypeFoldDestination:
        return VLLineFoldingAnimationTypeFold;
    case VLLineFoldingAnimationTypeUnfoldDestination:
        return VLLineFoldingAnimationTypeUnfold;
    case VLLineFoldingAnimationTypeUnfold:
        return VLLineFoldingAnimationTypeUnfoldDestination;
    default:
        return 0;
    }
}
