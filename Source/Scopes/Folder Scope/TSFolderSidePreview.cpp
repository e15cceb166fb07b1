/*
 * Feeds the shared preview panel with local file URLs from one side's selected rows. togglePanel()
 * sets the items before it opens the panel, followSelection() renews them while the panel is
 * visible, and both draw on items(). sourceFrameOnScreen() goes the other way, from a URL back to
 * an icon's place on screen.
 */
#include "TSFolderSidePreview.h"

#include "TSFolderCellDelegate.h"
#include "TSFolderOutlineModel.h"
#include "TSFolderOutlineView.h"
#include "TSFolderViewController.h"
#include "TSLPreviewPanel.h"

#include <cmath>

TSFolderSidePreview::TSFolderSidePreview(TSFolderViewController &side)
    : m_side(side)
{
}

QList<QUrl> TSFolderSidePreview::items()
{
    QList<QUrl> urls;
    for (const auto &row : m_side.selectedRowItems()) {
        const auto &rep = m_side.position() == 0 ? row->fileRepA() : row->fileRepB();
        if (rep && rep->url().isLocalFile())
            urls << rep->url();
    }
    return urls;
}

void TSFolderSidePreview::togglePanel()
{
    TSLPreviewPanel *panel = TSLPreviewPanel::sharedPreviewPanel();
    if (panel->isVisible()) {
        panel->togglePanel();
        return;
    }
    const QList<QUrl> previewed = items();
    panel->setPreviewItems(previewed);
    // With nothing to preview the panel still opens, from an empty rectangle.
    panel->togglePanel(previewed.isEmpty() ? QRect() : sourceFrameOnScreen(previewed.first()));
}

bool TSFolderSidePreview::isPreviewSide()
{
    // The focus widget of a window stays while another window (the panel) is active.
    const QWidget *focus = m_side.outlineView()->window()->focusWidget();
    if (focus == m_side.outlineView())
        return true;
    TSFolderViewController *other = m_side.siblingViewController();
    // Focus in neither outline, say in a text field, makes position 0 the preview side and
    // position 1 not, so the two do not both feed the panel.
    return m_side.position() == 0 && !(other && other->isViewLoaded() && focus == other->outlineView());
}

void TSFolderSidePreview::followSelection()
{
    // Selections are mirrored to the other side, which must not take the panel over.
    if (TSLPreviewPanel::sharedPreviewPanelExists() && TSLPreviewPanel::sharedPreviewPanel()->isVisible()
        && isPreviewSide())
        TSLPreviewPanel::sharedPreviewPanel()->setPreviewItems(items());
}

QRect TSFolderSidePreview::sourceFrameOnScreen(const QUrl &item)
{
    TSFolderViewController *sibling = m_side.siblingViewController();
    TSFolderOutlineModel *model = m_side.outlineModel();
    for (const auto &row : m_side.selectedRowItems()) {
        auto rep = m_side.displayRepForRowItem(row.get());
        TSFolderViewController *owner = &m_side;
        // When only the sibling has an item to display for this row, its outline and cell style
        // are measured instead.
        if (!rep && sibling) {
            rep = sibling->displayRepForRowItem(row.get());
            owner = sibling;
        }
        if (!rep)
            continue;
        const auto other = rep->sibling();
        const bool holdsItem = rep->url() == item || (other && other->url() == item)
            || TSFolderViewController::itemURLForRow(*row, 0) == item
            || TSFolderViewController::itemURLForRow(*row, 1) == item;
        if (!holdsItem)
            continue;
        TSFolderOutlineView *outline = owner->outlineView();
        // The index is from this side's model even when the owner is the sibling; visualRect()
        // finds it only if both outlines present that same model.
        const QModelIndex index = model ? model->indexForRowItem(row.get()) : QModelIndex();
        const QRect cell = outline->visualRect(index.siblingAtColumn(0));
        // A row inside a collapsed folder has no valid rectangle, and the search ends with an
        // empty one.
        if (!cell.isValid())
            return {};
        const QRect icon = TSFolderCellDelegate::iconRectInCell(cell, int(std::lround(owner->cellStyle().iconSize())));
        return QRect(outline->viewport()->mapToGlobal(icon.topLeft()), icon.size());
    }
    return {};
}
