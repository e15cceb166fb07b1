/*
 * Shows the recent comparisons as widgets laid over a table that paints nothing itself and
 * supplies geometry, scrolling and selection. A change in the shared manager, or the page being
 * shown, leads to recentDocumentsDidChange, which switches between table and empty state and then
 * rebuilds the rows. m_recentDocuments holds the manager's list as read, m_listedDocuments the
 * same without duplicates; the second runs parallel to the model's rows, so row numbers must be
 * looked up there. Double clicks and the context menu keep their row in m_clickedRow while an
 * action runs; otherwise the actions take the selected row.
 */
#include "TSLWelcomeRecentsViewController.h"

#include "TSDocumentController.h"
#include "TSLFavoriteDocumentsManager.h"
#include "TSLWelcomeHeaderViewController.h"
#include "TSLWelcomeListTable.h"
#include "TSLWelcomeRecentsCellView.h"
#include "TSLWelcomeRecentsRowView.h"
#include "TSLWelcomeRepositoryPickRefsController.h"
#include "TSLWelcomeWindowContext.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_set>

namespace {

// Paints nothing: each row's view covers its cell.
class TSLWelcomeRecentsBlankDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override { }
};

} // namespace

TSLWelcomeRecentsViewController::TSLWelcomeRecentsViewController(QObject *parent)
    : QKViewController(parent)
{
    // A change that arrives before the view is loaded is dropped by the slot; loadView reads the
    // current list itself.
    connect(&TSLRecentDocumentsManager::sharedManager(), &TSLRecentDocumentsManager::recentDocumentsChanged, this,
            &TSLWelcomeRecentsViewController::recentDocumentsDidChange);
    // Set up here but not started: eventFilter starts the timer when the page shows and stops it
    // when it hides, so the tick finds a model that loadView has made.
    m_minuteTimer.setInterval(MinuteMilliseconds);
    connect(&m_minuteTimer, &QTimer::timeout, this, [this] { updateTimeDisplayAnimated(true); });
}

TSLWelcomeRecentsViewController::~TSLWelcomeRecentsViewController() = default;

// The items come in display order. Without an entry the sole choice is to clear the list; with
// one, the optional items stand between Open and the separator, and Remove is last.
QList<TSLWelcomeRecentsViewController::MenuItem>
TSLWelcomeRecentsViewController::contextMenuItems(const TSLRecentDocument *entry)
{
    if (!entry)
        return {{ClearRecentsTitle, MenuAction::ClearRecents}};
    QList<MenuItem> items{{OpenTitle, MenuAction::Open}};
    // An empty text means there is no other closing behaviour to offer, so the item is left out.
    const QString closingText = TSLWelcomeWindowContext::invertClosingBehaviorString();
    if (!closingText.isEmpty())
        items.append({OpenTitle + QLatin1Char(' ') + closingText, MenuAction::OpenInvertClosing});
    if (entry->canBeInverted())
        items.append({OpenInvertedTitle, MenuAction::Invert});
    if (entry->canBeModified())
        items.append({EditAndOpenTitle, MenuAction::Modify});
    // A separator is recognised by its action; showContextMenu never reads its title.
    items.append({QString(), MenuAction::Separator});
    items.append({RemoveFromRecentsTitle, MenuAction::Remove});
    return items;
}

// Among three rows, 0 gives First, 1 Middle and 2 Last.
int TSLWelcomeRecentsViewController::rowKindForRow(int row, int count)
{
    // Must be tested first: a lone row is also row 0 and would otherwise be rounded at its top
    // only.
    if (count == 1)
        return TSLWelcomeRecentsRowView::Only;
    if (row == 0)
        return TSLWelcomeRecentsRowView::First;
    return row == count - 1 ? TSLWelcomeRecentsRowView::Last : TSLWelcomeRecentsRowView::Middle;
}

// Keeps the first of several matching entries, so A, B, A becomes A, B and the order stays as
// given. Each entry is compared with all those taken so far, which makes the cost quadratic in the
// length of the list.
TSLRecentDocumentsManager::List
TSLWelcomeRecentsViewController::uniqueRecentDocuments(const TSLRecentDocumentsManager::List &entries)
{
    TSLRecentDocumentsManager::List taken;
    std::unordered_set<quint64> hashes;
    for (const auto &entry : entries) {
        const bool equalTaken = std::any_of(
            taken.begin(), taken.end(), [&entry](const auto &other) { return other->isEqualToRecentDocument(*entry); });
        // Either match is enough: an entry whose hash is already taken is left out even if it
        // compares as different.
        if (equalTaken || hashes.count(entry->hash()))
            continue;
        hashes.insert(entry->hash());
        taken.append(entry);
    }
    return taken;
}

