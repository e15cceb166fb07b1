#pragma once

#include "TSFolderRowView.h"

#include <QList>
#include <QTreeView>
#include <QUrl>

class TSFolderOutlineViewDelegate;

// The outline of one side of a folder comparison (and of the staging gutter):
// a tree view that adds the folder scope's keys (Space previews the
// selection; Control with h copies A to B, with j and k steps to the next or
// previous change, with l copies B to A: each sent along the responder chain),
// tells its delegate when it takes the focus, can take the focus as soon as it
// is shown, drags the files its delegate names for the selected rows and adds
// the delegate's further items unless Shift is held, hands drags over it and
// drops onto it, its context menu and double clicks to the delegate, shows a
// row's disclosure triangle only where the delegate gives it a frame, and
// draws each row's background and selection through a TSFolderRowView the
// delegate colours. Rows have one height, so that both sides line up. Main thread only.
class TSFolderOutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit TSFolderOutlineView(QWidget *parent = nullptr);
    ~TSFolderOutlineView() override;

    TSFolderOutlineViewDelegate *outlineDelegate() const { return m_delegate; }
    void setOutlineDelegate(TSFolderOutlineViewDelegate *delegate) { m_delegate = delegate; }
    bool wantsInitialFirstResponder() const { return m_wantsInitialFirstResponder; }
    void setWantsInitialFirstResponder(bool wants) { m_wantsInitialFirstResponder = wants; }

    // The action a key with Control sends ("chooseAMenuItemAction" for h, ...); empty for any other key.
    static QByteArray actionForControlKey(const QString &characters);
    // The drag's items: the outline's own, then, unless Shift is held, the delegate's.
    QList<QUrl> itemsToDrag(const QList<QUrl> &ownItems, Qt::KeyboardModifiers modifiers);

    // The shown row (counted from 0 at the top) under the right click whose
    // menu is open, or under the double click being handled; -1 otherwise.
    int clickedRow() const { return m_clickedRow; }
    void setClickedRow(int row) { m_clickedRow = row; }
    // The selected rows (column 0) in the order they are shown.
    QModelIndexList selectedRowsInShownOrder() const;

    // The rows shown, top to bottom (column 0).
    QModelIndexList visibleRows() const;
    // The position of a shown row among visibleRows(); -1 when it is not shown.
    int visibleRowForIndex(const QModelIndex &index) const;
    // The triangle's frame for the row: the standard one as the delegate adjusts it.
    QRect frameOfOutlineCellAtRow(const QModelIndex &index) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;

private:
    QRect standardOutlineCellFrame(const QModelIndex &index) const;
    void validateDragOver(QDragMoveEvent *event);

    TSFolderOutlineViewDelegate *m_delegate = nullptr;
    bool m_wantsInitialFirstResponder = false;
    int m_clickedRow = -1;
    mutable TSFolderRowView m_rowView;
};
