#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class TSChangesetDocumentViewController;
class TSLPopover;
class TSLWorkingCopyOptionsViewController;

// Places the popovers a changeset window opens from its toolbar, and keeps
// the live working copy's options popover, made on first use. Made and owned
// by the window's content controller; main thread only.
class TSChangesetToolbarPopovers : public QObject
{
    Q_OBJECT

public:
    static constexpr int PopoverFallbackX = 24;

    explicit TSChangesetToolbarPopovers(TSChangesetDocumentViewController &window);

    // Shows the popover from the sender: a toolbar item or a view, else the
    // sidebar-mode group's second segment, else a point of the window's content.
    void presentChangesetToolbarPopover(TSLPopover *popover, QObject *sender);
    // Where a popover without an anchor opens, in the window's content: the pointer
    // when it is inside the window, else 24 in from the left, 1 below the top.
    QPoint popoverFallbackPoint() const;

    TSLPopover *workingCopyOptionsPopover() const;
    TSLWorkingCopyOptionsViewController *workingCopyOptionsViewController() const;
    // Nothing without a live working copy.
    void toggleWorkingCopyOptionsPopoverFromSender(QObject *sender);

private:
    TSChangesetDocumentViewController &m_window;
    QPointer<TSLPopover> m_workingCopyOptionsPopover;
    QPointer<TSLWorkingCopyOptionsViewController> m_workingCopyOptionsViewController;
};
