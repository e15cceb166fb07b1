#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class TSLImageAlignmentViewController;
class TSLImageAlignmentViewControllerDelegate;

// The alignment panel shown as a popover below the control that asked for
// it. The panel is made on first use and kept for the next opening; the
// popover frame is made for each opening. Owned by the image comparison
// view, whose child widgets both are. Main thread only.
class TSLImageAlignmentPopover : public QObject
{
    Q_OBJECT

public:
    TSLImageAlignmentPopover(QWidget *owner, TSLImageAlignmentViewControllerDelegate *delegate);

    // Null until the popover first opened.
    TSLImageAlignmentViewController *panel() const { return m_panel; }
    // Makes the panel if there is none yet.
    TSLImageAlignmentViewController &preparedPanel();
    QWidget *popover() const { return m_popover; }

    // Closes the popover when it is open; else opens it below the sender
    // when it is a button, else below the window's alignment toolbar item,
    // and beeps without either.
    void toggle(QObject *sender);

private:
    QWidget *anchorForSender(QObject *sender) const;

    QWidget *m_owner;
    TSLImageAlignmentViewControllerDelegate *m_delegate;
    QPointer<TSLImageAlignmentViewController> m_panel;
    QPointer<QWidget> m_popover;
};
