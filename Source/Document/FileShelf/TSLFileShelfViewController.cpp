/*
 * Shows the files of a file array controller as a row of tiles and turns clicks, commands and
 * drags on that row into changes of the controller. Control runs in a loop: the controller's
 * signals lead to reloadCollectionViewData, which matches tiles to files and has layoutItems place
 * them. Changes made while those signals are ignored need a reload of their own afterwards. A
 * reordering drag passes through dragForFile, validateDrop, acceptDrop and draggingSessionEnded,
 * which share the dragged file and the gap's index. The strip widget hands on its drag and resize
 * events; clicks on empty space arrive through eventFilter.
 */
#include "TSLFileShelfViewController.h"

#include "TSDragAndDropDelegate.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLFileShelfCollectionViewItem.h"
#include "TSLFileShelfPasteboard.h"
#include "TSLResponderChain.h"
#include "TSLShelfHeightAnimator.h"
#include "TSLSymbolImage.h"
#include "TSThemeColors.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

// The shelf's strip of tiles: it places them itself (one row, the gap among
// them) and hands drags and empty-space clicks to its shelf.
class TSLFileShelfCollectionView : public QWidget
{
public:
    explicit TSLFileShelfCollectionView(TSLFileShelfViewController *shelf)
        : m_shelf(shelf)
    {
        setAcceptDrops(true);
        // The shelf never takes the keyboard focus from the comparison.
        setFocusPolicy(Qt::NoFocus);
    }
    TSLFileShelfViewController *shelf() const { return m_shelf; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        answer(event, m_shelf ? m_shelf->validateDrop(event) : Qt::IgnoreAction);
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        answer(event, m_shelf ? m_shelf->validateDrop(event) : Qt::IgnoreAction);
    }
    void dragLeaveEvent(QDragLeaveEvent *) override
    {
        if (m_shelf)
            m_shelf->draggingExited();
    }
    void dropEvent(QDropEvent *event) override
    {
        if (m_shelf && m_shelf->acceptDrop(event))
            event->accept();
        else
            event->ignore();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (m_shelf)
            m_shelf->layoutItems();
    }

private:
    static void answer(QDropEvent *event, Qt::DropAction operation)
    {
        if (operation == Qt::IgnoreAction) {
            event->ignore();
            return;
        }
        // accept() keeps the action set here. acceptProposedAction() would put back the one the
        // source proposed, which for a shelf drag is a copy, even when validateDrop answered with
        // a move.
        event->setDropAction(operation);
        event->accept();
    }

    // The strip is a child of the scroll area, not of the shelf, so its handlers test this
    // pointer, which turns null once the shelf is destroyed.
    QPointer<TSLFileShelfViewController> m_shelf;
};

namespace {

// One mover serves the shelves of all windows. It is made on first use and stays empty until
// setFileMover is called; until then moveFilesToNewComparison does nothing.
TSLFileShelfViewController::FileMover &shelfFileMover()
{
    static TSLFileShelfViewController::FileMover mover;
    return mover;
}

QFrame *fileShelfLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    return line;
}

} // namespace

TSLFileShelfViewController::TSLFileShelfViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSLFileShelfViewController::~TSLFileShelfViewController()
{
    for (const auto &connection : std::as_const(m_fileConnections))
        disconnect(connection);
}

void TSLFileShelfViewController::setFileMover(FileMover mover)
{
    shelfFileMover() = std::move(mover);
}

void TSLFileShelfViewController::moveFilesToNewComparison(const QList<std::shared_ptr<TSFile>> &files)
{
    if (shelfFileMover() && !files.isEmpty())
        shelfFileMover()(files);
}

// Climbs from the object itself through its parents to the nearest strip, so a tile or a widget
// inside one finds its shelf. It takes a dynamic_cast because the strip class has no Q_OBJECT for
// qobject_cast to work with. Null when the object is in no shelf.
TSLFileShelfViewController *TSLFileShelfViewController::shelfForWidget(const QObject *widget)
{
    for (const QObject *object = widget; object; object = object->parent()) {
        if (auto *view = dynamic_cast<const TSLFileShelfCollectionView *>(object))
            return view->shelf();
    }
    return nullptr;
}

