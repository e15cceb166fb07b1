/*
 * Shows the favourites as a grid of tiles and keeps a flat list model and a delegate's cache of
 * tiles in step with the shared manager's list. The manager's change signal and the page's Show
 * event both lead to favoriteDocumentsDidChange, which takes the new list, prunes the cache and
 * resets the model. Painting and tool tips go from a row through the model to the cached tile of
 * its entry. Double clicks, key actions and the context menu end in openFavorite or
 * removeFromFavorites, which take entries rather than rows, so a refill in between cannot redirect
 * them.
 */
#include "TSLWelcomeFavoritesViewController.h"

#include "TSDocumentController.h"
#include "TSLFavoriteDocumentsManager.h"
#include "TSLWelcomeFavoriteCollectionViewItem.h"
#include "TSLWelcomeHeaderViewController.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

// The page's favourites as one list of rows.
class TSLWelcomeFavoritesModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // The whole list is swapped in one reset, not row by row. A reset also clears the view's
    // selection, so selectedEntry finds nothing after a refill until a tile is selected again.
    void setEntries(const TSLRecentDocument::List &entries)
    {
        beginResetModel();
        m_entries = entries;
        endResetModel();
    }
    // A row out of range, including the -1 of an invalid index, gives a null pointer, so callers
    // test the entry and not the row.
    TSLRecentDocument::Pointer entryAtRow(int row) const { return m_entries.value(row); }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The delegate paints without asking for these roles; they give the entry's name to
        // accessibility and to Qt's own text search.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_entries.value(index.row()) ? m_entries.value(index.row())->displayName : QString();
        return {};
    }

private:
    TSLRecentDocument::List m_entries;
};

// Draws the tiles; a tile is filled once per entry object and kept while
// its entry is among the favourites shown.
class TSLWelcomeFavoritesDelegate : public QStyledItemDelegate
{
public:
    TSLWelcomeFavoritesDelegate(TSLWelcomeFavoritesModel *model, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

    // The first request for an entry inserts an empty tile, which is then filled; later requests
    // find it again. The reference points into the hash, and a later insertion may move it, so use
    // it at once and do not store it.
    const TSLWelcomeFavoriteCollectionViewItem &itemForRow(int row) const
    {
        const TSLRecentDocument::Pointer entry = m_model->entryAtRow(row);
        TSLWelcomeFavoriteCollectionViewItem &item = m_items[entry.get()];
        item.setFavoriteDocument(entry);
        return item;
    }
    // Forgets the tiles of entries no longer shown.
    void keepOnly(const TSLRecentDocument::List &entries)
    {
        // The keys are bare addresses that do not keep their entries alive, so a tile left behind
        // could turn up under the address of a later entry. With tiles for A, B and C and a new
        // list of B and D, only B's tile is carried over; D gets one when it is first asked for.
        QHash<const TSLRecentDocument *, TSLWelcomeFavoriteCollectionViewItem> kept;
        for (const TSLRecentDocument::Pointer &entry : entries) {
            if (m_items.contains(entry.get()))
                kept.insert(entry.get(), m_items.value(entry.get()));
        }
        m_items = std::move(kept);
    }
    void setHighlightedRow(int row) { m_highlightedRow = row; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        using Highlight = TSLWelcomeFavoriteCollectionViewItem::Highlight;
        // Selection wins: a selected tile whose menu is open is still painted as selected.
        const Highlight highlight = option.state & QStyle::State_Selected ? Highlight::Selected
            : index.row() == m_highlightedRow                             ? Highlight::Highlighted
                                                                          : Highlight::None;
        itemForRow(index.row()).paint(*painter, option.rect, highlight, option.palette);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Qt's flow layout keeps one more spacing after a row's last tile
        // and room for a vertical scroll bar.
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        if (!view)
            return TSLWelcomeFavoriteCollectionViewItem::tileSizeForGridWidth(0);
        // With a scroll bar 16 pixels wide this reserves 10 + 16 = 26, so a viewport of 626 pixels
        // is shared out as 600. Without the reserve the second tile could wrap onto a row of its
        // own.
        const int reserved = TSLWelcomeFavoriteCollectionViewItem::InterItemSpacing
            + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        return TSLWelcomeFavoriteCollectionViewItem::tileSizeForGridWidth(view->viewport()->width() - reserved);
    }
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // The option's rectangle and the event's position are both in viewport coordinates, so
        // they can be compared directly. An empty tip hides the one still showing from another
        // part of the tile.
        const QString tip = itemForRow(index.row()).toolTipAt(option.rect, event->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), tip, view);
        return true;
    }

