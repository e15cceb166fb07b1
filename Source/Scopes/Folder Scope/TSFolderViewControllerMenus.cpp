#include "TSFolderViewController.h"

#include "TSDocumentController.h"
#include "TSDocumentWindowController.h"
#include "TSFolderABViewController.h"
#include "TSFolderOutlineView.h"
#include "TSFolderScopeDataSource.h"
#include "TSKeyModifier.h"
#include "TSLFileURLMenuEntries.h"
#include "TSLPreviewPanel.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMenuItemRow.h"
#include "TSStagingController.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTimer>

namespace {

// The context menu's fixed items; a row without a title is a separator.
const TSMenuItemRow FolderSideContextMenuRows[] = {
    {"Copy A to B", "arrowtriangle.right.fill", 0, "menuActionCopyRight", {}},
    {"Clone A to B", "Folder/arrowtriangle.right.fill.and.outline", 0, "menuActionCloneRight", {}},
    {"Copy B to A", "arrowtriangle.left.fill", 0, "menuActionCopyLeft", {}},
    {"Clone B to A", "Folder/arrowtriangle.left.fill.and.outline", 0, "menuActionCloneLeft", {}},
    {"Reset Choice", "xmark.circle", 0, "menuActionChooseNone", {}},
    {nullptr, nullptr, 0, nullptr, {}},
    {"Compare Selected Items", "rectangle.badge.plus", 0, "menuActionNewComparison", {}},
    {"Open Containing Folder", "arrow.up.folder", 0, "menuActionOpenContainingFolder", {}},
    {"Copy File Name", "", 0, "menuActionCopyFileName", {}},
    {nullptr, nullptr, 0, nullptr, {}},
    {"Quick Look", "eye", 0, "quickLookSelection", {}},
    {nullptr, nullptr, 0, nullptr, {}},
    {"Expand All Folders", "", 0, "expandAll", {}},
    {"Collapse All Folders", "", 0, "collapseAll", {}},
    {"Expand Folders with Changes", "", 0, "expandChanges", {}},
    {"Collapse Folders without Changes", "", 0, "collapseUnchanged", {}},
};

QByteArray folderSideMenuItemAction(const QAction *item)
{
    return item->property(TSLActionPropertyName).toByteArray();
}

// The selection spot of a side's file: 1 for side A, 2 for side B.
int folderSideSelectionSpot(quint64 position)
{
    return position == 1 ? 2 : 1;
}

} // namespace

QUrl TSFolderViewController::itemURLForRow(const TSFolderScopeRowData &row, quint64 position)
{
    const auto &rep = position == 1 ? row.fileRepB() : row.fileRepA();
    return rep ? rep->url() : QUrl();
}

QList<int> TSFolderViewController::currentIndexSetForOutlineViewContextMenu()
{
    TSFolderOutlineView *outline = outlineView();
    const QModelIndexList shown = outline->visibleRows();
    QList<int> selected;
    for (int row = 0; row < shown.size(); ++row) {
        if (outline->selectionModel()->isRowSelected(shown[row].row(), shown[row].parent()))
            selected << row;
    }
    const int clicked = outline->clickedRow();
    if (clicked >= 0 && clicked < shown.size() && !selected.contains(clicked)) {
        selectSingleRow(clicked, shown);
        return {clicked};
    }
    return selected;
}

TSFolderScopeRowData::Rows TSFolderViewController::currentRowItemsForOutlineViewContextMenu()
{
    const QList<int> indexes = currentIndexSetForOutlineViewContextMenu();
    const QModelIndexList shown = outlineView()->visibleRows();
    TSFolderScopeRowData::Rows rows;
    for (int index : indexes) {
        if (auto row = m_outlineModel ? m_outlineModel->sharedRowItem(shown[index]) : nullptr)
            rows << std::move(row);
    }
    return rows;
}

