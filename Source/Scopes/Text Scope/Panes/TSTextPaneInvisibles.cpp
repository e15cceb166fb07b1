/*
 * Passes the two visibility settings through to the pane's layout manager and gives a capsule
 * width when asked about a control character. The width query remembers that the text has such
 * characters, and a later change of a setting uses that to choose between a new layout and a plain
 * repaint.
 */
#include "TSTextPaneInvisibles.h"

#include "TSLTextViewInvisibleCharacterCell.h"
#include "TSTextLayoutManager.h"
#include "TSTextPaneChangeSelection.h"
#include "TSTextViewController.h"
#include "VLTextStorage.h"

TSTextPaneInvisibles::TSTextPaneInvisibles(TSTextViewController &pane)
    : m_pane(pane)
{
}

bool TSTextPaneInvisibles::hideAllInvisibles() const
{
    return m_pane.tsLayoutManager() && m_pane.tsLayoutManager()->hideAllInvisibles();
}

void TSTextPaneInvisibles::setHideAllInvisibles(bool hide)
{
    changeSetting(&TSTextLayoutManager::setHideAllInvisibles, hide);
}

bool TSTextPaneInvisibles::showInvisiblesInChangesOnly() const
{
    return m_pane.tsLayoutManager() && m_pane.tsLayoutManager()->showInvisiblesInChangesOnly();
}

void TSTextPaneInvisibles::setShowInvisiblesInChangesOnly(bool changesOnly)
{
    changeSetting(&TSTextLayoutManager::setShowInvisiblesInChangesOnly, changesOnly);
}

void TSTextPaneInvisibles::changeSetting(void (TSTextLayoutManager::*setter)(bool), bool value)
{
    TSTextLayoutManager *layoutManager = m_pane.tsLayoutManager();
    if (!layoutManager)
        return;
    (layoutManager->*setter)(value);
    // Capsules change the layout's widths, so a text that has any is laid out again.
    if (m_needsLayoutOnInvisibilityChange)
        layoutManager->invalidateAllLayout();
    // Repaints even when the layout still holds.
    m_pane.textView()->update();
}

double TSTextPaneInvisibles::widthForControlCharacterAtIndex(TSTextLayoutManager &layoutManager, VLInteger index)
{
    const QString &string = m_pane.textStorage()->string();
    if (index >= VLInteger(string.size()))
        return -1;
    const char16_t codePoint = string.at(qsizetype(index)).unicode();
    if (!TSLTextViewInvisibleCharacterCell::canShowUnicodeCodePoint(codePoint))
        return -1;
    // Set before the settings are looked at: a character that is hidden now needs a new layout
    // once it is shown.
    m_needsLayoutOnInvisibilityChange = true;
    if (layoutManager.hideAllInvisibles())
        return -1;
    if (layoutManager.showInvisiblesInChangesOnly() && !m_pane.changeSelection().isCharacterAtIndexInChangeBlock(index))
        return -1;
    // The mark covers this one character and stays on the text storage; characters that are not
    // shown return above without adding it.
    m_pane.textStorage()->addAttribute(TSLIsInvisibleCharacterAttributeName, true, {index, 1});
    return TSLTextViewInvisibleCharacterCell::capsuleBoundingBoxForUnicodeCodePoint(codePoint, false).width();
}
