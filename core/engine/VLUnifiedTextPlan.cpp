#include "VLUnifiedTextPlan.h"

#include "VLLineRangeHolding.h"
#include "VLMemoryAdvice.h"
#include "VLTextEdit.h"

VLUnifiedTextPlan::VLUnifiedTextPlan(QString stringA, QString stringB)
    : m_stringA(std::move(stringA)), m_stringB(std::move(stringB))
{
}

void VLUnifiedTextPlan::appendPiece(bool fromB, VLRange range)
{
    if (range.length == 0)
        return;
    m_length += qsizetype(range.length);
    // An equality and the A side of the change after it lie together in A.
    if (!m_pieces.empty()) {
        Piece &last = m_pieces.back();
        if (last.fromB == fromB && last.location + last.length == qsizetype(range.location)) {
            last.length += qsizetype(range.length);
            return;
        }
    }
    m_pieces.push_back({fromB, qsizetype(range.location), qsizetype(range.length)});
}

void VLUnifiedTextPlan::addEdit(VLTextEdit &edit, VLRange unifiedCharacterRange)
{
    m_edits.emplace_back(&edit, unifiedCharacterRange);
}

QString VLUnifiedTextPlan::write() const
{
    QString text;
    text.reserve(m_length);
    VLAdviseHugePages(text.data(), std::size_t(m_length) * sizeof(QChar));
    for (const Piece &piece : m_pieces)
        text.append(QStringView(piece.fromB ? m_stringB : m_stringA).sliced(piece.location, piece.length));
    VLLineRangeFinder lines(text);
    for (const auto &[edit, range] : m_edits)
        edit->setUnifiedLineRange(lines.rangeHolding(range));
    return text;
}
