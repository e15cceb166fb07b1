/*
 * Tells the window's toolbar which items to place on its leading side, centre and trailing side,
 * builds the items that belong to changesets and decides whether they are enabled. The layout
 * follows from the sidebar being allowed and collapsed and from what the window can show. Items
 * not known here are left to the base class when they are made, and to the selected tab's
 * controller when the pixel inspector or file info is validated. Validation also keeps the history
 * preload and the sidebar mode control up to date.
 */
#include "TSChangesetDocumentViewController.h"

#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSChangesetSidebarModeControl.h"
#include "TSDocumentWindowController.h"
#include "TSLChangesetCommitHistoryPresenter.h"
#include "TSLChangesetCommitSummaryPresenter.h"
#include "TSLChangesetTabViewController.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSLToolbar.h"
#include "TSLToolbarItemGroup.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowToolbarComposition.h"
#include "TSScopeLoadingViewController.h"
#include "TSWorkingCopyChangesetSource.h"

#include <QMenu>
#include <QToolButton>

using ChangesetToolbarComposition = TSMainWindowToolbarComposition;

// Null without a document or when its source is of another kind, so callers also use it as the
// test for a working copy window.
std::shared_ptr<TSWorkingCopyChangesetSource> TSChangesetDocumentViewController::liveWorkingCopySource() const
{
    const TSChangesetDocument *document = changesetDocument();
    return document ? std::dynamic_pointer_cast<TSWorkingCopyChangesetSource>(document->source()) : nullptr;
}

// With the sidebar allowed and open and a summary possible, the order is flexible space,
// Summarize, history, tracking separator, flexible space. Collapsed, it shrinks to Summarize,
// history, flexible space. Without the sidebar, history comes first and a flexible space follows
// it.
QStringList TSChangesetDocumentViewController::toolbarLeadingItemIdentifiers(QToolBar *) const
{
    const bool collapsed = isSidebarCollapsed();
    QStringList identifiers;
    if (allowsChangesetSidebar()) {
        if (!collapsed)
            identifiers << ChangesetToolbarComposition::NSToolbarFlexibleSpaceItemIdentifier;
        if (m_commitSummary->commitSummaryCanRun())
            identifiers << TSChangesetToolbarSummarizeItemIdentifier;
        identifiers << TSChangesetToolbarCommitHistoryItemIdentifier;
    } else {
        identifiers << TSChangesetToolbarCommitHistoryItemIdentifier
                    << ChangesetToolbarComposition::NSToolbarFlexibleSpaceItemIdentifier;
        // The flexible space has already been added above; going on would put a second one
        // directly after it.
        if (collapsed)
            return identifiers;
    }
    if (!collapsed)
        identifiers << ChangesetToolbarComposition::NSToolbarSidebarTrackingSeparatorItemIdentifier;
    identifiers << ChangesetToolbarComposition::NSToolbarFlexibleSpaceItemIdentifier;
    return identifiers;
}

QStringList TSChangesetDocumentViewController::toolbarCenterItemIdentifiers(QToolBar *) const
{
    QStringList identifiers;
    if (showsFileInfoButton())
        identifiers << TSLToolbar::TSToolbarFilesInfoIdentifier;
    if (showsSharingButton())
        identifiers << TSToolbarShareItemIdentifier;
    // The space only sets the buttons apart from what precedes them, so it is left out when there
    // are none.
    if (!identifiers.isEmpty())
        identifiers.prepend(ToolbarSpaceItemIdentifier);
    return identifiers;
}

QStringList TSChangesetDocumentViewController::toolbarTrailingItemIdentifiers(QToolBar *) const
{
    if (!showsPixelInspectorButton())
        return {};
    return {ToolbarSpaceItemIdentifier, TSLToolbar::TSToolbarPixelInspectorItemIdentifier};
}

QAction *TSChangesetDocumentViewController::toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier)
{
    // Without the sidebar there is no mode group to build, so no item is made for this identifier.
    if (identifier == TSChangesetToolbarCommitHistoryItemIdentifier)
        return allowsChangesetSidebar() ? m_sidebarModeControl->makeSidebarModeGroup() : nullptr;
    if (identifier == TSChangesetToolbarSummarizeItemIdentifier) {
        auto *summarize = new TSLWindowToolbarItem(identifier, toolbar);
        summarize->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("text.line.3.summary")));
        summarize->setText(QStringLiteral("Summarize"));
        summarize->setLabel(QStringLiteral("Summarize"));
        summarize->setToolTip(QStringLiteral("Summarize Commits"));
        summarize->setTarget(this);
        // The action is looked up by name on the target, so this text must stay equal to the
        // method's name.
        summarize->setActionName("toggleCommitSummary");
        summarize->setBordered(true);
        // validateToolbarItem() does not know this identifier and would answer false, which would
        // disable the button.
        summarize->setAutovalidates(false);
        return summarize;
    }
    return TSDocumentViewController::toolbarItemForItemIdentifier(toolbar, identifier);
}

// Matches the item by its object name, which must therefore hold the toolbar identifier. Besides
// answering, it schedules the history preload for the history items, so validation is one of the
// things that starts loading. Unknown identifiers are answered with false.
bool TSChangesetDocumentViewController::validateToolbarItem(QAction *item)
{
    const QString identifier = item->objectName();
    if (identifier == TSChangesetToolbarCommitHistoryItemIdentifier) {
        m_commitHistory->scheduleCommitHistoryPreloadIfNeeded();
        if (!allowsChangesetSidebar())
            return m_commitHistory->canShowChangesetCommitHistory();
        m_sidebarModeControl->updateSidebarModeControl();
        return true;
    }
    if (identifier == TSChangesetToolbarFileModeSubitemIdentifier) {
        m_sidebarModeControl->updateSidebarModeControl();
        return true;
    }
    if (identifier == TSChangesetToolbarCommitHistorySubitemIdentifier) {
        m_commitHistory->scheduleCommitHistoryPreloadIfNeeded();
        m_sidebarModeControl->updateSidebarModeControl();
        // For a working copy this segment opens the options popover, so it stays enabled even when
        // there is no history.
        return liveWorkingCopySource() != nullptr || m_commitHistory->canShowChangesetCommitHistory();
    }
    TSLChangesetTabViewItem::Pointer tab = m_tabViewController ? m_tabViewController->selectedTabViewItem() : nullptr;
    QKViewController *selected = tab ? tab->viewController() : nullptr;
    if (identifier == TSLToolbar::TSToolbarPixelInspectorItemIdentifier
        || identifier == TSLToolbar::TSToolbarFilesInfoIdentifier) {
        if (identifier == TSLToolbar::TSToolbarFilesInfoIdentifier
            && !qobject_cast<TSScopeLoadingViewController *>(selected))
            return false;
        bool answer = false;
        // The selected controller need not implement the method, so it is looked up before the
        // call by its exact signature. Without it, or without a selected tab, the item is
        // disabled.
        if (selected && selected->metaObject()->indexOfMethod("validateToolbarItem(QAction*)") >= 0)
            QMetaObject::invokeMethod(selected, "validateToolbarItem", Qt::DirectConnection, Q_RETURN_ARG(bool, answer),
                                      Q_ARG(QAction *, item));
        return answer;
    }
    return false;
}
