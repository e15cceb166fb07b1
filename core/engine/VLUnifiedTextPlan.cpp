/*
 * Collects the pieces of a unified text and joins them on demand. Appending only records where a
 * piece lies and adds up the length; writing copies the pieces in the order they came, then finds
 * each added edit's line range in the finished text.
 */
#include "VLUnifiedTextPlan.h"

#include "VLLineRangeHolding.h"
#include "VLMemoryAdvice.h"
#include "VLTextEdit.h"

VLUnifiedTextPlan::VLUnifiedTextPlan(QString stringA, QString stringB)
    : m_stringA(std::move(stringA))
    , m_stringB(std::move(stringB))
{
}

void VLUnifiedTextPlan::appendPiece(bool fromB, VLRange range)
{
    if (range.length == 0)
        return;
    m_length += qsizetype(range.length);
    const Source source = fromB ? Source::B : Source::A;
    // An equality and the A side of the change after it lie together in A.
    if (!m_pieces.empty()) {
        Piece &last = m_pieces.back();
        // A's units 0 to 5 followed by A's units 5 to 8 become one piece of length 8.
        if (last.source == source && last.location + last.length == qsizetype(range.location)) {
            last.length += qsizetype(range.length);
            return;
        }
    }
    m_pieces.push_back({source, qsizetype(range.location), qsizetype(range.length)});
}

void VLUnifiedTextPlan::appendLineBreak()
{
    ++m_length;
    m_pieces.push_back({Source::LineBreak, 0, 1});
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
    for (const Piece &piece : m_pieces) {
        if (piece.source == Source::LineBreak)
            text.append(u'\n');
        else
            text.append(
                QStringView(piece.source == Source::B ? m_stringB : m_stringA).sliced(piece.location, piece.length));
    }
    // Line ranges depend on the finished text, so this must follow the last append. The method is
    // const, yet it changes the edits through their stored pointers.
    VLLineRangeFinder lines(text);
    for (const auto &[edit, range] : m_edits)
        edit->setUnifiedLineRange(lines.rangeHolding(range));
    return text;
}