void TSLFileShelfViewController::loadView()
{
    auto *root = new QWidget;
    root->setAccessibleName(QStringLiteral("File Shelf"));
    auto *stack = new QVBoxLayout(root);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto *topLine = fileShelfLine(root);
    // updateColors finds the two lines by their object names, so a name changed here must be
    // changed there too.
    topLine->setObjectName(QStringLiteral("topLine"));
    m_scrollView = new QScrollArea(root);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->horizontalScrollBar()->setAttribute(Qt::WA_MacMiniSize);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_collectionView = new TSLFileShelfCollectionView(this);
    m_collectionView->installEventFilter(this);
    m_scrollView->setWidget(m_collectionView);
    auto *bottomLine = fileShelfLine(root);
    bottomLine->setObjectName(QStringLiteral("bottomLine"));
    stack->addWidget(topLine);
    stack->addWidget(m_scrollView, 1);
    stack->addWidget(bottomLine);
    root->setFixedHeight(FileShelfDesiredHeight);
    // An empty widget that takes up a tile's place while a file is dragged over the shelf. It
    // lives in the strip beside the tiles but is not in m_items, so it never counts as a file.
    m_gapItem = new QWidget(m_collectionView);
    m_gapItem->hide();
    setView(root);
}

void TSLFileShelfViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    m_animator = new TSLShelfHeightAnimator(view(), FileShelfDesiredHeight, this);
    // The filter brings the view's palette changes to updateColors and its resizes to layoutItems.
    view()->installEventFilter(this);
    updateColors();
    reloadCollectionViewData();
}

TSFileArrayController *TSLFileShelfViewController::fileArrayController() const
{
    return m_fileArrayController;
}

void TSLFileShelfViewController::setFileArrayController(TSFileArrayController *controller)
{
    if (controller == m_fileArrayController)
        return;
    // The old controller has to be disconnected before the pointer changes, or its later signals
    // would still reload a shelf that shows another controller's files.
    for (const auto &connection : std::as_const(m_fileConnections))
        disconnect(connection);
    m_fileConnections.clear();
    m_fileArrayController = controller;
    if (controller) {
        // All three signals lead to the same full reload, since a change of A or B alters the
        // tiles' look just as a change of the list alters their number.
        for (auto signal : {&TSFileArrayController::arrangedObjectsChanged, &TSFileArrayController::selectionAChanged,
                            &TSFileArrayController::selectionBChanged})
            m_fileConnections << connect(controller, signal, this,
                                         &TSLFileShelfViewController::fileArrayControllerDidChange);
        reloadCollectionViewData();
    }
}

void TSLFileShelfViewController::fileArrayControllerDidChange()
{
    if (!m_ignoreFileArrayControllerChanges)
        reloadCollectionViewData();
}

void TSLFileShelfViewController::performWhileIgnoringFileArrayControllerChanges(const std::function<void()> &block)
{
    // The former value is put back instead of false, so a nested call does not end the outer one's
    // silence. Signals sent during the block are dropped, not kept for later: the caller has to
    // reload.
    const bool saved = std::exchange(m_ignoreFileArrayControllerChanges, true);
    block();
    m_ignoreFileArrayControllerChanges = saved;
}

QSize TSLFileShelfViewController::proposedItemSizeForCount(int shelfWidth, qsizetype count)
{
    if (count <= 0 || count > StretchedItemCountLimit)
        return {DefaultItemWidth, FileShelfItemHeight};
    // Each tile gets an equal share of the width, less its gap. With a left inset of 10 and a gap
    // of 8, for example, four tiles on a shelf 1010 wide would have 1000 / 4 - 8 = 242 each before
    // the limits apply. Beyond the limits the row is shorter or longer than the shelf.
    const int width = int(std::floor(double(shelfWidth - SectionInsetLeft) / double(count))) - InterItemSpacing;
    return {std::clamp(width, DefaultItemWidth, MaximumItemWidth), FileShelfItemHeight};
}

