/*
 * Sets up a plain tree view to sit between two others, with no branches, no visible scroll bars
 * and a header without text. The background is filled before the base class paints, and two
 * divider lines are drawn after it. Wheel input goes to the base class first, and only then is
 * hover refreshed in the direction controls.
 */
#include "TSFolderStagingGutterView.h"

#include "TSLFolderGutterDirectionControl.h"
#include "TSThemeColors.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {

// The gutter's header: a blank band as tall as the sides' headers, without the model's column title.
class GutterHeaderView : public QHeaderView
{
public:
    explicit GutterHeaderView(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int) const override
    {
        QStyleOptionHeader option;
        // This fills in the header's general state but no section text, so only the empty section
        // is drawn.
        initStyleOption(&option);
        option.rect = rect;
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    }
};

} // namespace

TSFolderStagingGutterView::TSFolderStagingGutterView(QWidget *parent)
    : QTreeView(parent)
{
    setHeader(new GutterHeaderView(this));
    setIndentation(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // The tree then takes one row's height for all of them, which needs a delegate whose size hint
    // does not depend on the row.
    setUniformRowHeights(true);
    // The sides scroll by pixel; the synchroniser keeps the three at one value.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFrameShape(QFrame::NoFrame);
    setAnimated(false);
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(false);
}

void TSFolderStagingGutterView::paintEvent(QPaintEvent *event)
{
    QPainter background(viewport());
    background.fillRect(event->rect(), palette().color(QPalette::Base));
    // Ended before the base class paints, because that opens its own painter on the viewport and a
    // widget takes only one active painter at a time.
    background.end();
    QTreeView::paintEvent(event);
    QPainter dividers(viewport());
    const QRect clip = event->rect();
    const QColor divider = assetColorNamed(QStringLiteral("General/Divider"));
    dividers.fillRect(QRect(0, clip.y(), 1, clip.height()), divider);
    dividers.fillRect(QRect(viewport()->width() - 1, clip.y(), 1, clip.height()), divider);
}

void TSFolderStagingGutterView::wheelEvent(QWheelEvent *event)
{
    QTreeView::wheelEvent(event);
    for (auto *control : findChildren<TSLFolderGutterDirectionControl *>())
        control->updateHoverFromPointer();
}

void TSFolderStagingGutterView::drawBranches(QPainter *, const QRect &, const QModelIndex &) const
{
}
