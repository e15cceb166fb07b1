/*
 * Opens and closes a popup frame around one long-lived alignment panel. Each opening builds a new
 * frame, moves the panel into it, then looks for a widget to hang below. Because a frame owns what
 * its layout holds, the panel has to leave a frame before that frame is destroyed.
 */
#include "TSLImageAlignmentPopover.h"

#include "TSLImageAlignmentViewController.h"
#include "TSLImageComparisonView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>

TSLImageAlignmentPopover::TSLImageAlignmentPopover(QWidget *owner, TSLImageAlignmentViewControllerDelegate *delegate)
    : QObject(owner)
    , m_owner(owner)
    , m_delegate(delegate)
{
}

TSLImageAlignmentViewController &TSLImageAlignmentPopover::preparedPanel()
{
    // The QPointer turns null if the panel is destroyed elsewhere, so a new one is then made.
    if (!m_panel) {
        m_panel = new TSLImageAlignmentViewController(m_owner);
        m_panel->hide();
        m_panel->setDelegate(m_delegate);
    }
    return *m_panel;
}

QWidget *TSLImageAlignmentPopover::anchorForSender(QObject *sender) const
{
    if (auto *button = qobject_cast<QAbstractButton *>(sender))
        return button;
    for (QToolBar *toolbar : m_owner->window()->findChildren<QToolBar *>()) {
        auto *item = toolbar->findChild<QWidget *>(TSLImageComparisonView::AlignmentToolbarItemIdentifier);
        if (item && item->isVisible())
            return item;
    }
    return nullptr;
}

void TSLImageAlignmentPopover::toggle(QObject *sender)
{
    TSLImageAlignmentViewController &panel = preparedPanel();
    if (m_popover && m_popover->isVisible()) {
        // Back to the owner first, or deleting the frame would delete the panel as its child.
        panel.setParent(m_owner);
        panel.hide();
        m_popover->close();
        m_popover->deleteLater();
        m_popover = nullptr;
        return;
    }
    // Deletion waits for the event loop, and addWidget below has moved the panel out by then.
    if (m_popover) // it closed by itself: keep the panel, drop the old one
        m_popover->deleteLater();
    auto *popover = new QFrame(m_owner, Qt::Popup);
    popover->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(popover);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(&panel);
    panel.show();
    m_popover = popover;
    QWidget *anchor = anchorForSender(sender);
    if (!anchor) {
        QApplication::beep();
        return;
    }
    popover->adjustSize();
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    popover->move(below.x() - popover->width() / 2, below.y());
    popover->show();
}
