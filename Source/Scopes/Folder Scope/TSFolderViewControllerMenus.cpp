/*
 * Decides which menu commands of a folder side are enabled and carries them out. Merge commands
 * take the rows held by the context menu, go through one shared staging step and let the parent
 * controller reload those rows. Opening commands mostly start from the outline's selection, turn
 * rows into staged URLs and end in openDocumentWithURLs, which hands over to a custom opener,
 * selects a document already open on the same URLs or asks the staging controller for one.
 * Position 1 stands for side B, other values for side A.
 */
#include "TSFolderViewController.h"

#include "TSDocumentController.h"
#include "TSDocumentWindowController.h"
#include "TSFolderABViewController.h"
#include "TSFolderOutlineView.h"
#include "TSFolderScopeDataSource.h"
#include "TSFolderSideContextMenu.h"
#include "TSKeyModifier.h"
#include "TSLPreviewPanel.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSMainMenuIdentifiers.h"
#include "TSStagingController.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QTimer>

namespace {

// The selection spot of a side's file: 1 for side A, 2 for side B.
int folderSideSelectionSpot(quint64 position)
{
    return position == 1 ? 2 : 1;
}

} // namespace

// A row may lack a file on one side. That side gives an empty QUrl, which the callers here filter
// out with isValid().
QUrl TSFolderViewController::itemURLForRow(const TSFolderScopeRowData &row, quint64 position)
{
    const auto &rep = position == 1 ? row.fileRepB() : row.fileRepA();
    return rep ? rep->url() : QUrl();
}

// Besides answering whether a command is enabled, this updates its item: copy commands get their
// arrow icon, Quick Look its title. Actions not named here stay enabled.
bool TSFolderViewController::validateMenuItem(QAction *item)
{
    const QByteArray action = TSFolderSideContextMenu::actionOf(item);
    const TSFolderScopeRowData::Rows rows = m_contextMenu.rows();
    // Without a data source both values are 0, so the bit tests below fail and no merge command is
    // enabled.
    const TSFolderMergeChoice possibility
        = m_dataSource ? m_dataSource->combinedPermissiveMergePossibilityForRowItems(rows) : 0;
    const TSFolderMergeChoice choice = m_dataSource ? m_dataSource->combinedMergeChoiceForRowItems(rows) : 0;
    // An inherited choice disables the copy, clone and choose-none commands for these rows.
    const bool free = !(choice & TSMergeInherited);
    if (action == "menuActionCopyRight" || action == "menuActionCopyLeft") {
        const int direction = action == "menuActionCopyRight" ? 1 : 2;
        item->setIcon(TSLSymbolImage::iconForSymbol(TSFolderSideContextMenu::arrowSymbol(direction, possibility)));
        return free && (possibility & TSFolderMergeChoice(direction));
    }
    // Under the mask the value must be exactly 0x201: 0x203 passes because bit 0x002 is masked
    // out, while 0x301 fails because a further bit of 0xF00 is set.
    if (action == "menuActionCloneRight")
        return free && (possibility & 0xF01) == 0x201;
    // The mirror test keeps bit 0x002 instead, so 0x203 passes here too and 0x201 fails.
    if (action == "menuActionCloneLeft")
        return free && (possibility & 0xF02) == 0x202;
    if (action == "menuActionChooseNone")
        return free && (choice & TSMergeDirectionMask);
    if (action == "menuActionNewComparison") {
        // The sibling may be null, and a side whose view isn't loaded counts as having no
        // selection.
        const auto hasSelection = [](TSFolderViewController *side) {
            return side && side->isViewLoaded() && side->outlineView()->selectionModel()->hasSelection();
        };
        return hasSelection(this) || hasSelection(m_siblingViewController);
    }
    if (action == "menuActionCopyFileName")
        return !rows.isEmpty();
    // Looks at the outline's selection rather than the context menu's rows, as the command itself
    // does. A row without a parent leaves it disabled.
    if (action == "menuActionOpenContainingFolder") {
        const TSFolderScopeRowData::Rows selected = selectedRowItems();
        return selected.size() == 1 && selected.first()->parent();
    }
    if (action == "collapseAll" || action == "expandAll" || action == "expandChanges" || action == "collapseUnchanged")
        return m_dataSource && m_dataSource->hasFolders();
    // A visible panel keeps the command enabled even without a selection, so that it can still be
    // closed.
    if (action == "quickLookSelection") {
        const bool previewing
            = TSLPreviewPanel::sharedPreviewPanelExists() && TSLPreviewPanel::sharedPreviewPanel()->isVisible();
        item->setText(previewing ? tr("Close Quick Look") : tr("Quick Look"));
        return previewing || outlineView()->selectionModel()->hasSelection();
    }
    return true;
}