QSize TSLFileShelfViewController::proposedItemSize() const
{
    // While a file of the shelf is dragged over it the gap stands in its place: the count stays.
    // The shelf's own width (the scroll view follows it only once laid out).
    const QWidget *root = m_scrollView ? m_scrollView->parentWidget() : nullptr;
    return proposedItemSizeForCount(root ? root->width() : 0, m_items.size());
}

std::shared_ptr<TSFile> TSLFileShelfViewController::fileForGUID(const QString &GUID) const
{
    // A drag that does not come from a shelf has an empty GUID, which must not match a file.
    if (!m_fileArrayController || GUID.isEmpty())
        return nullptr;
    for (const auto &file : m_fileArrayController->arrangedObjects()) {
        if (file && file->GUID() == GUID)
            return file;
    }
    return nullptr;
}

QList<TSLFileShelfCollectionViewItem *> TSLFileShelfViewController::items() const
{
    return m_items;
}

TSLFileShelfCollectionViewItem *TSLFileShelfViewController::itemForFile(const TSFile *file) const
{
    for (TSLFileShelfCollectionViewItem *item : m_items) {
        if (item->file().get() == file)
            return item;
    }
    return nullptr;
}

QWidget *TSLFileShelfViewController::collectionView() const
{
    return m_collectionView;
}

void TSLFileShelfViewController::reloadCollectionViewData()
{
    if (!isViewLoaded())
        return;
    // A shelf that was hidden (the usual state of a comparison) builds its
    // tiles when it is shown: they cost milliseconds on the way to the texts.
    // A shelf never shown nor hidden has them at once.
    m_needsReload = view()->testAttribute(Qt::WA_WState_ExplicitShowHide) && view()->isHidden();
    if (m_needsReload)
        return;
    // The tiles of files still listed are kept and refreshed: a request that
    // adds one file to a long shelf makes one tile, not all of them again.
    QHash<const TSFile *, TSLFileShelfCollectionViewItem *> previous;
    previous.reserve(m_items.size());
    for (TSLFileShelfCollectionViewItem *item : std::as_const(m_items))
        previous.insert(item->file().get(), item);
    // From here on the old tiles are known only to the hash. The gap goes as well, because its
    // index counts tiles of the former list.
    m_items.clear();
    m_gapIndex = -1;
    m_gapItem->hide();
    const TSFileArrayController *files = m_fileArrayController;
    if (files) {
        const QHash<const TSResource *, qsizetype> dependents = files->numberOfDependentFilesByResource();
        for (const auto &file : files->arrangedObjects()) {
            // take() removes the tile from the hash as it hands it over, so what remains after the
            // loop belongs to files no longer listed.
            TSLFileShelfCollectionViewItem *item = previous.take(file.get());
            if (!item)
                item = new TSLFileShelfCollectionViewItem(this, m_collectionView);
            item->setFile(file);
            item->setWindowStateActive(m_windowStateActive);
            // A file that is on both sides at once is marked as A, because A is tested first.
            item->setSelectionState(file == files->selectionA() ? 1 : file == files->selectionB() ? 2 : 0);
            item->setNumberOfDependentItems(dependents.value(file->resource().get()));
            // Also brings back a tile that placeGapAt hid during a drag.
            item->show();
            m_items << item;
        }
    }
    for (TSLFileShelfCollectionViewItem *item : std::as_const(previous)) {
        // Hidden at once but deleted on a later turn of the event loop, so that a call still
        // running in the tile can return before the tile is gone.
        item->hide();
        item->deleteLater();
    }
    m_collectionView->setAccessibleName(AccessibilityLabelFormat.arg(m_items.size()));
    // Comes last because the tile width depends on how many tiles m_items now holds.
    layoutItems();
}

