#pragma once

#include "VLLineRangeTable.h"
#include "VLRange.h"

#include <QString>

#include <optional>
#include <utility>

#include <vector>

class VLTextStorage;

// The line table of a text storage: one range per line, terminator included,
// in text order, contiguous, covering the whole text (a final terminator opens
// no empty line; an empty text has no lines). Rebuilt whole from the text on
// every character edit. Owned by its text storage; main thread only.
class VLLineStorage
{
public:
    // Throws std::invalid_argument when textContext is null. Reads nothing yet.
    explicit VLLineStorage(VLTextStorage *textContext);

    VLTextStorage *textContext() const { return m_textContext; }
    // Stores the context and rebuilds the table from its text.
    void setTextContext(VLTextStorage *textContext);

    // Rebuilds the table; the range and change are not needed for that.
    void editedRange(VLRange range, VLUInteger changeInLength);
    // A table already made for text (on another thread, say): the next
    // rebuild takes it instead of counting when the storage then holds that
    // very string (the same memory, not merely equal text), and drops it either way.
    void offerLineRanges(const QString &text, VLLineRangeTable lineRanges);

    const VLLineRangeTable &lineRanges() const { return m_lineRanges; }
    VLUInteger numberOfLines() const { return VLUInteger(m_lineRanges.size()); }

private:
    void resetLineRangesCache();

    VLTextStorage *m_textContext = nullptr;
    VLLineRangeTable m_lineRanges;
    std::optional<std::pair<QString, VLLineRangeTable>> m_offeredLineRanges;
};
