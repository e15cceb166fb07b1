#include "TSFolderView.h"

#include "TSFolderOutlineModel.h"
#include "TSFolderOutlineView.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

TSFolderView::TSFolderView(QWidget *parent)
    : QWidget(parent)
    , m_outlineView(new TSFolderOutlineView(this))
    , m_importingOverlay(new QWidget(this))
    , m_importProgressIndicator(new QProgressBar(m_importingOverlay))
{
    m_outlineView->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outlineView);
    // A busy bar: no range, so it runs while shown and stops when hidden.
    m_importProgressIndicator->setRange(0, 0);
    m_importProgressIndicator->setTextVisible(false);
    m_importProgressIndicator->setFixedWidth(120);
    m_importingOverlay->setAutoFillBackground(true);
    auto *overlayLayout = new QVBoxLayout(m_importingOverlay);
    overlayLayout->addWidget(m_importProgressIndicator, 0, Qt::AlignCenter);
    m_importingOverlay->hide();
    // The scroll bar comes and goes with the rows, without a resize of the
    // pane: the columns make room for it, or the State column slides under it.
    m_outlineView->verticalScrollBar()->installEventFilter(this);
}

TSFolderView::~TSFolderView() = default;

bool TSFolderView::showsImportingOverlay() const
{
    return !m_importingOverlay->isHidden();
}

void TSFolderView::setShowsImportingOverlay(bool shows)
{
    m_importingOverlay->setHidden(!shows);
    m_importProgressIndicator->setHidden(!shows);
    if (shows)
        m_importingOverlay->raise();
}

void TSFolderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_importingOverlay->setGeometry(rect());
    maximizeNameColumnWidth();
}

bool TSFolderView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_outlineView->verticalScrollBar()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        maximizeNameColumnWidth();
    return QWidget::eventFilter(watched, event);
}

void TSFolderView::maximizeNameColumnWidth()
{
    const QScrollBar *scroller = m_outlineView->verticalScrollBar();
    const int scrollerWidth = scroller && scroller->isVisibleTo(m_outlineView) ? scroller->width() : 0;
    QHeaderView *header = m_outlineView->header();
    int otherColumns = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (column != TSFolderOutlineModel::NameColumn && !header->isSectionHidden(column))
            otherColumns += header->sectionSize(column);
    }
    const int target = width() - scrollerWidth - otherColumns;
    const int nameWidth = header->sectionSize(TSFolderOutlineModel::NameColumn);
    // The column fills the room the other columns leave. It widens only by
    // more than the threshold, so that small resizes leave it alone, and it
    // narrows only where it would push the other columns out of the pane (a
    // window made smaller, or a pane laid out narrower after the first fit).
    const bool widens = target - nameWidth > NameColumnWideningThreshold;
    const bool hidesOtherColumns = target < nameWidth;
    if (widens || hidesOtherColumns || !m_initiallyAdjusted) {
        header->resizeSection(TSFolderOutlineModel::NameColumn, qMax(target, NameColumnMinimumWidth));
        m_initiallyAdjusted = true;
    }
}

bool TSFolderView::isOutlineEnabled() const
{
    return m_outlineView->isEnabled();
}

void TSFolderView::setOutlineEnabled(bool enabled)
{
    m_outlineView->setEnabled(enabled);
}