void TSLFileShelfViewController::layoutItems()
{
    if (!isViewLoaded())
        return;
    const QSize size = proposedItemSize();
    // dropIndexForPosition measures with this size, so it always works with the widths that are on
    // the screen.
    m_previousItemSize = size;
    int x = SectionInsetLeft;
    int index = 0;
    const auto place = [&](QWidget *widget) {
        widget->setGeometry(x, SectionInsetTop + 5, size.width(), size.height());
        x += size.width() + InterItemSpacing;
    };
    for (TSLFileShelfCollectionViewItem *item : std::as_const(m_items)) {
        if (item->isHidden())
            continue;
        // The index counts visible tiles only, because the dragged file's own tile is hidden while
        // the gap stands in for it. With tiles 1, 2 and 3, tile 2 hidden and the gap at 1, the row
        // reads 1, gap, 3. An index of -1 matches no tile and so shows no gap.
        if (index++ == m_gapIndex)
            place(m_gapItem);
        place(item);
    }
    // A gap behind the last visible tile is not met in the loop.
    if (m_gapIndex >= index)
        place(m_gapItem);
    // x already includes a gap after the last tile, which is taken off again. The scroll area fits
    // the strip to its viewport, so this minimum is what makes a long row wider than the shelf and
    // lets it scroll.
    m_collectionView->setMinimumWidth(x - InterItemSpacing + SectionInsetRight);
}

void TSLFileShelfViewController::updateAppearanceForWindow(QWidget *window, bool renderAsActive)
{
    // Called for a given window, so a shelf in another one ignores it. The state is kept in
    // m_windowStateActive, from which a reload sets up new tiles.
    if (!isViewLoaded() || view()->window() != window || renderAsActive == m_windowStateActive)
        return;
    m_windowStateActive = renderAsActive;
    // The tiles change their look in place: another window can take the
    // focus while a tile's button is held, and a rebuilt tile would drop
    // that press (and delete the widget under the pointer).
    for (TSLFileShelfCollectionViewItem *item : std::as_const(m_items))
        item->setWindowStateActive(renderAsActive);
}

void TSLFileShelfViewController::setA(const std::shared_ptr<TSFile> &file)
{
    TSFileArrayController *files = m_fileArrayController;
    if (!files || !file)
        return;
    // Choosing the file of the other side swaps the two sides, so the same file does not end up on
    // both. A file that is already A changes nothing. The tiles follow through the controller's
    // signals, not from here.
    if (file == files->selectionB())
        files->swapAB();
    else if (file != files->selectionA())
        files->singularSetSelection(VLSideA, file);
}

void TSLFileShelfViewController::setB(const std::shared_ptr<TSFile> &file)
{
    TSFileArrayController *files = m_fileArrayController;
    if (!files || !file)
        return;
    // The mirror image of setA: the present A causes a swap, the present B nothing.
    if (file == files->selectionA())
        files->swapAB();
    else if (file != files->selectionB())
        files->singularSetSelection(VLSideB, file);
}

void TSLFileShelfViewController::removeFile(const std::shared_ptr<TSFile> &file)
{
    if (!m_fileArrayController || !file)
        return;
    QPointer<TSLFileShelfViewController> weakSelf = this;
    performWhileIgnoringFileArrayControllerChanges([&] {
        // The answer is handled in a callback, which therefore checks again that the shelf and its
        // controller still exist. It holds the file itself by shared pointer, so the file outlives
        // the question.
        m_fileArrayController->promptToSaveChangesAndThenRemoveObject(file, [weakSelf, file](bool remove) {
            if (!remove || !weakSelf || !weakSelf->m_fileArrayController)
                return;
            weakSelf->m_fileArrayController->removeObject(file);
            // Needed because a removal signalled while the block above runs is ignored.
            weakSelf->reloadCollectionViewData();
        });
    });
}

void TSLFileShelfViewController::showGitHistoryForFile(const std::shared_ptr<TSFile> &file)
{
    if (m_fileHistoryHandler && file)
        m_fileHistoryHandler(file);
}

void TSLFileShelfViewController::applyOrderToFileArrayController(const QList<std::shared_ptr<TSFile>> &order)
{
    if (!m_fileArrayController)
        return;
    performWhileIgnoringFileArrayControllerChanges([&] {
        // Every file gets its place in the new order as sort index before the controller
        // rearranges once; rearranging earlier would mix new and old indexes. The list must hold
        // no null file.
        for (qsizetype index = 0; index < order.size(); ++index)
            order.at(index)->setArrayControllerSortIndex(index);
        m_fileArrayController->rearrangeObjects();
    });
    reloadCollectionViewData();
}

