/*
 * Shows one side of the comparison as a tree and leaves the decisions that depend on the side to a
 * delegate. Key, mouse, drag and menu events are caught first, passed to the delegate or the
 * responder chain where they apply, and otherwise left to QTreeView. Rows are painted in two
 * layers: a reusable row view draws background and selection, then the tree draws cells and
 * triangles over it with its own highlight made transparent. Positions of shown rows are computed
 * from pixel offsets, which works only while all rows have one height. The clicked row is set just
 * for the duration of a double click or an open menu.
 */
#include "TSFolderOutlineView.h"

#include "TSFolderOutlineViewDelegate.h"
#include "TSKeyModifier.h"
#include "TSLResponderChain.h"

#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <functional>

TSFolderOutlineView::TSFolderOutlineView(QWidget *parent)
    : QTreeView(parent)
{
    // Both sides must give every row the same height to line up.
    setUniformRowHeights(true);
    setVerticalScrollMode(ScrollPerPixel);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    // The row view draws the selection and the focus: the style draws neither, not even beside the triangles.
    setAllColumnsShowFocus(false);
    // Because this widget's highlight becomes transparent, drawRow() has to take the real
    // selection colour from QApplication::palette().
    QPalette withoutHighlight = palette();
    withoutHighlight.setColor(QPalette::Highlight, Qt::transparent);
    setPalette(withoutHighlight);
    // A double click opens the row's comparison; folders open with their triangle.
    setExpandsOnDoubleClick(false);
    setAlternatingRowColors(false);
    setDragEnabled(true);
    // Drops are the delegate's to judge; the outline marks no place between rows.
    setAcceptDrops(true);
    setDragDropMode(DragDrop);
    setDropIndicatorShown(false);
    setDefaultDropAction(Qt::CopyAction);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
}

TSFolderOutlineView::~TSFolderOutlineView() = default;

// Only lower-case letters match, which is the form charactersIgnoringModifiers() gives for A to Z
// whatever Shift does.
QByteArray TSFolderOutlineView::actionForControlKey(const QString &characters)
{
    if (characters == QLatin1String("h"))
        return QByteArrayLiteral("chooseAMenuItemAction");
    if (characters == QLatin1String("j"))
        return QByteArrayLiteral("navigateSelectNextAction");
    if (characters == QLatin1String("k"))
        return QByteArrayLiteral("navigateSelectPreviousAction");
    if (characters == QLatin1String("l"))
        return QByteArrayLiteral("chooseBMenuItemAction");
    return {};
}

// The key's first character as typed without modifiers (Control or Shift change the text Qt reports).
static QString charactersIgnoringModifiers(const QKeyEvent &event)
{
    const int key = event.key();
    // Letters are taken from the key code because Control turns the text into a control character.
    // For H the code lies 7 after Key_A, and 'a' + 7 is 'h'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    if (key == Qt::Key_Space)
        return QStringLiteral(" ");
    const QString text = event.text();
    // Keys such as Escape or Backspace report control characters; they yield an empty string and
    // so go on to the tree view.
    if (text.isEmpty() || text.front().category() == QChar::Other_Control)
        return {};
    return text.left(1);
}