// The possibility is worked out again here, so a command that doesn't fit the rows stages nothing.
// All the required bits must be present; a requirement of 0 passes for any rows.
void TSFolderViewController::stageContextMergeChoice(TSFolderMergeChoice requiredPossibility,
                                                     TSFolderMergeChoice choice)
{
    const TSFolderScopeRowData::Rows rows = m_contextMenu.rows();
    if (!m_dataSource || rows.isEmpty())
        return;
    const TSFolderMergeChoice possibility = m_dataSource->combinedPermissiveMergePossibilityForRowItems(rows);
    if ((possibility & requiredPossibility) != requiredPossibility)
        return;
    m_dataSource->stageMergeChoice(choice, rows);
    // Reloading follows staging so that the rows show the new choice. With another kind of parent
    // nothing is reloaded here.
    if (auto *detail = qobject_cast<TSFolderABViewController *>(parent()))
        detail->reloadDataForRowItems(rows);
}

void TSFolderViewController::menuActionCopyRight(QObject *)
{
    // 17 is 0x11, the low byte that createBucketLists files under CopyAToBKey; 18, used for the
    // other direction, is 0x12.
    stageContextMergeChoice(TSMergeOperationCopy | TSMergeDirectionAToB, 17);
}

void TSFolderViewController::menuActionCopyLeft(QObject *)
{
    stageContextMergeChoice(TSMergeOperationCopy | TSMergeDirectionBToA, 18);
}

void TSFolderViewController::menuActionCloneRight(QObject *)
{
    // 33 is 0x21, the low byte filed under CloneAToBKey; its counterpart 34 is 0x22.
    stageContextMergeChoice(TSMergeOperationClone | TSMergeDirectionAToB, 33);
}

void TSFolderViewController::menuActionCloneLeft(QObject *)
{
    stageContextMergeChoice(TSMergeOperationClone | TSMergeDirectionBToA, 34);
}

void TSFolderViewController::menuActionChooseNone(QObject *)
{
    // Requiring 0 lets a choice be cleared whatever the rows allow. The staged value has an
    // operation but no direction.
    stageContextMergeChoice(0, TSMergeOperationCopy);
}

void TSFolderViewController::menuActionNewComparison(QObject *)
{
    // Files of both sides go into one list and so into one request, this side's first. Two rows
    // picked on side A both get spot 1.
    QList<TSStagedURL> urls;
    for (TSFolderViewController *side : {this, m_siblingViewController.data()}) {
        if (!side || !side->isViewLoaded())
            continue;
        for (const auto &row : side->selectedRowItems()) {
            const QUrl url = itemURLForRow(*row, side->position());
            if (url.isValid())
                urls << TSStagedURL{url, folderSideSelectionSpot(side->position()), {}};
        }
    }
    openDocumentWithURLs(urls, false);
}

void TSFolderViewController::menuActionCopyFileName(QObject *)
{
    QStringList names;
    for (const auto &row : m_contextMenu.rows()) {
        const QString name = row->fileName();
        if (!name.isEmpty())
            names << name;
    }
    // With no names to copy, the clipboard keeps its content.
    if (!names.isEmpty())
        QGuiApplication::clipboard()->setText(names.join(QLatin1Char('\n')));
}

