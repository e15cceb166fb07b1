#pragma once

#include <QString>

// The roles of the strips a fold change is animated with.
enum VLLineFoldingAnimationType : int {
    VLLineFoldingAnimationTypeShield = 1, // text that stays
    VLLineFoldingAnimationTypeFold = 2, // text that folds away (old picture)
    VLLineFoldingAnimationTypeFoldDestination = 3, // placeholder of a new fold (new picture)
    VLLineFoldingAnimationTypeUnfoldDestination = 4, // text that unfolds (new picture)
    VLLineFoldingAnimationTypeUnfold = 5, // placeholder being expanded (old picture)
};

// The type's name; "VLLineFoldingAnimationTypeUnknown" for any other value.
QString VLStringFromLineFoldingAnimationType(int type);
// The type of the strip that stands for the same text on the other side of
// the change (Fold and FoldDestination, Unfold and UnfoldDestination); 0 for none.
int VLLineFoldingCounterpartAnimationType(int type);
