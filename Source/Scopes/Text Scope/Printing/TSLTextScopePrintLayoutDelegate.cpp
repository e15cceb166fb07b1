/*
 * Answers a layout manager's queries about one side's markers and the width of control characters.
 * The width query reads the manager's text storage and its two settings for invisibles, and may
 * consult the marker lookup to see whether the character lies in a change. It also writes to the
 * storage, so it is more than a question.
 */
#include "TSLTextScopePrintLayoutDelegate.h"

#include "TSLTextViewInvisibleCharacterCell.h"
#include "TSTextLayoutManager.h"
#include "TSTextLayoutMarkerController.h"
#include "VLTextStorage.h"

TSLTextScopePrintLayoutDelegate::TSLTextScopePrintLayoutDelegate(TSTextLayoutMarkerController *markers, QString side)
    : m_markers(markers)
    , m_side(std::move(side))
{
}

QList<TSTextLayoutMarker::Pointer>
TSLTextScopePrintLayoutDelegate::layoutManagerTextLayoutMarkersOfType(TSTextLayoutManager *,
                                                                      TSTextLayoutMarkerType type, VLRange range)
{
    // The controller is held weakly; once it is gone, both lookups find no markers.
    if (!m_markers)
        return {};
    return m_markers->layoutMarkersWithType(type, range, m_side, &TSTextLayoutMarker::mergedRange);
}

bool TSLTextScopePrintLayoutDelegate::isCharacterAtIndexInChangeBlock(VLInteger index) const
{
    return m_markers
        && !m_markers
                ->layoutMarkersWithType(TSTextLayoutMarkerTypeChange, {index, 1}, m_side,
                                        &TSTextLayoutMarker::mergedRange)
                .isEmpty();
}

double TSLTextScopePrintLayoutDelegate::layoutManagerWidthForControlCharacterAtIndex(TSTextLayoutManager *layoutManager,
                                                                                     VLInteger index)
{
    VLTextStorage *storage = layoutManager->textStorage();
    // -1 stands for no capsule width, and is returned before the storage is touched.
    if (!storage || index >= storage->length())
        return -1;
    const char16_t codePoint = storage->string().at(qsizetype(index)).unicode();
    if (!TSLTextViewInvisibleCharacterCell::canShowUnicodeCodePoint(codePoint) || layoutManager->hideAllInvisibles())
        return -1;
    if (layoutManager->showInvisiblesInChangesOnly() && !isCharacterAtIndexInChangeBlock(index))
        return -1;
    storage->addAttribute(TSLIsInvisibleCharacterAttributeName, true, {index, 1});
    return TSLTextViewInvisibleCharacterCell::capsuleBoundingBoxForUnicodeCodePoint(codePoint, true).width();
}