void TSLWelcomeRecentsViewController::loadView()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The banner's container has a fixed height that recentDocumentsDidChange switches, while the
    // table and the empty state below it take up the remaining space.
    m_topContainer = new QWidget(page);
    m_topContainer->setFixedHeight(TopContainerHeightEmpty);
    auto *topLayout = new QVBoxLayout(m_topContainer);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_headerViewController = new TSLWelcomeHeaderViewController(this);
    m_headerViewController->setVariant(0);
    topLayout->addWidget(m_headerViewController->view());
    addChildViewController(m_headerViewController);
    layout->addWidget(m_topContainer);

    m_tableView = new TSLVimKeyTableView(page);
    // The model must exist before the selection is connected below, since a view gets a new
    // selection model whenever a model is set on it.
    m_model = TSLWelcomeConfigureListTable(m_tableView, this);
    m_tableView->verticalHeader()->setDefaultSectionSize(RowHeight);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The row views draw the rows and their selection; the table draws nothing of its own.
    m_tableView->setItemDelegate(new TSLWelcomeRecentsBlankDelegate(m_tableView));
    m_tableView->viewport()->setAutoFillBackground(false);
    m_tableView->setAutoFillBackground(false);
    m_tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The page starts in its empty state; the call at the end of this method shows the table if
    // there are entries.
    m_tableView->hide();
    connect(m_tableView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // openAction takes its row from m_clickedRow, which is set for this one call. Left set, it
        // would override the selection for a later Return key.
        m_clickedRow = index.row();
        openAction();
        m_clickedRow = -1;
    });
    connect(m_tableView, &QWidget::customContextMenuRequested, this, &TSLWelcomeRecentsViewController::showContextMenu);
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSLWelcomeRecentsViewController::updateRowSelection);
    // The fill of a selected row depends on the focus, so a focus change must repaint the rows
    // even though the selection is the same. The table is the context object, which ends the
    // connection when the table is destroyed.
    connect(qApp, &QApplication::focusChanged, m_tableView, [this] { updateRowSelection(); });
    layout->addWidget(m_tableView, 1);

    m_bottomContainer = new QWidget(page);
    auto *bottomLayout = new QVBoxLayout(m_bottomContainer);
    auto *empty = new QLabel(EmptyStateText, m_bottomContainer);
    empty->setObjectName(QStringLiteral("TSLWelcomeRecentsEmptyState"));
    empty->setAlignment(Qt::AlignCenter);
    // Disabled so that the text is drawn in the palette's dimmed colour.
    empty->setEnabled(false);
    QFont font = empty->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    empty->setFont(font);
    bottomLayout->addWidget(empty);
    layout->addWidget(m_bottomContainer, 1);
    // The rows let clicks through to the table; a click on a row's star is taken here.
    m_tableView->viewport()->installEventFilter(this);
    // Refreshes the star in every row, whichever part of the program changed the favourites;
    // favoriteButtonAction relies on this and updates no star itself.
    connect(&TSLFavoriteDocumentsManager::sharedManager(), &TSLFavoriteDocumentsManager::favoriteDocumentsChanged, this,
            [this] {
                for (int row = 0; m_model && row < m_model->rowCount(); ++row) {
                    if (TSLWelcomeRecentsCellView *cell = cellViewAtRow(row))
                        cell->updateFavoriteButton();
                }
            });
    // Lets eventFilter see the page's own show and hide events.
    page->installEventFilter(this);
    setView(page);
    // Has to follow setView, because it returns early while no view is loaded and asks view() for
    // its window.
    recentDocumentsDidChange();
}

// Serves two watched objects: the table's viewport, for clicks on a star, and the page, for being
// shown and hidden. Only a left click on a star is consumed; everything else goes on to the base
// class.
bool TSLWelcomeRecentsViewController::eventFilter(QObject *watched, QEvent *event)
{
    // (The type first: the viewport still sends events while the table around
    // it is being destroyed, and the table must not be asked for it then.)
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) && m_tableView
        && watched == m_tableView->viewport()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int row = mouse->button() == Qt::LeftButton ? favoriteButtonRowAt(mouse->position().toPoint()) : -1;
        if (row >= 0) {
            // Qt sends a double click as a press followed by a double-click event. The press
            // toggles the favourite, and the second event is swallowed without toggling it back or
            // opening the row.
            if (event->type() == QEvent::MouseButtonPress)
                favoriteButtonAction(row);
            return true;
        }
    }
    if (isViewLoaded() && watched == view()) {
        if (event->type() == QEvent::Show) {
            // Lists the entries again on each show, which also brings the relative times up to
            // date before the first minute has passed.
            recentDocumentsDidChange();
            m_minuteTimer.start();
        } else if (event->type() == QEvent::Hide) {
            m_minuteTimer.stop();
        }
    }
    return QKViewController::eventFilter(watched, event);
}

