#pragma once

#include "VLTextComparisonPair.h"
#include "VLTextDiff.h"
#include "VLTextEdit.h"

#include <QString>

#include <memory>

inline const QString VLTextEditPairEditAKey = QStringLiteral("editA");
inline const QString VLTextEditPairEditBKey = QStringLiteral("editB");
inline const QString VLTextEditPairEditRootKey = QStringLiteral("edit");
inline const QString VLTextEditPairTypeKey = QStringLiteral("type");

// The two edits, one per side, that make up one equality, insertion, deletion
// or change. Owns its edits. Built and used on one thread at a time.
class VLTextEditPair : public VLTextComparisonPair
{
public:
    using Pointer = std::shared_ptr<VLTextEditPair>;

    // Throws std::invalid_argument when an edit is absent, the types differ,
    // a deletion has no text on side A or an insertion none on side B.
    static Pointer editPairWithEditA(VLTextEdit::Pointer editA, VLTextEdit::Pointer editB);
    static Pointer makeWithStringA(const QString &stringA, const QString &stringB, VLRange characterRangeA,
                                   VLRange characterRangeB, VLTextEditType type);
    // The texts follow the difference's type (an insertion has the empty text
    // on side A, a deletion on side B). The lengths of locationInA and
    // locationInB become those of the two texts; their locations are kept.
    static Pointer makeWithTextDifference(const VLTextDiff &difference, VLRange &locationInA, VLRange &locationInB);

    VLTextEdit::Pointer editA() const;
    VLTextEdit::Pointer editB() const;
    // The type of edit A.
    VLTextEditType type() const;

    // Another edit pair whose edits are pairwise isEqualToTextEdit.
    bool isEqual(const VLTextComparisonPair *other) const override;
    bool isEqualToTextEditPair(const VLTextEditPair &other) const;

protected:
    const char *className() const override { return "VLTextEditPair"; }

public:
    VLTextEditPair(Adopting, VLTextEdit::Pointer editA, VLTextEdit::Pointer editB);

private:
    const VLTextEdit *rawEditA() const { return static_cast<const VLTextEdit *>(itemA().get()); }
    const VLTextEdit *rawEditB() const { return static_cast<const VLTextEdit *>(itemB().get()); }
};
