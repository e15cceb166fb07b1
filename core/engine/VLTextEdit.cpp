/*
 * Holds one edit of a text together with what is recorded about it later: context ranges,
 * neighbouring equalities and word ranges. Those values sit in a separate block that the first
 * setter creates and the destructor frees; until then the getters answer with not found, null or
 * an empty list. Access to the block is locked, so a getter hands out a copy. With mutated ranges
 * switched on, unifiedContextRange and contextRange report locations one higher than stored.
 * Equality and hash look at type, range and string alone, so recording does not alter them.
 */
#include "VLTextEdit.h"

#include "VLStringAdditions.h"
#include "VLTextDiff.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <stdexcept>

// The names double as translation keys; the padding to seven characters lines
// them up in fixed-width listings.
static const char *const kTextEditTypeNames[] = {
    QT_TRANSLATE_NOOP("VLTextEdit", "Equal  "), QT_TRANSLATE_NOOP("VLTextEdit", "Insert "),
    QT_TRANSLATE_NOOP("VLTextEdit", "Delete "), QT_TRANSLATE_NOOP("VLTextEdit", "Change "),
    QT_TRANSLATE_NOOP("VLTextEdit", "Move   "), QT_TRANSLATE_NOOP("VLTextEdit", "Replace"),
    QT_TRANSLATE_NOOP("VLTextEdit", "Copy   "),
};

bool VLEqualTextEditTypes(VLTextEditType a, VLTextEditType b)
{
    return a == b;
}

QString VLStringFromTextEditType(VLTextEditType type)
{
    // The type's value is the index, so the names must stay in the enumeration's order. A value
    // past the table gives a null string. Translation happens at each call and so follows the
    // translators installed at that time.
    if (type >= std::size(kTextEditTypeNames))
        return QString();
    return QCoreApplication::translate("VLTextEdit", kTextEditTypeNames[type]);
}

struct VLTextEdit::RecordedFields
{
    // Guards the fields below, which callers may record from other threads.
    std::mutex lock;
    // Both equalities are owning pointers, so edits that refer to each other in a ring would keep
    // one another alive.
    Pointer leadingEquality;
    Pointer trailingEquality;
    VLRange unifiedContextRange = VLNotFoundRange;
    VLRange contextLineRange = VLNotFoundRange;
    VLRange leadingContextRange = VLNotFoundRange;
    VLRange trailingContextRange = VLNotFoundRange;
    QList<VLRange> wordRanges;
    VLRange wordRangesUnion = VLNotFoundRange;
};

VLTextEdit::Pointer VLTextEdit::editWithString(const QString &string, VLRange characterRange, VLTextEditType type)
{
    // A null string is refused while an empty one passes, so an edit of no text can still be made.
    if (string.isNull() || type > VLTextEditTypeCopy || characterRange.isNotFound())
        throw std::invalid_argument("VLTextEdit editWithString");
    return std::make_shared<VLTextEdit>(MadeByFactory(), string, characterRange, type);
}

VLTextEdit::VLTextEdit(MadeByFactory, const QString &string, VLRange characterRange, VLTextEditType type)
    : m_string(string)
    , m_type(type)
    , m_characterRange(characterRange)
{
}

VLTextEdit::~VLTextEdit()
{
    // The block is installed once, over null, and not replaced, so one delete frees it; deleting
    // null does nothing.
    delete m_recordedFields.load(std::memory_order_acquire);
}

VLTextEdit::RecordedFields &VLTextEdit::recordedFields()
{
    RecordedFields *fields = recordedFieldsIfMade();
    if (fields)
        return *fields;
    // Two threads may record a first field at once: one block wins, the other is dropped.
    auto made = std::make_unique<RecordedFields>();
    // The exchange expects null, which is what fields holds here. On success the atomic pointer
    // takes ownership, hence release(). On failure the exchange writes the winner's address into
    // fields, which is returned below while made destroys the losing block.
    if (m_recordedFields.compare_exchange_strong(fields, made.get(), std::memory_order_acq_rel))
        return *made.release();
    return *fields;
}

