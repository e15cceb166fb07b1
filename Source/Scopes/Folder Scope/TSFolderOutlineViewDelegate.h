#pragma once

#include <QKeyEvent>
#include <QList>
#include <QModelIndex>
#include <QPixmap>
#include <QRect>
#include <QUrl>

class QDropEvent;
class QMenu;
class TSFolderOutlineView;
class TSFolderRowView;

// What a folder outline asks of its controller (a side of the comparison or
// the staging gutter): the files a drag carries and its picture, what a drop
// onto it means, its context menu and double click, the preview of the
// selection, news of taking the focus, where a row's disclosure triangle goes
// (an empty rectangle hides it) and the colours of the row about to be drawn.
// Every operation has a default (no drag, no drop, no menu), so a delegate
// answers only what it cares for. Main thread.
class TSFolderOutlineViewDelegate
{
public:
    virtual ~TSFolderOutlineViewDelegate() = default;

    // The file a drag of the row carries; an empty URL leaves the row out of the drag.
    virtual QUrl outlineViewPasteboardWriterForItem(TSFolderOutlineView *, const QModelIndex &) { return {}; }
    virtual QList<QUrl> outlineViewAdditionalPasteboardItemsForEvent(TSFolderOutlineView *, Qt::KeyboardModifiers)
    {
        return {};
    }
    // The picture of a drag of the files; a null pixmap leaves Qt's own.
    virtual QPixmap outlineViewDraggingImageForItems(TSFolderOutlineView *, const QList<QUrl> &) { return {}; }
    // A drag over the row (invalid over empty space): the operation a drop would get; none refuses it.
    virtual Qt::DropAction outlineViewValidateDrop(TSFolderOutlineView *, QDropEvent *, const QModelIndex &)
    {
        return Qt::IgnoreAction;
    }
    // Whether the drop onto the row was taken.
    virtual bool outlineViewAcceptDrop(TSFolderOutlineView *, QDropEvent *, const QModelIndex &) { return false; }
    // The context menu, brought up to date for the clicked row; null for none.
    virtual QMenu *outlineViewContextMenu(TSFolderOutlineView *) { return nullptr; }
    // A double click with the modifiers held at it (the outline's clickedRow() is the row under it).
    virtual void outlineViewDoubleClick(TSFolderOutlineView *, Qt::KeyboardModifiers) { }
    // Whether the delegate previews the selection (quickLookSelection) when Space is pressed.
    virtual bool answersQuickLookSelection() const { return false; }
    virtual void quickLookSelection(QKeyEvent *) { }
    virtual void outlineViewDidBecomeFirstResponder(TSFolderOutlineView *) { }
    virtual QRect outlineViewFrameForOutlineCellWithItem(TSFolderOutlineView *, const QModelIndex &,
                                                         const QRect &proposedFrame)
    {
        return proposedFrame;
    }
    // The row's view is about to be drawn at the visible row (counted from 0 at the top of the tree).
    virtual void outlineViewDidAddRowView(TSFolderOutlineView *, TSFolderRowView &, const QModelIndex &, int) { }
};