// Gives null for a row out of range, including the -1 that stands for no row; callers rely on that
// instead of checking the range.
TSLRecentDocument::Pointer TSLWelcomeRecentsViewController::recentDocumentForRow(int row) const
{
    return row >= 0 && row < m_listedDocuments.size() ? m_listedDocuments.at(row) : nullptr;
}

// Null before the view is loaded, and for a row that has no widget set.
TSLWelcomeRecentsRowView *TSLWelcomeRecentsViewController::rowViewAtRow(int row) const
{
    return m_model ? qobject_cast<TSLWelcomeRecentsRowView *>(m_tableView->indexWidget(m_model->index(row, 0)))
                   : nullptr;
}

TSLWelcomeRecentsCellView *TSLWelcomeRecentsViewController::cellViewAtRow(int row) const
{
    TSLWelcomeRecentsRowView *rowView = rowViewAtRow(row);
    return rowView ? rowView->findChild<TSLWelcomeRecentsCellView *>() : nullptr;
}

void TSLWelcomeRecentsViewController::fade(QWidget *view, qreal from, qreal to, bool animated,
                                           std::function<void()> completion)
{
    fadeView(view, from, to, animated, AnimationMilliseconds, m_timingFunction, std::move(completion));
}

// The effect belongs to the view and the animation to the effect. A new call on the same view
// replaces the effect, which deletes a fade still running there, and that fade's completion never
// runs. Each call must therefore bring a completion that is right for the new state.
void TSLWelcomeRecentsViewController::fadeView(QWidget *view, qreal from, qreal to, bool animated, int milliseconds,
                                               const QEasingCurve &curve, std::function<void()> completion)
{
    if (!animated) {
        // Also ends a fade still in progress, so the view is back at full opacity at once.
        view->setGraphicsEffect(nullptr);
        completion();
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(from);
    view->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(curve);
    animation->setStartValue(from);
    animation->setEndValue(to);
    connect(animation, &QPropertyAnimation::finished, view, [view, completion = std::move(completion)] {
        // Removing the effect restores full opacity, so a view faded to 0 would reappear unless
        // the completion hides it, as recentDocumentsDidChange does.
        view->setGraphicsEffect(nullptr);
        completion();
    });
    animation->start();
}

// Reads the manager's list, picks table or empty state and rebuilds the rows. If the last entry
// goes while the window shows, hadEntries is true and hasEntries false, so the table fades out and
// is then hidden while the empty state fades in.
void TSLWelcomeRecentsViewController::recentDocumentsDidChange()
{
    if (!isViewLoaded())
        return;
    // Taken before the list is replaced, since the old and new state are compared below.
    const bool hadEntries = !m_recentDocuments.isEmpty();
    m_recentDocuments = TSLRecentDocumentsManager::sharedManager().recentDocuments();
    const bool hasEntries = !m_recentDocuments.isEmpty();
    const bool visible = view()->window()->isVisible();
    // Only a change between the empty and the listed state fades, and only on screen.
    const bool animated = visible && hadEntries != hasEntries;
    // The header gets the same curve and duration as the fades before setCompact changes its
    // state, so that both can run in step.
    m_headerViewController->setTimingFunction(m_timingFunction);
    m_headerViewController->setAnimationDurationMilliseconds(AnimationMilliseconds);
    m_topContainer->setFixedHeight(hasEntries ? TopContainerHeightWithEntries : TopContainerHeightEmpty);
    m_headerViewController->setCompact(hasEntries);
    QWidget *shown = hasEntries ? static_cast<QWidget *>(m_tableView) : m_bottomContainer;
    QWidget *hidden = hasEntries ? m_bottomContainer : static_cast<QWidget *>(m_tableView);
    // Shown before its fade starts, since the fade changes opacity and not visibility.
    shown->show();
    fade(shown, 0, 1, animated, [] {});
    // A view that is already hidden has nothing to fade; its completion then runs at once.
    fade(hidden, 1, 0, animated && !hidden->isHidden(), [hidden] { hidden->hide(); });
    updateDataAnimated(visible);
}

// Rebuilds all rows from m_recentDocuments and keeps the selection on the same comparison, not on
// the same row number.
void TSLWelcomeRecentsViewController::updateDataAnimated(bool)
{
    // Without entries the hidden list keeps its rows until entries come back.
    if (m_recentDocuments.isEmpty())
        return;
    // Must be read before m_listedDocuments is replaced, because the selected row number refers to
    // the old list.
    const TSLRecentDocument::Pointer selected = recentDocumentForRow(m_tableView->selectedRow());
    const TSLRecentDocumentsManager::List listed = uniqueRecentDocuments(m_recentDocuments);
    m_listedDocuments = listed;
    // Each row's widget is taken back before its row goes: the view keeps a
    // widget that leaves with its row listed for good, so the program grew by
    // about half a kilobyte for every comparison closed (each close lists the
    // recent comparisons again). The view deletes it later; hidden, it no
    // longer paints where its row was until then.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (QWidget *rowView = m_tableView->indexWidget(index))
            rowView->hide();
        m_tableView->setIndexWidget(index, nullptr);
    }
    // Going through zero discards the old items with their tooltips and selection, so no row
    // inherits data from the entry that stood there before.
    m_model->setRowCount(0);
    m_model->setRowCount(int(listed.size()));
    m_model->setColumnCount(1);
    int selectedRow = -1;
    for (int row = 0; row < listed.size(); ++row) {
        const TSLRecentDocument::Pointer &entry = listed.at(row);
        const QModelIndex index = m_model->index(row, 0);
        m_model->setData(index, entry->pathString, Qt::ToolTipRole);
        auto *rowView = new TSLWelcomeRecentsRowView;
        // Mouse events pass through to the viewport, where the table handles selection and double
        // clicks and eventFilter looks for the star.
        rowView->setAttribute(Qt::WA_TransparentForMouseEvents);
        rowView->setRowKind(rowKindForRow(row, int(listed.size())));
        auto *rowLayout = new QVBoxLayout(rowView);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto *cell = new TSLWelcomeRecentsCellView(rowView);
        cell->setAttribute(Qt::WA_TransparentForMouseEvents);
        rowLayout->addWidget(cell);
        cell->setRecentDocument(entry);
        // The table takes ownership of the row view, which was made without a parent.
        m_tableView->setIndexWidget(index, rowView);
        // With B selected in A, B, a new entry C at the front gives C, A, B, and the selection
        // moves from row 1 to row 2.
        if (selected && entry->isEqualToRecentDocument(*selected))
            selectedRow = row;
    }
    if (selectedRow >= 0)
        m_tableView->selectRowAlone(selectedRow);
    else
        m_tableView->scrollToTop();
    // Called directly because the new row views all start unselected, whether or not the table
    // reports a selection change.
    updateRowSelection();
}