private:
    TSLWelcomeFavoritesModel *m_model;
    // Mutable because paint is const, yet has to create tiles on demand.
    mutable QHash<const TSLRecentDocument *, TSLWelcomeFavoriteCollectionViewItem> m_items;
    // A row number, not an entry; -1 matches no row.
    int m_highlightedRow = -1;
};

// The delegate is built from m_model, so m_model must stay declared before m_delegate. The signal
// may arrive before the page is loaded, which works because the refill touches only the model, the
// delegate and the list, not the grid.
TSLWelcomeFavoritesViewController::TSLWelcomeFavoritesViewController(QObject *parent)
    : QKViewController(parent)
    , m_model(new TSLWelcomeFavoritesModel(this))
    , m_delegate(new TSLWelcomeFavoritesDelegate(m_model, this))
{
    connect(&TSLFavoriteDocumentsManager::sharedManager(), &TSLFavoriteDocumentsManager::favoriteDocumentsChanged, this,
            &TSLWelcomeFavoritesViewController::favoriteDocumentsDidChange);
}

TSLWelcomeFavoritesViewController::~TSLWelcomeFavoritesViewController() = default;

// Builds the page without filling it: the Show event caught by the filter installed here brings
// the first entries.
void TSLWelcomeFavoritesViewController::loadView()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 16, 0, 0);
    auto *title = new QLabel(WindowTitle, page);
    TSLWelcomeHeaderViewController::applyPageTitleFont(*title);
    title->setContentsMargins(TSLWelcomeFavoriteCollectionViewItem::SectionInset + 8, 0, 0, 0);
    layout->addWidget(title);
    m_collectionView = new TSLVimKeyCollectionView(page);
    m_collectionView->setObjectName(QStringLiteral("TSLWelcomeFavoritesGrid"));
    m_collectionView->setViewMode(QListView::IconMode);
    m_collectionView->setFlow(QListView::LeftToRight);
    m_collectionView->setWrapping(true);
    m_collectionView->setResizeMode(QListView::Adjust);
    // Icon mode would otherwise let the user drag tiles out of their places.
    m_collectionView->setMovement(QListView::Static);
    // Lets the view measure one tile for all, which holds because sizeHint ignores the index.
    m_collectionView->setUniformItemSizes(true);
    // The spacing is both the section's inset and the gap between tiles.
    m_collectionView->setSpacing(TSLWelcomeFavoriteCollectionViewItem::InterItemSpacing);
    m_collectionView->setFrameShape(QFrame::NoFrame);
    m_collectionView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_collectionView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_collectionView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_collectionView->viewport()->setAutoFillBackground(false);
    m_collectionView->setModel(m_model);
    // The view owns neither the model nor the delegate; both are children of this controller.
    m_collectionView->setItemDelegate(m_delegate);
    m_collectionView->setTarget(this);
    m_collectionView->viewport()->installEventFilter(this);
    connect(m_collectionView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { openFavorite(entryAtRow(index.row())); });
    connect(m_collectionView, &QWidget::customContextMenuRequested, this,
            &TSLWelcomeFavoritesViewController::showContextMenu);
    layout->addWidget(m_collectionView, 1);
    page->setFocusProxy(m_collectionView);
    page->installEventFilter(this);
    setView(page);
}

bool TSLWelcomeFavoritesViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Show)
        favoriteDocumentsDidChange();
    // Tile widths follow the grid's width.
    // (The type first: the viewport still sends events while the grid around
    // it is being destroyed, and the grid must not be asked for it then.)
    if (event->type() == QEvent::Resize && m_collectionView && watched == m_collectionView->viewport())
        m_collectionView->doItemsLayout();
    // Neither event is consumed: the page and the viewport still handle them as usual.
    return QKViewController::eventFilter(watched, event);
}

TSLVimKeyCollectionView *TSLWelcomeFavoritesViewController::collectionView()
{
    // Called for its effect, not its result: the grid pointer is null until loadView has run.
    view();
    return m_collectionView;
}

TSLRecentDocument::Pointer TSLWelcomeFavoritesViewController::entryAtRow(int row) const
{
    return m_model->entryAtRow(row);
}

void TSLWelcomeFavoritesViewController::favoriteDocumentsDidChange()
{
    // The controller's list and the model's are replaced together, so a row means the same entry
    // in both.
    m_favoriteDocuments = TSLFavoriteDocumentsManager::sharedManager().favoriteDocuments();
    m_delegate->keepOnly(m_favoriteDocuments);
    m_model->setEntries(m_favoriteDocuments);
}

void TSLWelcomeFavoritesViewController::openFavorite(const TSLRecentDocument::Pointer &entry)
{
    if (!entry) {
        QApplication::beep();
        return;
    }
    TSDocumentController::sharedDocumentController().openRecentDocument(*entry);
}

// Refills outright instead of relying on the manager's signal; a second refill from that signal
// would give the same result. A null entry removes nothing but still refreshes the grid.
void TSLWelcomeFavoritesViewController::removeFromFavorites(const TSLRecentDocument::Pointer &entry)
{
    if (entry)
        TSLFavoriteDocumentsManager::sharedManager().removeFromFavorites(*entry);
    favoriteDocumentsDidChange();
}

TSLRecentDocument::Pointer TSLWelcomeFavoritesViewController::selectedEntry()
{
    // Single selection mode leaves at most one index here, so the first is the whole selection.
    const QModelIndexList selected = collectionView()->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : entryAtRow(selected.first().row());
}

void TSLWelcomeFavoritesViewController::openSelectedItem(TSLVimKeyCollectionView *)
{
    openFavorite(selectedEntry());
}

void TSLWelcomeFavoritesViewController::removeSelectedItem(TSLVimKeyCollectionView *)
{
    // Checked here because removeFromFavorites stays silent on a null entry, while a key press
    // without a selection should beep.
    if (const TSLRecentDocument::Pointer entry = selectedEntry())
        removeFromFavorites(entry);
    else
        QApplication::beep();
}

void TSLWelcomeFavoritesViewController::showContextMenu(const QPoint &position)
{
    // The position is in viewport coordinates, as indexAt expects. A click between tiles gives an
    // invalid index, and no menu opens.
    const QModelIndex index = m_collectionView->indexAt(position);
    const TSLRecentDocument::Pointer entry = entryAtRow(index.row());
    if (!index.isValid() || !entry)
        return;
    QMenu menu(m_collectionView);
    // Both actions hold the entry itself, so they still act on the clicked favourite if the list
    // is refilled while the menu is open.
    connect(menu.addAction(OpenMenuTitle), &QAction::triggered, this, [this, entry] { openFavorite(entry); });
    connect(menu.addAction(RemoveMenuTitle), &QAction::triggered, this, [this, entry] { removeFromFavorites(entry); });
    // The tile stays highlighted while its menu is open.
    m_delegate->setHighlightedRow(index.row());
    m_collectionView->viewport()->update();
    // Runs its own event loop until the menu closes, and the chosen action is carried out within
    // it. After a removal the row may already belong to another tile, so the highlight has to be
    // cleared afterwards.
    menu.exec(m_collectionView->viewport()->mapToGlobal(position));
    m_delegate->setHighlightedRow(-1);
    if (m_collectionView)
        m_collectionView->viewport()->update();
}
