#include "VLTextEdit.h"

#include "VLStringAdditions.h"
#include "VLTextDiff.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <iterator>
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
    if (type >= std::size(kTextEditTypeNames))
        return QString();
    return QCoreApplication::translate("VLTextEdit", kTextEditTypeNames[type]);
}

VLTextEdit::Pointer VLTextEdit::editWithString(const QString &string, VLRange characterRange, VLTextEditType type)
{
    if (string.isNull() || type > VLTextEditTypeCopy || characterRange.isNotFound())
        throw std::invalid_argument("VLTextEdit editWithString");
    return Pointer(new VLTextEdit(string, characterRange, type));
}

VLTextEdit::VLTextEdit(const QString &string, VLRange characterRange, VLTextEditType type)
    : m_string(string), m_type(type), m_characterRange(characterRange)
{
}

VLTextEdit::Pointer VLTextEdit::copy() const
{
    Pointer edit(new VLTextEdit(m_string, m_characterRange, m_type));
    edit->m_lineRange = m_lineRange;
    edit->m_unifiedCharacterRange = m_unifiedCharacterRange;
    edit->m_unifiedLineRange = m_unifiedLineRange;
    edit->m_unifiedContextRange = m_unifiedContextRange;
    edit->setReturnsMutatedRanges(returnsMutatedRanges());
    std::lock_guard guard(m_lock);
    edit->m_leadingEquality = m_leadingEquality;
    edit->m_trailingEquality = m_trailingEquality;
    edit->m_contextLineRange = m_contextLineRange;
    edit->m_leadingContextRange = m_leadingContextRange;
    edit->m_trailingContextRange = m_trailingContextRange;
    edit->m_wordRanges = m_wordRanges;
    edit->m_wordRangesUnion = m_wordRangesUnion;
    return edit;
}

VLRange VLTextEdit::reported(VLRange range) const
{
    if (!returnsMutatedRanges() || range.isNotFound())
        return range;
    // Locations are unsigned to the views: a negative one lies past the cap as well.
    const bool atCap = range.location < 0 || range.location >= VLNotFound - 2;
    return {atCap ? VLNotFound - 1 : range.location + 1, range.length};
}

VLRange VLTextEdit::contextRange() const
{
    VLRange leading, trailing;
    {
        std::lock_guard guard(m_lock);
        leading = m_leadingContextRange;
        trailing = m_trailingContextRange;
    }
    if (leading.isNotFound() || trailing.isNotFound())
        return VLNotFoundRange;
    return reported(VLUnionRange(leading, trailing));
}

VLRange VLTextEdit::leadingContextRange() const
{
    std::lock_guard guard(m_lock);
    return m_leadingContextRange;
}

void VLTextEdit::setLeadingContextRange(VLRange range)
{
    std::lock_guard guard(m_lock);
    m_leadingContextRange = range;
}

VLRange VLTextEdit::trailingContextRange() const
{
    std::lock_guard guard(m_lock);
    return m_trailingContextRange;
}

void VLTextEdit::setTrailingContextRange(VLRange range)
{
    std::lock_guard guard(m_lock);
    m_trailingContextRange = range;
}

VLRange VLTextEdit::contextLineRange() const
{
    std::lock_guard guard(m_lock);
    return m_contextLineRange;
}

void VLTextEdit::setContextLineRange(VLRange range)
{
    std::lock_guard guard(m_lock);
    m_contextLineRange = range;
}

QList<VLRange> VLTextEdit::wordRanges() const
{
    std::lock_guard guard(m_lock);
    return m_wordRanges;
}

void VLTextEdit::setWordRanges(const QList<VLRange> &ranges)
{
    std::lock_guard guard(m_lock);
    m_wordRanges = ranges;
}

VLRange VLTextEdit::wordRangesUnion() const
{
    std::lock_guard guard(m_lock);
    return m_wordRangesUnion;
}

void VLTextEdit::setWordRangesUnion(VLRange range)
{
    std::lock_guard guard(m_lock);
    m_wordRangesUnion = range;
}

VLTextEdit::Pointer VLTextEdit::leadingEquality() const
{
    std::lock_guard guard(m_lock);
    return m_leadingEquality;
}

void VLTextEdit::setLeadingEquality(const Pointer &edit)
{
    std::lock_guard guard(m_lock);
    m_leadingEquality = edit;
}

VLTextEdit::Pointer VLTextEdit::trailingEquality() const
{
    std::lock_guard guard(m_lock);
    return m_trailingEquality;
}

void VLTextEdit::setTrailingEquality(const Pointer &edit)
{
    std::lock_guard guard(m_lock);
    m_trailingEquality = edit;
}

VLRange VLTextEdit::characterRangeForSiblingCharacterRange(VLRange range) const
{
    const auto siblingEdit = std::dynamic_pointer_cast<VLTextEdit>(sibling());
    if (!siblingEdit)
        return VLNotFoundRange;
    const VLRange own = characterRange();
    const VLRange other = siblingEdit->characterRange();
    return {range.location + own.location - other.location, range.length + own.length - other.length};
}

bool VLTextEdit::isEqual(const VLTextComparisonItem *other) const
{
    if (other == this)
        return true;
    const auto *edit = dynamic_cast<const VLTextEdit *>(other);
    return edit && isEqualToTextEdit(*edit);
}

bool VLTextEdit::isEqualToTextEdit(const VLTextEdit &other) const
{
    return m_type == other.m_type && m_characterRange == other.m_characterRange && m_string == other.m_string;
}

size_t VLTextEdit::hash() const
{
    return qHash(m_string) + static_cast<size_t>(m_type) + qHash(VLStringFromRange(m_characterRange));
}

QString VLTextEdit::description() const
{
    const QString text = m_string.size() < 20 ? stringByAddingBackslashes(m_string)
                                              : QStringLiteral("[…]%1 chars").arg(m_string.size());
    return QStringLiteral("<%1: 0x%2 type:%3 range:%4 unified:%5 context:%6 lc:%7 tc:%8 string:%9>")
        .arg(QLatin1String("VLTextEdit"))
        .arg(reinterpret_cast<quintptr>(this), 0, 16)
        .arg(VLStringFromTextEditType(m_type), VLTextDiffRangeDescription(characterRange()), VLTextDiffRangeDescription(unifiedCharacterRange()),
             VLTextDiffRangeDescription(contextRange()), VLTextDiffRangeDescription(leadingContextRange()), VLTextDiffRangeDescription(trailingContextRange()), text);
}
