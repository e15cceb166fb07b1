#pragma once

#include "VLRange.h"
#include "VLTextEditGenerator.h"

#include <QString>

#include <utility>
#include <vector>

class VLTextEdit;

// How to write a comparison's unified text, kept in place of the text: the
// pieces of the two compared texts in unified order. A large comparison's
// unified text is as large as both texts' changes and one copy of the rest,
// and only the Unified layout reads it, so it is written when first asked
// for. The unified representation generator fills a plan and has already
// set every marker's and edit's unified character range; writing the text
// also sets the edits' unified line ranges, which need its line ends.
// Shares the compared strings (no copy while they are unchanged) and keeps
// the edits alive. A plain value; write() from one thread at a time.
class VLUnifiedTextPlan
{
public:
    VLUnifiedTextPlan() = default;
    VLUnifiedTextPlan(QString stringA, QString stringB);

    // Appends the range of side A's or side B's string.
    void appendPiece(bool fromB, VLRange range);
    // Appends a line feed of the unified text's own, from neither string.
    void appendLineBreak();
    // An edit whose unified line range comes from the written text; the
    // range is its unified character range as stored now.
    void addEdit(VLTextEdit &edit, VLRange unifiedCharacterRange);
    // Room for count edits in all, made at once: a minified file's hundreds
    // of thousands of word changes would otherwise move the list many times.
    void reserveEdits(std::size_t count) { m_edits.reserve(count); }
    void keepEditPairs(VLTextEditPairList editPairs) { m_editPairs = std::move(editPairs); }

    qsizetype length() const { return m_length; }
    // The unified text; sets the unified line range of every edit added.
    QString write() const;

private:
    enum class Source : quint8 { A, B, LineBreak };

    struct Piece
    {
        Source source;
        qsizetype location;
        qsizetype length;
    };

    QString m_stringA;
    QString m_stringB;
    std::vector<Piece> m_pieces;
    qsizetype m_length = 0;
    std::vector<std::pair<VLTextEdit *, VLRange>> m_edits;
    VLTextEditPairList m_editPairs;
};
