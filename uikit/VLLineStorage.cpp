#include "VLLineStorage.h"

#include "VLStringLineRanges.h"
#include "VLTextStorage.h"

#include <stdexcept>

VLLineStorage::VLLineStorage(VLTextStorage *textContext)
    : m_textContext(textContext)
{
    if (!textContext)
        throw std::invalid_argument(QString::asprintf("%p %s inTextContext cannot be nil", static_cast<void *>(this),
                                                      "initWithTextContext:")
                                        .toStdString());
}

void VLLineStorage::setTextContext(VLTextStorage *textContext)
{
    m_textContext = textContext;
    resetLineRangesCache();
}

void VLLineStorage::editedRange(VLRange, VLUInteger)
{
    resetLineRangesCache();
}

void VLLineStorage::resetLineRangesCache()
{
    std::vector<VLRange> ranges;
    if (m_textContext)
        ranges = getLineRanges(m_textContext->string());
    // The table is kept for the text's lifetime; a million lines should not
    // carry the growth slack of push_back.
    ranges.shrink_to_fit();
    m_lineRanges = std::move(ranges);
}
