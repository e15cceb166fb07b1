#pragma once

#include "TSTextLayoutMarker.h"
#include "VLRange.h"
#include "VLTextEdit.h"

#include <QList>
#include <QRectF>

#include <optional>
#include <unordered_map>

// What one drawing pass of a text pane needs from the comparison, fetched
// once: the pass's character range, the change markers and the edits that
// meet it, and each marker's line-fragment union as it is first asked for.
// Owned by the layout manager, replaced at every pass; it keeps the pass's
// markers alive, so the identities it is keyed by stay valid. Main thread only.
class TSTextLayoutManagerDrawingPassCache
{
public:
    VLRange glyphRange() const { return m_glyphRange; }
    void setGlyphRange(VLRange range) { m_glyphRange = range; }
    VLRange characterRange() const { return m_characterRange; }
    void setCharacterRange(VLRange range) { m_characterRange = range; }
    const QList<TSTextLayoutMarker::Pointer> &inequalityLayoutMarkers() const { return m_inequalityLayoutMarkers; }
    void setInequalityLayoutMarkers(QList<TSTextLayoutMarker::Pointer> markers)
    {
        m_inequalityLayoutMarkers = std::move(markers);
    }
    const QList<VLTextEdit::Pointer> &textEdits() const { return m_textEdits; }
    void setTextEdits(QList<VLTextEdit::Pointer> edits) { m_textEdits = std::move(edits); }

    // Nothing when none is stored. Keyed by the marker's identity.
    std::optional<QRectF> lineFragmentRectUnionForLayoutMarker(const TSTextLayoutMarker &marker) const
    {
        const auto found = m_lineFragmentUnionRectCache.find(&marker);
        return found == m_lineFragmentUnionRectCache.end() ? std::nullopt : std::optional<QRectF>(found->second);
    }
    void setLineFragmentRectUnion(const QRectF &rect, const TSTextLayoutMarker &marker)
    {
        m_lineFragmentUnionRectCache[&marker] = rect;
    }

private:
    VLRange m_glyphRange = VLNotFoundRange;
    VLRange m_characterRange = VLNotFoundRange;
    QList<TSTextLayoutMarker::Pointer> m_inequalityLayoutMarkers;
    QList<VLTextEdit::Pointer> m_textEdits;
    std::unordered_map<const TSTextLayoutMarker *, QRectF> m_lineFragmentUnionRectCache;
};
