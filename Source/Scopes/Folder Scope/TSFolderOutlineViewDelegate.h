#pragma once

#include <QKeyEvent>
#include <QList>
#include <QModelIndex>
#include <QRect>
#include <QUrl>

class TSFolderOutlineView;
class TSFolderRowView;

// What a folder outline asks of its controller (a side of the comparison or
// the staging gutter): extra items for a drag, the preview of the selection,
// news of taking the focus, where a row's disclosure triangle goes (an empty
// rectangle hides it) and the colours of the row about to be drawn. Every
// operation has a default, so a delegate answers only what it cares for. Main thread.
class TSFolderOutlineViewDelegate
{
public:
    virtual ~TSFolderOutlineViewDelegate() = default;

    virtual QList<QUrl> outlineViewAdditionalPasteboardItemsForEvent(TSFolderOutlineView *, Qt::KeyboardModifiers)
    {
        return {};
    }
    // Whether the delegate previews the selection (quickLookSelection) when Space is pressed.
    virtual bool answersQuickLookSelection() const { return false; }
    virtual void quickLookSelection(QKeyEvent *) {}
    virtual void outlineViewDidBecomeFirstResponder(TSFolderOutlineView *) {}
    virtual QRect outlineViewFrameForOutlineCellWithItem(TSFolderOutlineView *, const QModelIndex &,
                                                         const QRect &proposedFrame)
    {
        return proposedFrame;
    }
    // The row's view is about to be drawn at the visible row (counted from 0 at the top of the tree).
    virtual void outlineViewDidAddRowView(TSFolderOutlineView *, TSFolderRowView &, const QModelIndex &, int)
    {
    }
};
