/*
 * Builds and compares pairs of edits. The factories all end in editPairWithEditA, which checks the
 * two edits before a pair is made, and the accessors rely on that check. The base class holds the
 * edits as plain comparison items, so the getters cast them back.
 */
#include "VLTextEditPair.h"

#include <stdexcept>

static bool isValidEditPair(const VLTextEdit::Pointer &editA, const VLTextEdit::Pointer &editB)
{
    // The null tests must come first, as the types are read through the pointers.
    if (!editA || !editB || editA->type() != editB->type())
        return false;
    // Only a deletion's A text and an insertion's B text must be non-empty; equalities and changes
    // may have empty texts.
    if (editA->type() == VLTextEditTypeDelete && editA->string().isEmpty())
        return false;
    return !(editA->type() == VLTextEditTypeInsert && editB->string().isEmpty());
}

VLTextEditPair::Pointer VLTextEditPair::editPairWithEditA(VLTextEdit::Pointer editA, VLTextEdit::Pointer editB)
{
    if (!isValidEditPair(editA, editB))
        throw std::invalid_argument("VLTextEditPair editPairWithEditA");
    return adopt(new VLTextEditPair(std::move(editA), std::move(editB)));
}

VLTextEditPair::VLTextEditPair(VLTextEdit::Pointer editA, VLTextEdit::Pointer editB)
    : VLTextComparisonPair(std::move(editA), std::move(editB))
{
}

VLTextEditPair::Pointer VLTextEditPair::makeWithStringA(const QString &stringA, const QString &stringB,
                                                        VLRange characterRangeA, VLRange characterRangeB,
                                                        VLTextEditType type)
{
    return editPairWithEditA(VLTextEdit::editWithString(stringA, characterRangeA, type),
                             VLTextEdit::editWithString(stringB, characterRangeB, type));
}

VLTextEditPair::Pointer VLTextEditPair::makeWithTextDifference(const VLTextDiff &difference, VLRange &locationInA,
                                                               VLRange &locationInB)
{
    const QString empty(QLatin1String(""));
    const QString &stringA = difference.type() == VLTextDiffTypeInsert ? empty : difference.string();
    const QString &stringB = difference.type() == VLTextDiffTypeDelete ? empty : difference.string();
    // Written back to the caller, which advances its locations by these lengths. An insertion of
    // "x" sets 0 for A and 1 for B.
    locationInA.length = stringA.size();
    locationInB.length = stringB.size();
    return makeWithStringA(stringA, stringB, locationInA, locationInB, static_cast<VLTextEditType>(difference.type()));
}

VLTextEdit::Pointer VLTextEditPair::editA() const
{
    // The static cast holds because the constructor takes only VLTextEdit pointers.
    return std::static_pointer_cast<VLTextEdit>(itemA());
}

VLTextEdit::Pointer VLTextEditPair::editB() const
{
    return std::static_pointer_cast<VLTextEdit>(itemB());
}

VLTextEditType VLTextEditPair::type() const
{
    // Edit A can speak for both, since pairs with differing types are refused.
    return rawEditA()->type();
}

bool VLTextEditPair::isEqual(const VLTextComparisonPair *other) const
{
    if (other == this)
        return true;
    // Gives null for a null argument or another class of pair, and the result is then false.
    const auto *pair = dynamic_cast<const VLTextEditPair *>(other);
    return pair && isEqualToTextEditPair(*pair);
}

bool VLTextEditPair::isEqualToTextEditPair(const VLTextEditPair &other) const
{
    // Character ranges count as well as texts, so the same deletion at another location is
    // unequal.
    return rawEditA()->isEqualToTextEdit(*other.rawEditA()) && rawEditB()->isEqualToTextEdit(*other.rawEditB());
}
