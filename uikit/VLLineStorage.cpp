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
    m_lineRanges = m_textContext ? getLineRanges(m_textContext->string()) : std::vector<VLRange>();
}
