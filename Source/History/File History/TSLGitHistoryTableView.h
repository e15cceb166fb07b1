#pragma once

#include "TSLVimKeyTableView.h"

#include <QList>

#include <functional>
#include <utility>

// The history table of the file history panel and the commit lists. Its
// keys: "a" or Left shows the selected version in A, "b" or Right in B, the
// space bar opens or closes its commit details; each goes to the delegate's
// slot of that name when the delegate has one, else the table handles the
// key ("A", a with Shift, is not "a"). Rows show widgets made by the cell
// provider, only for the rows that come into view. Main thread.
class TSLGitHistoryTableView : public TSLVimKeyTableView
{
    Q_OBJECT

public:
    // The widget of a row, parented by the table; null for none.
    using CellProvider = std::function<QWidget *(int row)>;

    explicit TSLGitHistoryTableView(QWidget *parent = nullptr);

    QObject *keyDelegate() const { return m_keyDelegate; }
    // Not owned; its slots showInA(QObject*), showInB(QObject*) and dismissDetailPopover(QObject*) take the keys.
    void setKeyDelegate(QObject *delegate) { m_keyDelegate = delegate; }
    void setCellProvider(CellProvider provider) { m_cellProvider = std::move(provider); }
    // The row's widget when the row has been in view; null otherwise.
    QWidget *existingCellForRow(int row) const;
    // Makes the widgets of the rows in view that have none.
    void fillVisibleCells();
    // Forgets every widget: the rows changed.
    void dropCells();
    // The rows that have a widget now.
    const QList<int> &cellRows() const { return m_cellRows; }
    // Every row the default height but the short ones (section headers).
    void setRowHeights(int defaultHeight, const QList<int> &shortRows, int shortHeight);
    // Whether every row in view has its widget in its place: what the next paint shows is a
    // screenful of the list (or the whole of a shorter one), nothing stacked at the top.
    bool showsScreenOfRows() const;
    // Set by the list's owner: whether the rows are the whole list, not a history still
    // streaming in (false until told).
    bool isListComplete() const { return m_listComplete; }
    void setListComplete(bool complete);
    void setModel(QAbstractItemModel *model) override;
    void reset() override;
    void doItemsLayout() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The rows' views show the selection; the table draws none.
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

private:
    // What the next delayed layout of the rows has to account for.
    enum class PendingLayout { Unknown, RowsBelowView, Full };

    // The first and the last row in view, partly shown ones included (the model has rows).
    std::pair<int, int> rowsInView() const;

    QObject *m_keyDelegate = nullptr;
    CellProvider m_cellProvider;
    QList<int> m_cellRows;
    bool m_listComplete = false;
    PendingLayout m_pendingLayout = PendingLayout::Unknown;
};
