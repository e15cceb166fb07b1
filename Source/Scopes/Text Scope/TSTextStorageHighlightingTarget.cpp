/*
 * Passes length queries, edit brackets and attribute changes straight on to one text storage, with
 * no checks of its own, so valid ranges and pairing beginEditing with endEditing are the caller's
 * job.
 */
#include "TSTextStorageHighlightingTarget.h"

#include "VLTextStorage.h"

VLUInteger TSTextStorageHighlightingTarget::length() const
{
    return m_storage.length();
}

void TSTextStorageHighlightingTarget::beginEditing()
{
    m_storage.beginEditing();
}

void TSTextStorageHighlightingTarget::endEditing()
{
    m_storage.endEditing();
}

void TSTextStorageHighlightingTarget::addAttribute(const QString &name, const QVariant &value, VLRange range)
{
    m_storage.addAttribute(name, value, range);
}

void TSTextStorageHighlightingTarget::removeAttribute(const QString &name, VLRange range)
{
    m_storage.removeAttribute(name, range);
}