QMenu *TSFolderViewController::contextMenu()
{
    if (m_contextMenu)
        return m_contextMenu;
    m_contextMenu = new QMenu(outlineView());
    for (const TSMenuItemRow &row : FolderSideContextMenuRows) {
        if (!row.title) {
            m_contextMenu->addSeparator();
            continue;
        }
        QAction *item = TSNewMenuItem(row);
        item->setParent(m_contextMenu);
        connect(item, &QAction::triggered, this, [this, item] { sendAction(folderSideMenuItemAction(item), this, item); });
        m_contextMenu->addAction(item);
    }
    TSSetMenuItemTag(m_contextMenu->addSeparator(), FileEntriesMenuItemTag);
    return m_contextMenu;
}

QMenu *TSFolderViewController::outlineViewContextMenu(TSFolderOutlineView *)
{
    QMenu *menu = contextMenu();
    menuNeedsUpdate(menu);
    for (QAction *item : menu->actions()) {
        if (!folderSideMenuItemAction(item).isEmpty())
            item->setEnabled(validateMenuItem(item));
    }
    return menu;
}

void TSFolderViewController::menuNeedsUpdate(QMenu *menu)
{
    const QList<QAction *> items = menu->actions();
    qsizetype anchor = -1;
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (TSMenuItemTag(items[index]) == FileEntriesMenuItemTag)
            anchor = index;
    }
    for (qsizetype index = anchor + 1; index < items.size(); ++index) {
        menu->removeAction(items[index]);
        if (items[index]->parent() == menu)
            items[index]->deleteLater();
    }
    const TSFolderScopeRowData::Rows rows = currentRowItemsForOutlineViewContextMenu();
    if (rows.size() != 1)
        return;
    const QUrl url = itemURLForRow(*rows.first(), m_position);
    if (url.isLocalFile())
        menu->addActions(defaultMenuEntries(url, menu));
}

QString TSFolderViewController::contextMenuArrowSymbol(int direction, TSFolderMergeChoice possibility)
{
    const QString side = direction == 2 ? QStringLiteral("left") : QStringLiteral("right");
    const TSFolderMergeChoice mask = 0xF10 | TSFolderMergeChoice(direction);
    const bool onlyPlainFiles = (possibility & mask) == (0x110 | TSFolderMergeChoice(direction));
    return QStringLiteral("arrowtriangle.%1%2").arg(side, onlyPlainFiles ? QStringLiteral(".fill") : QString());
}

bool TSFolderViewController::validateMenuItem(QAction *item)
{
    const QByteArray action = folderSideMenuItemAction(item);
    const TSFolderScopeRowData::Rows rows = currentRowItemsForOutlineViewContextMenu();
    const TSFolderMergeChoice possibility = m_dataSource ? m_dataSource->combinedPermissiveMergePossibilityForRowItems(rows) : 0;
    const TSFolderMergeChoice choice = m_dataSource ? m_dataSource->combinedMergeChoiceForRowItems(rows) : 0;
    const bool free = !(choice & TSMergeInherited);
    if (action == "menuActionCopyRight" || action == "menuActionCopyLeft") {
        const int direction = action == "menuActionCopyRight" ? 1 : 2;
        item->setIcon(TSLSymbolImage::iconForSymbol(contextMenuArrowSymbol(direction, possibility)));
        return free && (possibility & TSFolderMergeChoice(direction));
    }
    if (action == "menuActionCloneRight")
        return free && (possibility & 0xF01) == 0x201;
    if (action == "menuActionCloneLeft")
        return free && (possibility & 0xF02) == 0x202;
    if (action == "menuActionChooseNone")
        return free && (choice & TSMergeDirectionMask);
    if (action == "menuActionNewComparison") {
        const auto hasSelection = [](TSFolderViewController *side) {
            return side && side->isViewLoaded() && side->outlineView()->selectionModel()->hasSelection();
        };
        return hasSelection(this) || hasSelection(m_siblingViewController);
    }
    if (action == "menuActionCopyFileName")
        return !rows.isEmpty();
    if (action == "menuActionOpenContainingFolder") {
        const TSFolderScopeRowData::Rows selected = selectedRowItems();
        return selected.size() == 1 && selected.first()->parent();
    }
    if (action == "collapseAll" || action == "expandAll" || action == "expandChanges" || action == "collapseUnchanged")
        return m_dataSource && m_dataSource->hasFolders();
    if (action == "quickLookSelection") {
        const bool previewing = TSLPreviewPanel::sharedPreviewPanelExists() && TSLPreviewPanel::sharedPreviewPanel()->isVisible();
        item->setText(previewing ? tr("Close Quick Look") : tr("Quick Look"));
        return previewing || outlineView()->selectionModel()->hasSelection();
    }
    return true;
}

