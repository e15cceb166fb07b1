/*
 * A single-selection tree view that adds mouse timing to the usual Qt handling. Press and release
 * events keep a flag and a timer, which the owner polls to decide when the rows may be replaced.
 * Space goes to the delegate, if one is set, and other keys go to QTreeView.
 */
#include "TSLChangesetOutlineView.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

#include <algorithm>

TSLChangesetOutlineView::TSLChangesetOutlineView(QWidget *parent)
    : QTreeView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHeaderHidden(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideMiddle);
    setIndentation(12);
    // Lets Qt take one row's height for all, so rows must not differ in height.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(true);
}

void TSLChangesetOutlineView::keyPressEvent(QKeyEvent *event)
{
    if (event->text().startsWith(u' ') && m_outlineDelegate) {
        m_outlineDelegate->quickLookSelection(this);
        return;
    }
    QTreeView::keyPressEvent(event);
}

// Qt tracks a press until its release in separate events, so the flag spans both.
void TSLChangesetOutlineView::mousePressEvent(QMouseEvent *event)
{
    m_mouseDownInProgress = true;
    QTreeView::mousePressEvent(event);
}

void TSLChangesetOutlineView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class runs first, so whatever its release handling triggers still sees the mouse as
    // down. With a second button still held, the flag stays set.
    QTreeView::mouseReleaseEvent(event);
    m_mouseDownInProgress = event->buttons() != Qt::NoButton;
    m_sinceRelease.start();
}

int TSLChangesetOutlineView::doubleClickWaitRemaining() const
{
    // The timer is invalid until the first release. With an interval of 400 ms, 150 ms after a
    // release gives 250, and 600 ms gives 0.
    if (!m_sinceRelease.isValid())
        return 0;
    return int(
        std::max<qint64>(0, QGuiApplication::styleHints()->mouseDoubleClickInterval() - m_sinceRelease.elapsed()));
}

QItemSelectionModel::SelectionFlags TSLChangesetOutlineView::selectionCommand(const QModelIndex &index,
                                                                              const QEvent *event) const
{
    if (index.isValid() && !(index.flags() & Qt::ItemIsSelectable))
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}
