/*
 * Turns the space bar into a preview request and tracks whether a mouse button is down, leaving
 * all other input to the base table.
 */
#include "TSLChangesetTableView.h"

#include "TSLChangesetTableViewDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>

TSLChangesetTableView::TSLChangesetTableView(QWidget *parent)
    : TSLVimKeyTableView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideMiddle);
}

void TSLChangesetTableView::keyPressEvent(QKeyEvent *event)
{
    auto *delegate = dynamic_cast<TSLChangesetTableViewDelegate *>(vimKeyDelegate());
    // Without a delegate of the preview kind, space goes to the base like other keys.
    if (event->text().startsWith(u' ') && delegate) {
        delegate->quickLookSelection(this);
        return;
    }
    TSLVimKeyTableView::keyPressEvent(event);
}

// Qt tracks a press until its release in separate events, so the flag spans both.
void TSLChangesetTableView::mousePressEvent(QMouseEvent *event)
{
    m_mouseDownInProgress = true;
    // The base would clear the selection on such a press. The flag is already set, so the release
    // still balances it.
    if (!m_allowsEmptySelection && !indexAt(event->position().toPoint()).isValid() && event->button() == Qt::LeftButton)
        return;
    TSLVimKeyTableView::mousePressEvent(event);
}

void TSLChangesetTableView::mouseReleaseEvent(QMouseEvent *event)
{
    TSLVimKeyTableView::mouseReleaseEvent(event);
    // Releasing left while right is held keeps the flag set.
    m_mouseDownInProgress = event->buttons() != Qt::NoButton;
}
