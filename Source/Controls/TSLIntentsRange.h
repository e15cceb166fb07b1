#pragma once

#include "TSLPresentationIntent.h"

#include "VLRange.h"

#include <cstdint>
#include <vector>

// One run of parsed Markdown on its way to styled text: its characters, its
// inline presentation bits and its blocks from the innermost out. Plain
// value; any thread.
class TSLIntentsRange
{
public:
    TSLIntentsRange(VLRange range, unsigned inlineIntent, std::vector<TSLPresentationIntentPointer> intents);

    VLRange range() const { return m_range; }
    void setRange(VLRange range) { m_range = range; }
    unsigned inlineIntent() const { return m_inlineIntent; }
    // The run's block first, then the blocks around it.
    const std::vector<TSLPresentationIntentPointer> &intents() const { return m_intents; }

    // The outermost paragraph holding the run; 0 outside paragraphs.
    std::int64_t paragraphIdentity() const;
    // The line the run belongs on: its outermost paragraph, else its own
    // block (a heading or a code block). Two runs of different blocks never
    // share a line.
    std::int64_t blockIdentity() const;
    // The innermost list item holding the run; 0 (all three) outside lists.
    std::int64_t listItemIdentity() const;
    std::int64_t indentationLevel() const;

private:
    const TSLPresentationIntent *innermostListItem() const;

    VLRange m_range;
    unsigned m_inlineIntent = 0;
    std::vector<TSLPresentationIntentPointer> m_intents;
};