template <typename Value> Value VLTextEdit::recordedField(Value RecordedFields::*field, const Value &absent) const
{
    RecordedFields *fields = recordedFieldsIfMade();
    if (!fields)
        return absent;
    std::lock_guard guard(fields->lock);
    return fields->*field;
}

template <typename Value> void VLTextEdit::setRecordedField(Value RecordedFields::*field, const Value &value)
{
    // Creates the block even when the value to record is VLNotFoundRange.
    RecordedFields &fields = recordedFields();
    std::lock_guard guard(fields.lock);
    fields.*field = value;
}

VLTextEdit::Pointer VLTextEdit::copy() const
{
    const auto edit = std::make_shared<VLTextEdit>(MadeByFactory(), m_string, m_characterRange, m_type);
    edit->m_lineRange = m_lineRange;
    edit->m_unifiedCharacterRange = m_unifiedCharacterRange;
    edit->m_unifiedLineRange = m_unifiedLineRange;
    edit->setReturnsMutatedRanges(returnsMutatedRanges());
    if (RecordedFields *fields = recordedFieldsIfMade()) {
        RecordedFields &copied = edit->recordedFields();
        // Locks the source alone, as no other thread knows the copy yet. The raw fields are copied
        // because unifiedContextRange() may already have added one, which the copy would then add
        // again. The equalities are shared with the source, not duplicated.
        std::lock_guard guard(fields->lock);
        copied.leadingEquality = fields->leadingEquality;
        copied.trailingEquality = fields->trailingEquality;
        copied.unifiedContextRange = fields->unifiedContextRange;
        copied.contextLineRange = fields->contextLineRange;
        copied.leadingContextRange = fields->leadingContextRange;
        copied.trailingContextRange = fields->trailingContextRange;
        copied.wordRanges = fields->wordRanges;
        copied.wordRangesUnion = fields->wordRangesUnion;
    }
    return edit;
}

VLRange VLTextEdit::reported(VLRange range) const
{
    if (!returnsMutatedRanges() || range.isNotFound())
        return range;
    // Locations are unsigned to the views: a negative one lies past the cap as well.
    const bool atCap = range.location < 0 || range.location >= VLNotFound - 2;
    // Moves the location and keeps the length: {0, 5} becomes {1, 5}. The cap stops VLNotFound - 1
    // from turning into VLNotFound, which would make a real range look absent.
    return {atCap ? VLNotFound - 1 : range.location + 1, range.length};
}

VLRange VLTextEdit::unifiedContextRange() const
{
    return reported(recordedField(&RecordedFields::unifiedContextRange, VLNotFoundRange));
}

// Stores the range unshifted. Writing back what the getter returned while mutated ranges are on
// would move it by one.
void VLTextEdit::setUnifiedContextRange(VLRange range)
{
    setRecordedField(&RecordedFields::unifiedContextRange, range);
}

VLRange VLTextEdit::contextRange() const
{
    RecordedFields *fields = recordedFieldsIfMade();
    if (!fields)
        return VLNotFoundRange;
    VLRange leading, trailing;
    {
        std::lock_guard guard(fields->lock);
        leading = fields->leadingContextRange;
        trailing = fields->trailingContextRange;
    }
    // Both parts must be recorded; one alone gives no context range.
    if (leading.isNotFound() || trailing.isNotFound())
        return VLNotFoundRange;
    return reported(VLUnionRange(leading, trailing));
}

// Returned as recorded, without the shift that contextRange applies, so the two can differ by one.
VLRange VLTextEdit::leadingContextRange() const
{
    return recordedField(&RecordedFields::leadingContextRange, VLNotFoundRange);
}

void VLTextEdit::setLeadingContextRange(VLRange range)
{
    setRecordedField(&RecordedFields::leadingContextRange, range);
}

VLRange VLTextEdit::trailingContextRange() const
{
    return recordedField(&RecordedFields::trailingContextRange, VLNotFoundRange);
}

void VLTextEdit::setTrailingContextRange(VLRange range)
{
    setRecordedField(&RecordedFields::trailingContextRange, range);
}

