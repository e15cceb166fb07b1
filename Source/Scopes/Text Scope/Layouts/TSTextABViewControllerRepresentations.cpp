/*
 * Links the layout to the popover for normalizing and text filters, as its delegate: the popover
 * asks here for the present state and hands back the user's changes. After a toggle or filter
 * change it reloads, so it shows what was really applied. An open popover can also change owner:
 * takeShownRepresentationsPopover() gives it up and adoptShownRepresentationsPopover() takes it
 * in.
 */
#include "TSTextABViewController.h"

#include "TSLTextFiltersWindowController.h"

#include "TSDocument.h"
#include "TSTextFilterManager.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSToolbarSegmentedControl.h"

// One popover per comparison, made on first use; it shows the state read
// from here each time, so a change refused by a save prompt shows again as it was.
void TSTextABViewController::representationsAction(QObject *)
{
    if (!m_representationsControl)
        return;
    if (!m_representationsPopover) {
        m_representationsPopover = new TSLTextRepresentationViewController(m_representationsControl);
        m_representationsPopover->setDelegate(this);
    }
    m_representationsPopover->showFromButton(m_representationsControl);
}

TSLTextRepresentationViewController *TSTextABViewController::representationsPopover() const
{
    return m_representationsPopover;
}

bool TSTextABViewController::isRepresentationsPopoverShown() const
{
    return m_representationsPopover && m_representationsPopover->isPopoverShown();
}

void TSTextABViewController::toolbarWillRemoveItem(QWidget *item)
{
    // Just records that the popover was open when its control left the toolbar; a closed popover
    // leaves the flag as it was.
    if (item && item == m_representationsControl && isRepresentationsPopoverShown())
        m_shouldRestoreRepresentationsPopover = true;
}

TSLTextRepresentationViewController *TSTextABViewController::takeShownRepresentationsPopover()
{
    // A popover that is closed stays with this layout and the caller gets null.
    if (!isRepresentationsPopoverShown())
        return nullptr;
    TSLTextRepresentationViewController *popover = m_representationsPopover;
    // From here on the popover no longer calls back into this layout, and with the member cleared
    // the next representationsAction() makes a new one.
    popover->setDelegate(nullptr);
    m_representationsPopover = nullptr;
    return popover;
}

void TSTextABViewController::adoptShownRepresentationsPopover(TSLTextRepresentationViewController *popover)
{
    // The popover must not be null, as it is used at once.
    m_representationsPopover = popover;
    popover->setDelegate(this);
    m_shouldRestoreRepresentationsPopover = true;
}

bool TSTextABViewController::textRepresentationPopoverSupportsNormalizing(TSLTextRepresentationViewController *)
{
    return supportsNormalizing();
}

bool TSTextABViewController::textRepresentationPopoverIsNormalized(TSLTextRepresentationViewController *)
{
    return isNormalized();
}

void TSTextABViewController::textRepresentationPopoverSetNormalized(bool normalized, TSLTextRepresentationViewController *popover)
{
    // The popover passes the state it wants, but the action can only flip. A request for true
    // while already normalized therefore has to be dropped, or it would switch normalizing off.
    if (normalized != isNormalized())
        toggleNormalizeAction();
    popover->reloadData();
}

TSTextFilterPtr TSTextABViewController::textRepresentationPopoverCurrentFilter(TSLTextRepresentationViewController *)
{
    const TSTextScopeDataControllerHost *host = scopeDataHost();
    const TSDocument *document = host ? host->document() : nullptr;
    return document ? document->textFilter() : nullptr;
}

std::optional<QList<TSTextFilterPtr>> TSTextABViewController::textRepresentationPopoverAvailableFilters(
    TSLTextRepresentationViewController *popover)
{
    // No value means that filters are not on offer at all, which differs from an empty list.
    // Otherwise the custom filters come before the presets.
    if (!hasAvailableTextFilters())
        return std::nullopt;
    return textRepresentationPopoverCustomFilters(popover) + textRepresentationPopoverPresetFilters(popover);
}

QList<TSTextFilterPtr> TSTextABViewController::textRepresentationPopoverCustomFilters(TSLTextRepresentationViewController *)
{
    return TSTextFilterManager::sharedTextFilterManager()->customFilters();
}

QList<TSTextFilterPtr> TSTextABViewController::textRepresentationPopoverPresetFilters(TSLTextRepresentationViewController *)
{
    return TSTextFilterManager::sharedTextFilterManager()->presetFilters();
}

void TSTextABViewController::textRepresentationPopoverToggleFilter(const TSTextFilterPtr &filter,
                                                                   TSLTextRepresentationViewController *popover)
{
    toggleTextFilter(filter);
    popover->reloadData();
}

void TSTextABViewController::textRepresentationPopoverDisableAllFilters(TSLTextRepresentationViewController *popover)
{
    // A null filter stands for no filter, the same value the current filter has without a
    // document.
    setTextFilter(nullptr);
    popover->reloadData();
}

void TSTextABViewController::textRepresentationPopoverEditFilters(TSLTextRepresentationViewController *popover)
{
    popover->closePopover();
    TSLTextFiltersWindowController::showTextFiltersWindow();
}