QDrag *TSLFileShelfViewController::dragForFile(const std::shared_ptr<TSFile> &file, const QPixmap &image)
{
    // One drag at a time: a file still recorded as dragged refuses another.
    if (!file || m_currentlyDraggedFile || !isViewLoaded())
        return nullptr;
    QMimeData *data = TSLFileShelfPasteboard::mimeDataForFile(file);
    if (!data)
        return nullptr;
    // Recorded only once there is data to drag, since a file that cannot be dragged would
    // otherwise block every later drag. acceptDrop or draggingSessionEnded clears it.
    m_currentlyDraggedFile = file;
    auto *drag = new QDrag(m_collectionView);
    // The QDrag takes ownership of the data.
    drag->setMimeData(data);
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
    return drag;
}

void TSLFileShelfViewController::beginDraggingFile(const std::shared_ptr<TSFile> &file, const QPixmap &image)
{
    // The drag starts on a later turn of the event loop than the movement
    // that asked for it: a button released in between would leave it waiting
    // for a release that already came, holding the application in its loop.
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        return;
    QDrag *drag = dragForFile(file, image);
    if (!drag)
        return;
    // exec() returns only after the drop and handles events meanwhile, so the shelf may be gone by
    // then.
    QPointer<TSLFileShelfViewController> weakSelf = this;
    const Qt::DropAction operation = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    if (weakSelf)
        draggingSessionEnded(operation);
}

void TSLFileShelfViewController::draggingSessionEnded(Qt::DropAction operation)
{
    // Empty when acceptDrop already took the file. That is how a reordering within this shelf,
    // which also ends as a move, is kept from removing the file below.
    const std::shared_ptr<TSFile> dragged = std::exchange(m_currentlyDraggedFile, nullptr);
    // A move answered elsewhere takes the file out of this document; the
    // file on disk stays, since only a copy ever left.
    if ((operation == Qt::MoveAction || operation == Qt::TargetMoveAction) && dragged && m_fileArrayController) {
        performWhileIgnoringFileArrayControllerChanges([&] { m_fileArrayController->removeObject(dragged); });
    }
    // Needed after a cancelled drag too: it shows the dragged file's tile again and removes the
    // gap.
    reloadCollectionViewData();
}

int TSLFileShelfViewController::dropIndexForPosition(const QPoint &position) const
{
    const int slot = m_previousItemSize.width() + InterItemSpacing;
    const int shown
        = int(std::count_if(m_items.begin(), m_items.end(), [](const QWidget *item) { return !item->isHidden(); }));
    // Adding half a slot moves the change of index to the middle of each slot. With slots 100
    // wide, a point 49 past the inset gives 149 - 50 = 99, hence 99 / 100 = 0, and a point 50 past
    // it gives 100 / 100 = 1. Points beyond either end are held to the first place or the one
    // after the last visible tile.
    return std::clamp(slot > 0 ? (position.x() - SectionInsetLeft + slot / 2) / slot : 0, 0, shown);
}

void TSLFileShelfViewController::placeGapAt(int index)
{
    // Hidden before the index is compared, so the tile is out of the row by the time the layout
    // counts the visible ones.
    if (TSLFileShelfCollectionViewItem *dragged = itemForFile(m_currentlyDraggedFile.get()))
        dragged->hide();
    // Movements within the same slot arrive in numbers and need no new layout.
    if (index == m_gapIndex)
        return;
    m_gapIndex = index;
    m_gapItem->show();
    layoutItems();
}

Qt::DropAction TSLFileShelfViewController::validateDrop(QDropEvent *event)
{
    const QString GUID = TSLFileShelfPasteboard::shelfItemGUID(event->mimeData());
    // Only a drag that began on this very shelf opens a gap. A file from another window's shelf
    // also has a GUID, but goes to the delegate like any drag from outside.
    if (m_currentlyDraggedFile && GUID == m_currentlyDraggedFile->GUID()) {
        placeGapAt(dropIndexForPosition(event->position().toPoint()));
        return Qt::MoveAction;
    }
    TSDragAndDropDelegate *delegate = TSDragAndDropDelegateForWidget(m_collectionView);
    if (!delegate)
        return Qt::IgnoreAction;
    return event->type() == QEvent::DragEnter ? delegate->draggingEntered(event, m_collectionView)
                                              : delegate->draggingUpdated(event, m_collectionView);
}