// A key handled here returns early, so the tree's own keyboard search and navigation do not act on
// it as well. Space goes to the tree when the delegate does not answer previews.
void TSFolderOutlineView::keyPressEvent(QKeyEvent *event)
{
    const QString characters = charactersIgnoringModifiers(*event);
    if (characters == QLatin1String(" ")) {
        if (m_delegate && m_delegate->answersQuickLookSelection()) {
            m_delegate->quickLookSelection(event);
            return;
        }
    } else if (!characters.isEmpty() && (event->modifiers() & TSQtModifier(TSKeyModifier::Control))) {
        const QByteArray action = actionForControlKey(characters);
        if (!action.isEmpty()) {
            // The result is not looked at: the key counts as used even if no responder takes the
            // action.
            sendAction(action, nullptr, this);
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

// The strip one indentation wide just left of the name cell. With an indentation of 20 and a cell
// starting at x = 60, it covers x = 40 to 59. A row without a visible rectangle gives an empty
// frame.
QRect TSFolderOutlineView::standardOutlineCellFrame(const QModelIndex &index) const
{
    const QRect cell = visualRect(index.siblingAtColumn(0));
    if (!cell.isValid())
        return {};
    return QRect(cell.left() - indentation(), cell.top(), indentation(), cell.height());
}

// An empty result means that the row shows no triangle here; drawing and clicks both rely on this.
// Without a delegate the standard frame stands.
QRect TSFolderOutlineView::frameOfOutlineCellAtRow(const QModelIndex &index) const
{
    const QRect proposed = standardOutlineCellFrame(index);
    if (!m_delegate)
        return proposed;
    return m_delegate->outlineViewFrameForOutlineCellWithItem(const_cast<TSFolderOutlineView *>(this), index, proposed);
}

void TSFolderOutlineView::mousePressEvent(QMouseEvent *event)
{
    // A right click takes the focus too, so the delegate hears through focusInEvent() which side
    // is in use.
    if (event->button() == Qt::RightButton)
        setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Where this side shows no triangle a click only selects the row.
    if (index.isValid() && standardOutlineCellFrame(index).contains(event->position().toPoint())
        && frameOfOutlineCellAtRow(index).isEmpty()) {
        // Calls the base of QTreeView directly, since QTreeView's own handler could open or close
        // the folder at a spot where no triangle is drawn. Selection still works as usual.
        QAbstractItemView::mousePressEvent(event);
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TSFolderOutlineView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    // Rows are drawn differently with and without the focus, since drawRow() passes hasFocus() on,
    // so all of them need painting again.
    viewport()->update();
    if (m_delegate)
        m_delegate->outlineViewDidBecomeFirstResponder(this);
}

void TSFolderOutlineView::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

void TSFolderOutlineView::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    if (!m_wantsInitialFirstResponder)
        return;
    setFocus(Qt::OtherFocusReason);
    // Cleared after use, so hiding and showing the view again does not take the focus from
    // elsewhere.
    m_wantsInitialFirstResponder = false;
}

QList<QUrl> TSFolderOutlineView::itemsToDrag(const QList<QUrl> &ownItems, Qt::KeyboardModifiers modifiers)
{
    QList<QUrl> items = ownItems;
    if (!(modifiers & Qt::ShiftModifier) && m_delegate)
        items += m_delegate->outlineViewAdditionalPasteboardItemsForEvent(this, modifiers);
    return items;
}

// The selection model does not promise the order on screen, so rows are sorted by shown position.
// Selected rows inside a closed folder have position -1 and come first: positions 7, 2 and -1 give
// -1, 2, 7.
QModelIndexList TSFolderOutlineView::selectedRowsInShownOrder() const
{
    QList<std::pair<int, QModelIndex>> shown;
    if (selectionModel()) {
        for (const QModelIndex &index : selectionModel()->selectedRows())
            shown.append({visibleRowForIndex(index), index});
    }
    std::sort(shown.begin(), shown.end(), [](const auto &left, const auto &right) { return left.first < right.first; });
    QModelIndexList rows;
    for (const auto &[row, index] : shown)
        rows << index;
    return rows;
}

// Replaces QTreeView's drag, which would take its data from the model. The files come from the
// delegate instead, so without one nothing is dragged.
void TSFolderOutlineView::startDrag(Qt::DropActions supportedActions)
{
    if (!m_delegate)
        return;
    QList<QUrl> ownItems;
    for (const QModelIndex &index : selectedRowsInShownOrder()) {
        const QUrl url = m_delegate->outlineViewPasteboardWriterForItem(this, index);
        if (url.isValid())
            ownItems << url;
    }
    // Rows without a file on this side are not dragged; nothing of this side, no drag.
    if (ownItems.isEmpty())
        return;
    // The keyboard is asked directly because no event is passed in here; Shift counts as it is
    // held when the drag starts.
    const QList<QUrl> items = itemsToDrag(ownItems, QGuiApplication::queryKeyboardModifiers());
    auto *data = new QMimeData;
    data->setUrls(items);
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data, so it is not deleted here.
    drag->setMimeData(data);
    const QPixmap image = m_delegate->outlineViewDraggingImageForItems(this, items);
    if (!image.isNull())
        drag->setPixmap(image);
    drag->exec(supportedActions, Qt::CopyAction);
}

void TSFolderOutlineView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    // A double click on a triangle opens or closes the folder twice, as two clicks would.
    if (!m_delegate || event->button() != Qt::LeftButton
        || (index.isValid() && frameOfOutlineCellAtRow(index).contains(point))) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    // Set only around the delegate's call, which can read it through clickedRow(). A double click
    // below the last row still reaches the delegate, with -1.
    m_clickedRow = visibleRowForIndex(index);
    m_delegate->outlineViewDoubleClick(this, event->modifiers());
    m_clickedRow = -1;
}

void TSFolderOutlineView::contextMenuEvent(QContextMenuEvent *event)
{
    // A menu opened from the keyboard has no row under the pointer, so it gets -1 and the delegate
    // can tell the two cases apart.
    m_clickedRow = event->reason() == QContextMenuEvent::Keyboard ? -1 : visibleRowForIndex(indexAt(event->pos()));
    QMenu *menu = m_delegate ? m_delegate->outlineViewContextMenu(this) : nullptr;
    // exec() returns only when the menu has closed, so an action chosen from it still finds the
    // clicked row set.
    if (menu)
        menu->exec(event->globalPos());
    else
        QTreeView::contextMenuEvent(event);
    m_clickedRow = -1;
}

// Serves both entering and moving, as QDragEnterEvent is a kind of QDragMoveEvent. The base class
// is not called, so the delegate alone decides. Over empty space it is given an invalid index.
void TSFolderOutlineView::validateDragOver(QDragMoveEvent *event)
{
    const Qt::DropAction operation = m_delegate
        ? m_delegate->outlineViewValidateDrop(this, event, indexAt(event->position().toPoint()))
        : Qt::IgnoreAction;
    if (operation == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // The action is set before accept(), which keeps it; acceptProposedAction() would put the
    // proposed action back in its place.
    event->setDropAction(operation);
    event->accept();
}

void TSFolderOutlineView::dragEnterEvent(QDragEnterEvent *event)
{
    validateDragOver(event);
}

void TSFolderOutlineView::dragMoveEvent(QDragMoveEvent *event)
{
    validateDragOver(event);
}

// The delegate carries out the drop, and its answer only decides whether the event is accepted.
// The index is invalid for a drop below the last row.
void TSFolderOutlineView::dropEvent(QDropEvent *event)
{
    if (m_delegate && m_delegate->outlineViewAcceptDrop(this, event, indexAt(event->position().toPoint())))
        event->acceptProposedAction();
    else
        event->ignore();
}

QModelIndexList TSFolderOutlineView::visibleRows() const
{
    QModelIndexList rows;
    if (!model())
        return rows;
    // Depth first, children in order, into expanded rows only.
    std::function<void(const QModelIndex &)> addChildren = [&](const QModelIndex &parent) {
        const int count = model()->rowCount(parent);
        for (int row = 0; row < count; ++row) {
            const QModelIndex child = model()->index(row, 0, parent);
            rows << child;
            // Closed folders are not entered, so listing the shown rows does not make the model
            // read their children.
            if (isExpanded(child))
                addChildren(child);
        }
    };
    addChildren(QModelIndex());
    return rows;
}

// Computes the position without walking the tree. First every ancestor must be open, or the row is
// not shown.
int TSFolderOutlineView::visibleRowForIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        if (!isExpanded(parent))
            return -1;
    }
    const QRect rect = visualRect(index.siblingAtColumn(0));
    if (!rect.isValid() || rect.height() <= 0)
        return -1;
    // The rectangle is relative to the viewport, so the scrolled distance is added back. With rows
    // 20 high, scrolled by 100, a row at y = 40 is (40 + 100) / 20 = 7. A row scrolled off the top
    // has a negative y and still comes out right.
    return (rect.top() + verticalOffset()) / rect.height();
}

void TSFolderOutlineView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // One row view serves all rows in turn, so whatever the previous row left in it must be
    // cleared before the delegate sets it up.
    m_rowView.prepareForReuse();
    m_rowView.setBackgroundColor(QColor());
    m_rowView.setSelected(selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent()));
    if (m_delegate) {
        const int visibleRow
            = option.rect.height() > 0 ? (option.rect.top() + verticalOffset()) / option.rect.height() : 0;
        // Asked after the defaults are set and before drawing, so what the delegate changes on the
        // row view takes effect for this row.
        m_delegate->outlineViewDidAddRowView(const_cast<TSFolderOutlineView *>(this), m_rowView, index, visibleRow);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Spans the full viewport width from x = 0, so the background also fills the indentation and
    // the space beyond the last column.
    m_rowView.draw(*painter, QRectF(0, option.rect.top(), viewport()->width(), option.rect.height()), hasFocus(),
                   QApplication::palette().color(QPalette::Highlight));
    painter->restore();
    // The row view has drawn the background and the selection; the style draws neither again.
    QStyleOptionViewItem cells = option;
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::Base, QPalette::AlternateBase})
        cells.palette.setColor(role, Qt::transparent);
    // Must come after the row view's drawing, or the background would cover the cells. This call
    // also leads to drawBranches().
    QTreeView::drawRow(painter, cells, index);
}

// Leaves the triangle's place blank where the delegate gives an empty frame, matching the test
// mousePressEvent() makes for clicks there.
void TSFolderOutlineView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    if (frameOfOutlineCellAtRow(index).isEmpty())
        return;
    QTreeView::drawBranches(painter, rect, index);
}