// Lets the existing cells set up their display again, without rebuilding rows or touching
// selection and scroll position.
void TSLWelcomeRecentsViewController::updateTimeDisplayAnimated(bool)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (TSLWelcomeRecentsCellView *cell = cellViewAtRow(row))
            cell->configureForRecentDocument();
    }
}

// Copies the table's selection to the row views, which draw it in the table's place.
void TSLWelcomeRecentsViewController::updateRowSelection()
{
    if (!m_model)
        return;
    const int selected = m_tableView->selectedRow();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (TSLWelcomeRecentsRowView *rowView = rowViewAtRow(row)) {
            rowView->setSelected(row == selected);
            // Repaints even a row whose selected state is unchanged, since its colour may differ
            // after a focus change.
            rowView->update();
        }
    }
}

// The clicked row wins over the selected one; null when there is neither.
TSLRecentDocument::Pointer TSLWelcomeRecentsViewController::clickedRowRecentDocument() const
{
    return recentDocumentForRow(m_clickedRow >= 0 ? m_clickedRow : m_tableView->selectedRow());
}

void TSLWelcomeRecentsViewController::showContextMenu(const QPoint &position)
{
    const QModelIndex index = m_tableView->indexAt(position);
    // A click below the rows gives -1, hence no entry, and the menu then offers just Clear
    // Recents.
    m_clickedRow = index.isValid() ? index.row() : -1;
    const TSLRecentDocument::Pointer entry = recentDocumentForRow(m_clickedRow);
    QMenu menu(m_tableView);
    for (const MenuItem &item : contextMenuItems(entry.get())) {
        if (item.action == MenuAction::Separator) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(item.title);
        connect(action, &QAction::triggered, this, [this, kind = item.action] {
            switch (kind) {
            case MenuAction::Open:
                openAction();
                break;
            case MenuAction::OpenInvertClosing:
                openInvertClosingAction();
                break;
            case MenuAction::Invert:
                invertAction();
                break;
            case MenuAction::Remove:
                removeFromRecentsAction();
                break;
            case MenuAction::ClearRecents:
                clearRecents();
                break;
            case MenuAction::Modify:
                modifyAction();
                break;
            case MenuAction::Separator:
                break;
            }
        });
    }
    // Blocks until the menu closes. The chosen action runs during this call, so m_clickedRow is
    // still valid for it and is reset only afterwards. The position is in viewport coordinates, as
    // Qt reports it for scroll areas.
    menu.exec(m_tableView->viewport()->mapToGlobal(position));
    m_clickedRow = -1;
}

