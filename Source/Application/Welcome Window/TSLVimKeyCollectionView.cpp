/*
 * Routes a list view's keys in a fixed order: bare modifiers, Return, Ctrl and Meta combinations,
 * the first-tile fallback, and last the default handling of QListView. Open and remove requests go
 * to m_target, or to QListView when there is none. Movement sets the selection and the current
 * index together, so the next step starts from the selected tile.
 */
#include "TSLVimKeyCollectionView.h"

#include <QKeyEvent>

namespace {

bool vimKeyIsModifierOnly(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt
        || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_unknown;
}

} // namespace

TSLVimKeyCollectionView::TSLVimKeyCollectionView(QWidget *parent)
    : QListView(parent)
{
}

void TSLVimKeyCollectionView::keyPressEvent(QKeyEvent *event)
{
    // Passed on before the fallback below, or pressing Shift alone would select the first tile.
    if (vimKeyIsModifierOnly(event->key())) {
        QListView::keyPressEvent(event);
        return;
    }
    const bool hasSelection = selectionModel() && selectionModel()->hasSelection();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The keypad's Enter is Key_Enter: it does not open.
    if (hasSelection && event->key() == Qt::Key_Return) {
        if (m_target)
            m_target->openSelectedItem(this);
        else
            QListView::keyPressEvent(event);
        return;
    }
    // Ctrl is tested first, so with Ctrl and Meta both held the letters do not reach
    // moveSelection.
    if (modifiers & Qt::ControlModifier) {
        if (hasSelection && event->key() == Qt::Key_Backspace) {
            if (m_target)
                m_target->removeSelectedItem(this);
            else
                QListView::keyPressEvent(event);
            return;
        }
    } else if (modifiers & Qt::MetaModifier) {
        switch (event->key()) {
        case Qt::Key_H:
            moveSelection(MoveLeft);
            return;
        case Qt::Key_J:
            moveSelection(MoveDown);
            return;
        case Qt::Key_K:
            moveSelection(MoveUp);
            return;
        case Qt::Key_L:
            moveSelection(MoveRight);
            return;
        default:
            break;
        }
    }
    if (selectFirstItemIfNoneSelected())
        return;
    QListView::keyPressEvent(event);
}

bool TSLVimKeyCollectionView::selectFirstItemIfNoneSelected()
{
    if (!selectionModel() || selectionModel()->hasSelection())
        return false;
    // An empty grid has nothing to select.
    const QModelIndex first = model() ? model()->index(0, 0, rootIndex()) : QModelIndex();
    if (first.isValid())
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    // True even for an empty model: the key counts as used and does not reach QListView.
    return true;
}

void TSLVimKeyCollectionView::moveSelection(CursorAction action)
{
    if (selectFirstItemIfNoneSelected())
        return;
    const QModelIndex next = moveCursor(action, Qt::NoModifier);
    if (next.isValid())
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
}

void TSLVimKeyCollectionView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    const QPoint point = event->position().toPoint();
    // Compared in viewport coordinates, which both visualRect and the event use.
    for (const QModelIndex &index : selected) {
        if (visualRect(index).contains(point)) {
            emit didReselectItems(selected);
            // One hit is enough: the signal carries the whole selection, so a release emits it at
            // most once.
            break;
        }
    }
    QListView::mouseReleaseEvent(event);
}
