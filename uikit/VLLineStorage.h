#pragma once

#include "VLLineRangeTable.h"
#include "VLRange.h"

#include <QString>

#include <cstdint>

#include <optional>
#include <utility>

#include <vector>

class VLTextStorage;

// The line table of a text storage: one range per line, terminator included,
// in text order, contiguous, covering the whole text (a final terminator opens
// no empty line; an empty text has no lines). A character edit counts again
// only the lines about it and moves those after it, so that a small edit of
// a text of millions of lines does not scan the whole text. Owned by its
// text storage; main thread only.
class VLLineStorage
{
public:
    // Throws std::invalid_argument when textContext is null. Reads nothing yet.
    explicit VLLineStorage(VLTextStorage *textContext);

    VLTextStorage *textContext() const { return m_textContext; }
    // Stores the context and rebuilds the table from its text.
    void setTextContext(VLTextStorage *textContext);

    // Follows an edit of range (in the text before it) that changed the
    // length by changeInLength; the storage already holds the new text.
    void editedRange(VLRange range, VLInteger changeInLength);
    // A table already made for text (on another thread, say): the next
    // rebuild takes it instead of counting when the storage then holds that
    // very string (the same memory, not merely equal text), and drops it either way.
    void offerLineRanges(const QString &text, VLLineRangeTable lineRanges);

    const VLLineRangeTable &lineRanges() const { return m_lineRanges; }
    VLInteger numberOfLines() const { return VLInteger(m_lineRanges.size()); }

private:
    void resetLineRangesCache();
    // False, changing nothing, when the table cannot follow the edit so.
    bool updateLinesAbout(VLRange range, std::int64_t changeInLength);

    VLTextStorage *m_textContext = nullptr;
    VLLineRangeTable m_lineRanges;
    std::optional<std::pair<QString, VLLineRangeTable>> m_offeredLineRanges;
};