bool TSLFileShelfViewController::acceptDrop(QDropEvent *event)
{
    const QString GUID = TSLFileShelfPasteboard::shelfItemGUID(event->mimeData());
    if (m_currentlyDraggedFile && GUID == m_currentlyDraggedFile->GUID() && m_fileArrayController) {
        // Cleared here, before exec() returns in beginDraggingFile, so that draggingSessionEnded
        // does not take the move for one to another window and remove the file.
        const std::shared_ptr<TSFile> dragged = std::exchange(m_currentlyDraggedFile, nullptr);
        // The drop goes where the gap was shown; the position is used only when there is no gap.
        const int index = m_gapIndex >= 0 ? m_gapIndex : dropIndexForPosition(event->position().toPoint());
        QList<std::shared_ptr<TSFile>> order = m_fileArrayController->arrangedObjects();
        order.removeAll(dragged);
        // The index was counted without the dragged tile, so it fits the list only after the file
        // is taken out. For files 1, 2, 3, 4 with 2 dragged to a gap at 2, the list 1, 3, 4
        // becomes 1, 3, 2, 4.
        order.insert(std::clamp<qsizetype>(index, 0, order.size()), dragged);
        applyOrderToFileArrayController(order);
        event->setDropAction(Qt::MoveAction);
        return true;
    }
    TSDragAndDropDelegate *delegate = TSDragAndDropDelegateForWidget(m_collectionView);
    return delegate && delegate->performDragOperation(event, m_collectionView);
}

void TSLFileShelfViewController::draggingExited()
{
    if (m_currentlyDraggedFile) {
        // Outside the shelf the file shows at its old place again.
        m_gapIndex = -1;
        m_gapItem->hide();
        for (TSLFileShelfCollectionViewItem *item : std::as_const(m_items))
            item->show();
        layoutItems();
        // The dragged file stays recorded, because the drag goes on and may come back over the
        // shelf, where validateDrop opens the gap again.
        return;
    }
    if (TSDragAndDropDelegate *delegate = TSDragAndDropDelegateForWidget(m_collectionView))
        delegate->draggingExited(m_collectionView);
}

QMenu *TSLFileShelfViewController::contextMenu()
{
    auto *menu = new QMenu(isViewLoaded() ? view() : nullptr);
    QFont small = menu->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    menu->setFont(small);
    // The action runs later than this call, so it holds a guarded pointer that reads null once the
    // strip is gone. The caller has to delete the menu; eventFilter does so by having it deleted
    // when it closes.
    QPointer<QWidget> chainStart = m_collectionView;
    menu->addAction(TSLSymbolImage::iconForSymbol(QStringLiteral("plus")), AddFileTitle, menu,
                    [chainStart] { sendAction("addNewFile", nullptr, chainStart, chainStart); });
    return menu;
}

bool TSLFileShelfViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_collectionView) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            auto *click = static_cast<QMouseEvent *>(event);
            // childAt() is null only over empty space, so a double click that reaches the strip
            // from a tile does not ask for a new file.
            if (click->button() == Qt::LeftButton && !m_collectionView->childAt(click->position().toPoint())) {
                sendAction("addNewFile", nullptr, m_collectionView, m_collectionView);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            auto *click = static_cast<QMouseEvent *>(event);
            // A left click with Control or Meta counts as a request for the menu, in addition to
            // the context menu event handled below.
            const bool menuClick
                = click->button() == Qt::LeftButton && (click->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
            if (menuClick && !m_collectionView->childAt(click->position().toPoint())) {
                QMenu *menu = contextMenu();
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(click->globalPosition().toPoint());
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu) {
            auto *request = static_cast<QContextMenuEvent *>(event);
            if (!m_collectionView->childAt(request->pos())) {
                QMenu *menu = contextMenu();
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(request->globalPos());
                return true;
            }
        }
    } else if (isViewLoaded() && watched == view()) {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            updateColors();
        else if (event->type() == QEvent::Resize)
            layoutItems();
    }
    // Events handled above return true and stop there; all others go on to the base class and to
    // the watched widget.
    return TSViewController::eventFilter(watched, event);
}