VLRange VLTextEdit::contextLineRange() const
{
    return recordedField(&RecordedFields::contextLineRange, VLNotFoundRange);
}

void VLTextEdit::setContextLineRange(VLRange range)
{
    setRecordedField(&RecordedFields::contextLineRange, range);
}

QList<VLRange> VLTextEdit::wordRanges() const
{
    return recordedField(&RecordedFields::wordRanges, QList<VLRange>());
}

void VLTextEdit::setWordRanges(const QList<VLRange> &ranges)
{
    setRecordedField(&RecordedFields::wordRanges, ranges);
}

VLRange VLTextEdit::wordRangesUnion() const
{
    return recordedField(&RecordedFields::wordRangesUnion, VLNotFoundRange);
}

// Stored as given, not worked out from wordRanges: whoever changes the list must set the union as
// well.
void VLTextEdit::setWordRangesUnion(VLRange range)
{
    setRecordedField(&RecordedFields::wordRangesUnion, range);
}

VLTextEdit::Pointer VLTextEdit::leadingEquality() const
{
    return recordedField(&RecordedFields::leadingEquality, Pointer());
}

void VLTextEdit::setLeadingEquality(const Pointer &edit)
{
    setRecordedField(&RecordedFields::leadingEquality, edit);
}

VLTextEdit::Pointer VLTextEdit::trailingEquality() const
{
    return recordedField(&RecordedFields::trailingEquality, Pointer());
}

VLRange VLTextEdit::characterRangeForSiblingCharacterRange(VLRange range) const
{
    const auto siblingEdit = std::dynamic_pointer_cast<VLTextEdit>(sibling());
    if (!siblingEdit)
        return VLNotFoundRange;
    const VLRange own = characterRange();
    const VLRange other = siblingEdit->characterRange();
    // Shifts by the distance between the two edits and grows or shrinks by their difference in
    // length, so the text around the edit keeps its width. With own {10, 8} and sibling {4, 5},
    // the range {2, 9} becomes {8, 12}: two units before and two after on both sides. The range
    // should enclose the sibling's edit, or the length can come out too small or negative.
    return {range.location + own.location - other.location, range.length + own.length - other.length};
}

bool VLTextEdit::isEqual(const VLTextComparisonItem *other) const
{
    if (other == this)
        return true;
    // The cast gives null for a null pointer or another kind of item, and both count as unequal.
    const auto *edit = dynamic_cast<const VLTextEdit *>(other);
    return edit && isEqualToTextEdit(*edit);
}

bool VLTextEdit::isEqualToTextEdit(const VLTextEdit &other) const
{
    // The cheap comparisons come first, so the strings are compared only when type and range
    // agree.
    return m_type == other.m_type && m_characterRange == other.m_characterRange && m_string == other.m_string;
}

size_t VLTextEdit::hash() const
{
    // Built from the same three values that isEqualToTextEdit compares, so equal edits get equal
    // hashes; a change to one needs the same change in the other.
    return qHash(m_string) + static_cast<size_t>(m_type) + qHash(VLStringFromRange(m_characterRange));
}

QString VLTextEdit::description() const
{
    // Texts of up to 19 units are shown escaped; one of 20 appears as "[…]20 chars", which keeps
    // the line short.
    const QString text = m_string.size() < 20 ? stringByAddingBackslashes(m_string)
                                              : QStringLiteral("[…]%1 chars").arg(m_string.size());
    // The text goes in through the arg() call that takes several strings and replaces their
    // markers in one pass, so a "%5" inside the text is left as it is.
    return QStringLiteral("<%1: 0x%2 type:%3 range:%4 unified:%5 context:%6 lc:%7 tc:%8 string:%9>")
        .arg(QLatin1String("VLTextEdit"))
        .arg(reinterpret_cast<quintptr>(this), 0, 16)
        .arg(VLStringFromTextEditType(m_type), VLTextDiffRangeDescription(characterRange()),
             VLTextDiffRangeDescription(unifiedCharacterRange()), VLTextDiffRangeDescription(contextRange()),
             VLTextDiffRangeDescription(leadingContextRange()), VLTextDiffRangeDescription(trailingContextRange()),
             text);
}