void TSFolderViewController::stageContextMergeChoice(TSFolderMergeChoice requiredPossibility, TSFolderMergeChoice choice)
{
    const TSFolderScopeRowData::Rows rows = currentRowItemsForOutlineViewContextMenu();
    if (!m_dataSource || rows.isEmpty())
        return;
    const TSFolderMergeChoice possibility = m_dataSource->combinedPermissiveMergePossibilityForRowItems(rows);
    if ((possibility & requiredPossibility) != requiredPossibility)
        return;
    m_dataSource->stageMergeChoice(choice, rows);
    if (auto *detail = qobject_cast<TSFolderABViewController *>(parent()))
        detail->reloadDataForRowItems(rows);
}

void TSFolderViewController::menuActionCopyRight(QObject *)
{
    stageContextMergeChoice(TSMergeOperationCopy | TSMergeDirectionAToB, 17);
}

void TSFolderViewController::menuActionCopyLeft(QObject *)
{
    stageContextMergeChoice(TSMergeOperationCopy | TSMergeDirectionBToA, 18);
}

void TSFolderViewController::menuActionCloneRight(QObject *)
{
    stageContextMergeChoice(TSMergeOperationClone | TSMergeDirectionAToB, 33);
}

void TSFolderViewController::menuActionCloneLeft(QObject *)
{
    stageContextMergeChoice(TSMergeOperationClone | TSMergeDirectionBToA, 34);
}

void TSFolderViewController::menuActionChooseNone(QObject *)
{
    stageContextMergeChoice(0, TSMergeOperationCopy);
}

void TSFolderViewController::menuActionNewComparison(QObject *)
{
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
    for (const auto &row : currentRowItemsForOutlineViewContextMenu()) {
        const QString name = row->fileName();
        if (!name.isEmpty())
            names << name;
    }
    if (!names.isEmpty())
        QGuiApplication::clipboard()->setText(names.join(QLatin1Char('\n')));
}

void TSFolderViewController::menuActionOpenContainingFolder(QObject *)
{
    const TSFolderScopeRowData::Rows selected = selectedRowItems();
    const auto parentRow = selected.isEmpty() ? nullptr : selected.first()->parent();
    if (!parentRow)
        return;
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
    if (!outline->selectionModel()->hasSelection()) {
        const QModelIndexList shown = outline->visibleRows();
        const int clicked = outline->clickedRow();
        if (clicked >= 0 && clicked < shown.size())
            selectSingleRow(clicked, shown);
        return;
    }
    const bool inNewWindow = modifiers & TSQtModifier(TSKeyModifier::Option);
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
    if (TSDocument *open = documents.findDocumentWithURLResources(plainURLs)) {
        documents.selectDocument(open);
        return;
    }
    TSDocument *document = isViewLoaded() ? folderSideDocumentOfWindow(view()) : nullptr;
    if (!document)
        return;
    if (inNewWindow)
        TSStagingController::sharedController().openDocumentForURLs(urls);
    else
        TSStagingController::sharedController().openDocumentForURLs(urls, document);
}