void TSLFileShelfViewController::updateColors()
{
    if (!isViewLoaded())
        return;
    m_isDark = ::isDark();
    const auto fill = [](QWidget *widget, const QColor &color) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, color);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    };
    if (auto *topLine = view()->findChild<QFrame *>(QStringLiteral("topLine")))
        fill(topLine, assetColorNamed(QStringLiteral("General/DividerLight")));
    if (auto *bottomLine = view()->findChild<QFrame *>(QStringLiteral("bottomLine")))
        fill(bottomLine, assetColorNamed(QStringLiteral("General/Divider")));
    // Black at low opacity tints whatever lies behind the shelf. Setting this palette sends the
    // view a PaletteChange that comes back here through eventFilter; the second pass sets the same
    // colour, for which Qt sends no further change, so it ends there.
    fill(view(), QColor::fromRgbF(0, 0, 0, m_isDark ? 0.2 : 0.05));
}

bool TSLFileShelfViewController::isEditingName() const
{
    // The focus is looked up in the whole application, so a text field outside the shelf counts as
    // well. The tiles are asked too, for a rename whose field does not have the focus.
    if (qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        return true;
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const TSLFileShelfCollectionViewItem *item) { return item->isRenaming(); });
}

void TSLFileShelfViewController::selectANext(QObject *)
{
    // Asks first, as validateMenuItem does, because the command can also be called without a menu
    // item having been validated. The other three step methods follow the same pattern, with 1 for
    // next and -1 for previous.
    if (m_fileArrayController && m_fileArrayController->canStepSelection(VLSideA, 1))
        m_fileArrayController->stepSelection(VLSideA, 1);
}

void TSLFileShelfViewController::selectAPrevious(QObject *)
{
    if (m_fileArrayController && m_fileArrayController->canStepSelection(VLSideA, -1))
        m_fileArrayController->stepSelection(VLSideA, -1);
}

void TSLFileShelfViewController::selectBNext(QObject *)
{
    if (m_fileArrayController && m_fileArrayController->canStepSelection(VLSideB, 1))
        m_fileArrayController->stepSelection(VLSideB, 1);
}

void TSLFileShelfViewController::selectBPrevious(QObject *)
{
    if (m_fileArrayController && m_fileArrayController->canStepSelection(VLSideB, -1))
        m_fileArrayController->stepSelection(VLSideB, -1);
}

bool TSLFileShelfViewController::validateMenuItem(QAction *item)
{
    // The item names its command in the "action" property. The four step commands are disabled
    // while a name is edited or when there is no file to step to; an item with another name or
    // none stays enabled.
    const QByteArray action = item->property("action").toByteArray();
    const TSFileArrayController *files = m_fileArrayController;
    if (action == "selectANext")
        return files && !isEditingName() && files->canStepSelection(VLSideA, 1);
    if (action == "selectAPrevious")
        return files && !isEditingName() && files->canStepSelection(VLSideA, -1);
    if (action == "selectBNext")
        return files && !isEditingName() && files->canStepSelection(VLSideB, 1);
    if (action == "selectBPrevious")
        return files && !isEditingName() && files->canStepSelection(VLSideB, -1);
    return true;
}

void TSLFileShelfViewController::setPanelHidden(bool hidden, bool animated, std::function<void(bool)> completionHandler)
{
    setHidden(hidden, animated, std::move(completionHandler));
}

void TSLFileShelfViewController::setHidden(bool hidden, bool animated, std::function<void(bool)> completionHandler)
{
    // With no view there is nothing to animate, but the completion handler still runs, at once and
    // with true, so a caller waiting for it goes on.
    if (!isViewLoaded() || !m_animator) {
        if (completionHandler)
            completionHandler(true);
        return;
    }
    m_animator->setHidden(hidden, animated, std::move(completionHandler));
    // Makes up for a reload that was put off while the shelf was hidden. It has to follow the call
    // above, because reloadCollectionViewData puts the work off again as long as the view is
    // hidden.
    if (!hidden && m_needsReload)
        reloadCollectionViewData();
}
