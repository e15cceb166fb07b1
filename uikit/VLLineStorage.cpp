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

void VLLineStorage::offerLineRanges(const QString &text, VLLineRangeTable lineRanges)
{
    m_offeredLineRanges.emplace(text, std::move(lineRanges));
}

void VLLineStorage::resetLineRangesCache()
{
    std::optional<std::pair<QString, VLLineRangeTable>> offered = std::exchange(m_offeredLineRanges, std::nullopt);
    if (!m_textContext) {
        m_lineRanges = {};
        return;
    }
    const QString &text = m_textContext->string();
    if (offered && offered->first.constData() == text.constData() && offered->first.size() == text.size())
        m_lineRanges = std::move(offered->second);
    else
        m_lineRanges = getLineRanges(text);
}