void TSFolderViewController::menuActionOpenContainingFolder(QObject *)
{
    const TSFolderScopeRowData::Rows selected = selectedRowItems();
    const auto parentRow = selected.isEmpty() ? nullptr : selected.first()->parent();
    if (!parentRow)
        return;
    // The parent folder may exist on one side only, and then a single URL is passed. No selection
    // spot is set for these folders.
    QList<TSStagedURL> urls;
    for (quint64 position : {0, 1}) {
        const QUrl url = itemURLForRow(*parentRow, position);
        if (url.isValid())
            urls << TSStagedURL{url, std::nullopt, {}};
    }
    openDocumentWithURLs(urls, false);
}

QList<QList<TSStagedURL>> TSFolderViewController::stagedURLsOfSelectedRows()
{
    // Holds one inner list per selected row, A before B. A row without a valid URL still adds an
    // empty list, which callers must expect.
    QList<QList<TSStagedURL>> lists;
    for (const auto &row : selectedRowItems()) {
        QList<TSStagedURL> urls;
        for (quint64 position : {0, 1}) {
            const QUrl url = itemURLForRow(*row, position);
            if (url.isValid())
                urls << TSStagedURL{url, folderSideSelectionSpot(position), {}};
        }
        lists << urls;
    }
    return lists;
}

void TSFolderViewController::openDocumentForSelection(QObject *)
{
    for (const QList<TSStagedURL> &urls : stagedURLsOfSelectedRows())
        openDocumentWithURLs(urls, false);
}

void TSFolderViewController::outlineViewDoubleClick(TSFolderOutlineView *outline, Qt::KeyboardModifiers modifiers)
{
    // With nothing selected, a double click selects the clicked row and opens nothing. The range
    // check is needed because selectSingleRow indexes the list directly.
    if (!outline->selectionModel()->hasSelection()) {
        const QModelIndexList shown = outline->visibleRows();
        const int clicked = outline->clickedRow();
        if (clicked >= 0 && clicked < shown.size())
            selectSingleRow(clicked, shown);
        return;
    }
    const bool inNewWindow = modifiers & TSQtModifier(TSKeyModifier::Option);
    // Each row is opened by its own timer call. The URLs are captured by value since the loop's
    // lists are gone by then, and passing this as context drops the call if the controller is
    // destroyed first.
    for (const QList<TSStagedURL> &urls : stagedURLsOfSelectedRows()) {
        if (urls.isEmpty())
            continue;
        // Opened after the click is handled, as the outline's double action is.
        QTimer::singleShot(0, this, [this, urls, inNewWindow] { openDocumentWithURLs(urls, inNewWindow); });
    }
}

// The document of the window that shows the widget; null outside a document window.
static TSDocument *folderSideDocumentOfWindow(const QWidget *view)
{
    auto *controller = qobject_cast<TSDocumentWindowController *>(windowControllerForWidget(view));
    return controller ? controller->document() : nullptr;
}

void TSFolderViewController::openDocumentWithURLs(const QList<TSStagedURL> &urls, bool inNewWindow)
{
    // The custom opener is asked before any check, so it can also receive an empty list.
    if (m_documentOpener) {
        m_documentOpener(urls, inNewWindow);
        return;
    }
    if (urls.isEmpty())
        return;
    QList<QUrl> plainURLs;
    for (const TSStagedURL &url : urls)
        plainURLs << url.url;
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    // A document already open on these URLs is selected, even when a new window was asked for.
    if (TSDocument *open = documents.findDocumentWithURLResources(plainURLs)) {
        documents.selectDocument(open);
        return;
    }
    // Without a surrounding document nothing is opened, not even with inNewWindow set.
    TSDocument *document = isViewLoaded() ? folderSideDocumentOfWindow(view()) : nullptr;
    if (!document)
        return;
    if (inNewWindow)
        TSStagingController::sharedController().openDocumentForURLs(urls);
    else
        TSStagingController::sharedController().openDocumentForURLs(urls, document);
}
