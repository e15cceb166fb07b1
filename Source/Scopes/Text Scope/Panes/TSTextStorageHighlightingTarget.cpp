/*
 * Passes the calls of a highlighting target on to the text storage it refers to, so edits and
 * attributes land there directly and nothing is kept here.
 */
#include "TSTextStorageHighlightingTarget.h"

#include "VLTextStorage.h"

VLInteger TSTextStorageHighlightingTarget::length() const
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

void TSTextStorageHighlightingTarget::enumerateAttribute(
    const QString &name, VLRange range,
    const std::function<void(const QVariant &value, VLRange stretch)> &function) const
{
    // Stretches without the attribute arrive with an invalid value and are dropped, so the
    // function sees only stretches that carry a value.
    m_storage.enumerateAttribute(name, range, [&](const QVariant &value, VLRange stretch, bool &) {
        if (value.isValid())
            function(value, stretch);
    });
}
