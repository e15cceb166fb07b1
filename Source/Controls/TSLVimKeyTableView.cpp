/*
 * Turns key presses and clicks into moves of a one-row selection and into calls on an optional
 * delegate. The four row commands each reduce to a start row and an end row for
 * selectFirstAcceptedRow(), which proposes one row after another to the delegate and selects the
 * first one accepted. Keys that match nothing here go on to QTableView.
 */
#include "TSLVimKeyTableView.h"

#include "TSKeyModifier.h"
#include "TSLVimKeyTableViewDelegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

TSLVimKeyTableView::TSLVimKeyTableView(QWidget *parent)
    : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setShowGrid(false);
    setWordWrap(false);
}

int TSLVimKeyTableView::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TSLVimKeyTableView::selectRowAlone(int row)
{
    if (!model() || !selectionModel())
        return;
    const QModelIndex index = model()->index(row, 0);
    // Moves the current index together with the selection, so Qt's own key navigation goes on from
    // this row. Rows widens column 0 to the whole row, which selectedRows() needs to report it.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

bool TSLVimKeyTableView::acceptsRow(int row)
{
    if (!m_vimKeyDelegate)
        return true;
    // One row is proposed at a time, and only an answer that starts with that same row accepts it;
    // an empty answer or another row refuses it.
    const QList<int> answer = m_vimKeyDelegate->tableViewSelectionIndexesForProposedSelection(*this, {row});
    return !answer.isEmpty() && answer.first() == row;
}

void TSLVimKeyTableView::selectFirstAcceptedRow(int first, int last)
{
    const int count = model() ? model()->rowCount() : 0;
    const int step = first <= last ? 1 : -1;
    // The range check also covers starts outside the table. With row 4 of 5 selected,
    // selectRowDown() passes 5 and 4: the step becomes -1, but row 5 fails row < count, so the
    // table beeps instead of walking back.
    for (int row = first; count > 0 && row >= 0 && row < count && row != last + step; row += step) {
        if (acceptsRow(row)) {
            selectRowAlone(row);
            return;
        }
    }
    beep();
}

void TSLVimKeyTableView::selectRowDown()
{
    const int count = model() ? model()->rowCount() : 0;
    // Without a selection selectedRow() is -1, so the search starts at row 0.
    selectFirstAcceptedRow(selectedRow() + 1, count - 1);
}

void TSLVimKeyTableView::selectRowUp()
{
    const int selected = selectedRow();
    // True for the first row and for no selection (-1): neither has a row above it.
    if (selected < 1) {
        beep();
        return;
    }
    selectFirstAcceptedRow(selected - 1, 0);
}

void TSLVimKeyTableView::selectFirstRow()
{
    const int count = model() ? model()->rowCount() : 0;
    selectFirstAcceptedRow(0, count - 1);
}

void TSLVimKeyTableView::selectLastRow()
{
    const int count = model() ? model()->rowCount() : 0;
    selectFirstAcceptedRow(count - 1, 0);
}

void TSLVimKeyTableView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool command = modifiers & TSQtModifier(TSKeyModifier::Command);
    const bool control = modifiers & TSQtModifier(TSKeyModifier::Control);
    const bool hasSelection = selectedRow() >= 0;
    // With a row selected the key is used up even when there is no delegate; without one it goes
    // on to QTableView.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && hasSelection) {
        if (m_vimKeyDelegate)
            m_vimKeyDelegate->openSelectedItem(*this);
        return;
    }
    if (command && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) && hasSelection) {
        if (m_vimKeyDelegate)
            m_vimKeyDelegate->removeSelectedItem(*this);
        return;
    }
    // J and K count only without Shift, H and L only with it; the other combinations break out to
    // QTableView.
    if (control && !command) {
        const bool shift = modifiers & TSQtModifier(TSKeyModifier::Shift);
        switch (event->key()) {
        case Qt::Key_J:
            if (!shift)
                return selectRowDown();
            break;
        case Qt::Key_K:
            if (!shift)
                return selectRowUp();
            break;
        case Qt::Key_H:
            if (shift)
                return selectFirstRow();
            break;
        case Qt::Key_L:
            if (shift)
                return selectLastRow();
            break;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void TSLVimKeyTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && (event->modifiers() & TSQtModifier(TSKeyModifier::Control))) {
        QContextMenuEvent contextMenu(QContextMenuEvent::Mouse, event->position().toPoint(),
                                      event->globalPosition().toPoint(), event->modifiers());
        // sendEvent() delivers before it returns, so the event may live on the stack. Leaving
        // without the base call keeps the selection as it was.
        QApplication::sendEvent(viewport(), &contextMenu);
        return;
    }
    // Must run before the base class handles the press: that selects the clicked row, and a first
    // click would then look like a repeated one. rowAt() gives -1 below the last row.
    const int clickedRow = rowAt(int(event->position().y()));
    if (clickedRow >= 0 && clickedRow == selectedRow() && m_vimKeyDelegate)
        m_vimKeyDelegate->tableViewDidReselectRow(*this, clickedRow);
    QTableView::mousePressEvent(event);
}

void TSLVimKeyTableView::beep()
{
    QApplication::beep();
}