void TSLWelcomeRecentsViewController::openAction()
{
    const TSLRecentDocument::Pointer entry = clickedRowRecentDocument();
    if (!entry || !entry->openDocument())
        QApplication::beep();
}

// Announces the inverted closing behaviour before opening the entry, and takes it back if the
// opening fails.
void TSLWelcomeRecentsViewController::openInvertClosingAction()
{
    const TSLRecentDocument::Pointer entry = clickedRowRecentDocument();
    if (!entry) {
        QApplication::beep();
        return;
    }
    TSLWelcomeWindowContext::postInvertClosingBehaviorNotification(true);
    if (entry->openDocument())
        return;
    // The inversion must not linger for a later opening.
    TSLWelcomeWindowContext::postInvertClosingBehaviorNotification(false);
    QApplication::beep();
}

void TSLWelcomeRecentsViewController::invertAction()
{
    if (const TSLRecentDocument::Pointer entry = clickedRowRecentDocument())
        openDocumentFromConfiguration(entry->invertedDifftoolConfiguration());
}

void TSLWelcomeRecentsViewController::modifyAction()
{
    // Makes the same choice as clickedRowRecentDocument, but keeps the row number, which is needed
    // to place the picker.
    const int row = m_clickedRow >= 0 ? m_clickedRow : m_tableView->selectedRow();
    const TSLRecentDocument::Pointer entry = recentDocumentForRow(row);
    if (entry)
        TSLWelcomeRepositoryPickRefsController::showForEditingRecentDocument(
            *entry, m_tableView->visualRect(m_tableView->model()->index(row, 0)), m_tableView->viewport());
}

void TSLWelcomeRecentsViewController::openDocumentFromConfiguration(
    const std::shared_ptr<TGCDifftoolConfiguration> &configuration)
{
    TSDocumentController::sharedDocumentController().openChangesetForConfiguration(configuration);
}

// Does not touch the rows; they are rebuilt when the manager reports that its list has changed.
void TSLWelcomeRecentsViewController::removeFromRecentsAction()
{
    const TSLRecentDocument::Pointer entry = clickedRowRecentDocument();
    if (!entry || !entry->removeFromRecents())
        QApplication::beep();
}

// Finds the row through the table, then tests the point against the star's rectangle mapped to the
// viewport. A hidden star does not count, so a click there acts on the row as usual.
int TSLWelcomeRecentsViewController::favoriteButtonRowAt(const QPoint &position) const
{
    const QModelIndex index = m_tableView->indexAt(position);
    TSLWelcomeRecentsCellView *cell = index.isValid() ? cellViewAtRow(index.row()) : nullptr;
    const QToolButton *star = cell ? cell->favoriteButton() : nullptr;
    if (!star || !star->isVisible())
        return -1;
    return QRect(star->mapTo(m_tableView->viewport(), QPoint(0, 0)), star->size()).contains(position) ? index.row()
                                                                                                      : -1;
}

// Toggles by the current state: an entry that is not a favourite is added, otherwise it is
// removed, with a beep if the removal fails.
void TSLWelcomeRecentsViewController::favoriteButtonAction(int row)
{
    const TSLRecentDocument::Pointer entry = recentDocumentForRow(row);
    if (!entry) {
        QApplication::beep();
        return;
    }
    TSLFavoriteDocumentsManager &favorites = TSLFavoriteDocumentsManager::sharedManager();
    if (!favorites.isFavorite(*entry))
        favorites.addFavorite(entry);
    else if (!favorites.removeFromFavorites(*entry))
        QApplication::beep();
}

void TSLWelcomeRecentsViewController::clearRecents()
{
    TSLRecentDocumentsManager::sharedManager().clearRecentDocuments();
}

// Comes from the table and not from a click, so m_clickedRow is normally -1 and the selected row
// is opened.
void TSLWelcomeRecentsViewController::openSelectedItem(TSLVimKeyTableView &)
{
    openAction();
}

void TSLWelcomeRecentsViewController::removeSelectedItem(TSLVimKeyTableView &)
{
    removeFromRecentsAction();
}
