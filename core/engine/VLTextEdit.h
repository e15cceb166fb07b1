#pragma once

#include "VLRange.h"
#include "VLTextComparisonItem.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

// The kind of one edit. 0 to 2 are the difference types of VLTextDiff, so a
// difference's type serves directly as an edit type.
using VLTextEditType = quint64;
inline constexpr VLTextEditType VLTextEditTypeEqual = 0;
inline constexpr VLTextEditType VLTextEditTypeInsert = 1;
inline constexpr VLTextEditType VLTextEditTypeDelete = 2;
inline constexpr VLTextEditType VLTextEditTypeChange = 3;
inline constexpr VLTextEditType VLTextEditTypeMove = 4;
inline constexpr VLTextEditType VLTextEditTypeReplace = 5;
inline constexpr VLTextEditType VLTextEditTypeCopy = 6;

bool VLEqualTextEditTypes(VLTextEditType a, VLTextEditType b);
// The localised name of a type ("Equal  ", "Insert ", … padded to seven
// characters, which are also the translation keys); a null string past 6.
QString VLStringFromTextEditType(VLTextEditType type);

inline const QString VLTextEditStringKey = QStringLiteral("string");
inline const QString VLTextEditTypeKey = QStringLiteral("type");
inline const QString VLTextEditCharacterRangeKey = QStringLiteral("characterRange");
inline const QString VLTextEditContextRangeKey = QStringLiteral("contextRange");
inline const QString VLTextEditLineRangeKey = QStringLiteral("lineRange");
inline const QString VLTextEditContextLineRangeKey = QStringLiteral("contextLineRange");
inline const QString VLTextEditUnifiedCharacterRangeKey = QStringLiteral("unifiedCharacterRange");
inline const QString VLTextEditUnifiedContextRangeKey = QStringLiteral("unifiedContextRange");
inline const QString VLTextEditUnifiedSupercontextRangeKey = QStringLiteral("unifiedSupercontextRange");
inline const QString VLTextEditUnifiedBlockRangeKey = QStringLiteral("unifiedBlockRange");

// A piece of text on one side of a comparison with its type and its ranges in
// the side's string and in the unified string. The engine fills the text, the
// type and the character, line and unified ranges; the other fields are kept
// for callers that record them. Owned by its edit pair. The fields callers
// record (equalities, context ranges, word ranges) may be read and written
// from any thread; everything else belongs to one thread at a time.
// A large comparison holds one edit per side of every region, so an edit
// keeps only what the engine fills inline; the recorded fields, which few
// edits ever get, live in a block made on the first write.
class VLTextEdit : public VLTextComparisonItem
{
    struct MadeByFactory
    {
        explicit MadeByFactory() = default;
    };

public:
    using Pointer = std::shared_ptr<VLTextEdit>;

    // For std::make_shared only (edit and control block in one allocation):
    // use editWithString.
    VLTextEdit(MadeByFactory, const QString &string, VLRange characterRange, VLTextEditType type);
    ~VLTextEdit() override;

    // Throws std::invalid_argument for a null text, a type past 6 or a
    // character range that is not found.
    static Pointer editWithString(const QString &string, VLRange characterRange, VLTextEditType type);

    // A new edit with the same text, type, ranges, flag and equality links and
    // a copy of the word ranges, in no pair or triplet.
    Pointer copy() const;

    const QString &string() const { return m_string; }
    VLTextEditType type() const { return m_type; }

    // The range getters below report locations one greater, capped at
    // VLNotFound - 1, while returnsMutatedRanges() is set; setters store the
    // range unchanged.
    VLRange characterRange() const { return reported(m_characterRange); }
    void setCharacterRange(VLRange range) { m_characterRange = range; }
    VLRange lineRange() const { return reported(m_lineRange); }
    void setLineRange(VLRange range) { m_lineRange = range; }
    VLRange unifiedCharacterRange() const { return reported(m_unifiedCharacterRange); }
    void setUnifiedCharacterRange(VLRange range) { m_unifiedCharacterRange = range; }
    VLRange unifiedLineRange() const { return reported(m_unifiedLineRange); }
    void setUnifiedLineRange(VLRange range) { m_unifiedLineRange = range; }
    VLRange unifiedContextRange() const;
    void setUnifiedContextRange(VLRange range);
    // The union of the leading and trailing context; not found when either is.
    VLRange contextRange() const;

    // Never shifted.
    VLRange leadingContextRange() const;
    void setLeadingContextRange(VLRange range);
    VLRange trailingContextRange() const;
    void setTrailingContextRange(VLRange range);
    VLRange contextLineRange() const;
    void setContextLineRange(VLRange range);
    QList<VLRange> wordRanges() const;
    void setWordRanges(const QList<VLRange> &ranges);
    VLRange wordRangesUnion() const;
    void setWordRangesUnion(VLRange range);

    Pointer leadingEquality() const;
    void setLeadingEquality(const Pointer &edit);
    Pointer trailingEquality() const;

    // Moves a range from the sibling's side to this side by the difference of
    // the two character ranges; not found when the edit has no sibling edit.
    VLRange characterRangeForSiblingCharacterRange(VLRange range) const;

    bool isEqual(const VLTextComparisonItem *other) const override;
    // Same type, same stored character range and equal texts; nothing else counts.
    bool isEqualToTextEdit(const VLTextEdit &other) const;
    size_t hash() const override;
    QString description() const override;

private:
    struct RecordedFields;

    VLRange reported(VLRange range) const;
    // Null until a recorded field is first written.
    RecordedFields *recordedFieldsIfMade() const { return m_recordedFields.load(std::memory_order_acquire); }
    RecordedFields &recordedFields();
    template <typename Value> Value recordedField(Value RecordedFields::*field, const Value &absent) const;
    template <typename Value> void setRecordedField(Value RecordedFields::*field, const Value &value);

    QString m_string;
    VLTextEditType m_type;
    VLRange m_characterRange;
    VLRange m_lineRange = VLNotFoundRange;
    VLRange m_unifiedCharacterRange = VLNotFoundRange;
    VLRange m_unifiedLineRange = VLNotFoundRange;
    std::atomic<RecordedFields *> m_recordedFields = nullptr;
};
