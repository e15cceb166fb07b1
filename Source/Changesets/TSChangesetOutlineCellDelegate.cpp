/*
 * Paints outline rows by asking a callback for the node behind an index: directories are drawn
 * here, while everything else goes to the base delegate. Status changes of file rows are
 * cross-faded. Starting a fade stores the former item under the row's identifier and starts a
 * shared timer, whose ticks repaint the view and drop finished fades. Symbol drawing looks up that
 * entry and blends the old and new pictures by elapsed time.
 */
#include "TSChangesetOutlineCellDelegate.h"

#include "TSChangesetItemCellView.h"
#include "TSChangesetOutlineNode.h"
#include "TSChangesetTableViewController.h"
#include "TSLSymbolImage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

// The base class is built before the members, so its lambda takes its own copy of the callback
// before the parameter is moved into the member. It yields no item for directories, which have
// none to paint.
TSChangesetOutlineCellDelegate::TSChangesetOutlineCellDelegate(QAbstractItemView *view, NodeForIndex nodeForIndex,
                                                               IsUntrackedDirectory isUntracked, IsModified isModified)
    : TSChangesetItemCellDelegate(
        [nodeForIndex](const QModelIndex &index) -> TSChangesetItem::Pointer {
            const TSChangesetOutlineNode *node = nodeForIndex(index);
            return node && node->isFile() ? node->item() : nullptr;
        },
        std::move(isModified), view)
    , m_view(view)
    , m_nodeForIndex(std::move(nodeForIndex))
    , m_isUntracked(std::move(isUntracked))
{
    // One frame every 16 ms gives about 15 steps in a 250 ms fade. The timer stays idle until a
    // fade starts.
    m_fadeTimer.setInterval(16);
    connect(&m_fadeTimer, &QTimer::timeout, this, &TSChangesetOutlineCellDelegate::fadeFrame);
}

// A value that is neither large nor small gets the middle size.
int TSChangesetOutlineCellDelegate::directorySymbolPointSize(qint64 rowSize)
{
    return rowSize == TSChangesetItemCellView::Large ? 20 : rowSize == TSChangesetItemCellView::Small ? 12 : 16;
}

// The frame is slightly larger than the symbol of the same mode: 12 in 14, 16 in 17 and 20 in 21.
int TSChangesetOutlineCellDelegate::directoryImageFrameSize(qint64 rowSize)
{
    return rowSize == TSChangesetItemCellView::Small ? 14 : rowSize == TSChangesetItemCellView::Large ? 21 : 17;
}

// The same sizes as a file row's: small system size, system size, system size + 2.
QFont TSChangesetOutlineCellDelegate::directoryFont(qint64 rowSize)
{
    return TSChangesetItemCellView(rowSize).font();
}

QString TSChangesetOutlineCellDelegate::directorySymbolName(bool untracked)
{
    return untracked ? UntrackedFolderSymbol : FolderSymbol;
}

QString TSChangesetOutlineCellDelegate::directorySymbolDescription(bool untracked)
{
    return untracked ? QStringLiteral("Untracked Folder") : QStringLiteral("Folder");
}

int TSChangesetOutlineCellDelegate::rowHeight(qint64 rowSize)
{
    return TSChangesetTableViewController::rowHeightForRowSize(rowSize);
}

QSize TSChangesetOutlineCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base class decides the width alone; the height comes from the row size mode, so file and
    // directory rows are equally tall.
    return QSize(TSChangesetItemCellDelegate::sizeHint(option, index).width(), rowHeight(rowSize()));
}

void TSChangesetOutlineCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    const TSChangesetOutlineNode *node = m_nodeForIndex(index);
    if (node && node->isDirectory()) {
        paintDirectory(painter, option, *node);
        return;
    }
    TSChangesetItemCellDelegate::paint(painter, option, index);
}

void TSChangesetOutlineCellDelegate::paintDirectory(QPainter *painter, const QStyleOptionViewItem &option,
                                                    const TSChangesetOutlineNode &node) const
{
    drawRowBackground(painter, option);
    // The callback may be empty, and then no directory counts as untracked.
    const bool untracked = m_isUntracked && m_isUntracked(node);
    const int frame = directoryImageFrameSize(rowSize());
    const RowLayout layout = rowLayout(option.rect, frame);
    QIcon icon = TSLSymbolImage::iconForSymbol(directorySymbolName(untracked));
    // If the question-mark folder cannot be found, the plain folder stands in for it.
    if (icon.isNull())
        icon = TSLSymbolImage::iconForSymbol(FolderSymbol);
    // Folders keep the secondary label colour also on a selected row.
    QColor secondary = QApplication::palette().color(QPalette::WindowText);
    secondary.setAlphaF(0.55f);
    const int pointSize = directorySymbolPointSize(rowSize());
    const QPixmap symbol = TSLSymbolImage::tintedPixmap(icon, pointSize, secondary);
    // The font and pen set below must not leak into whatever is painted next with the same
    // painter.
    painter->save();
    if (!symbol.isNull()) {
        const QRect symbolRect(QPoint(0, 0), QSize(pointSize, pointSize));
        // Centres the symbol by moving one rectangle's centre onto the other's. With a 16-pixel
        // symbol and a 17-pixel image rectangle starting at 10, the centres are 7 and 18, so the
        // symbol starts at 11.
        painter->drawPixmap(symbolRect.translated(layout.imageRect.center() - symbolRect.center()), symbol);
    }
    const QFont font = directoryFont(rowSize());
    painter->setFont(font);
    painter->setPen(
        option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    // Cutting in the middle keeps the beginning and the end of a long name readable.
    painter->drawText(layout.textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(font).elidedText(node.name(), Qt::ElideMiddle, layout.textRect.width()));
    painter->restore();
}

// A second change during a fade replaces the former item and restarts the clock. Without a former
// item there is nothing to fade from.
void TSChangesetOutlineCellDelegate::startAppearanceFade(const QString &identifier,
                                                         const TSChangesetItem::Pointer &previous)
{
    if (!previous)
        return;
    Fade &fade = m_fades[identifier];
    fade.previous = previous;
    fade.clock.start();
    m_fadeTimer.start();
}

bool TSChangesetOutlineCellDelegate::isFading(const QString &identifier) const
{
    // The clock is checked as well, because a finished entry stays in the table until the next
    // timer tick.
    const auto found = m_fades.constFind(identifier);
    return found != m_fades.cend() && found->clock.elapsed() < AppearanceFadeMilliseconds;
}

void TSChangesetOutlineCellDelegate::fadeFrame()
{
    for (auto fade = m_fades.begin(); fade != m_fades.end();) {
        if (fade->clock.elapsed() >= AppearanceFadeMilliseconds)
            fade = m_fades.erase(fade);
        else
            ++fade;
    }
    if (m_fades.isEmpty())
        m_fadeTimer.stop();
    // The view is repainted even after the last fade was dropped, so that its row is drawn once
    // more in the final look. The guarded pointer covers a view that is already gone.
    if (m_view)
        m_view->viewport()->update();
}

void TSChangesetOutlineCellDelegate::drawSymbol(QPainter *painter, const QRect &imageRect, const QModelIndex &index,
                                                const TSChangesetItemCellView &cell, int imageSide) const
{
    const TSChangesetOutlineNode *node = m_nodeForIndex(index);
    const auto fade = node ? m_fades.constFind(node->identifier()) : m_fades.cend();
    // Rows without a running fade take the ordinary path, including those whose entry has expired
    // but is not yet removed.
    if (fade == m_fades.cend() || fade->clock.elapsed() >= AppearanceFadeMilliseconds) {
        TSChangesetItemCellDelegate::drawSymbol(painter, imageRect, index, cell, imageSide);
        return;
    }
    // After 100 ms the progress is 0.4, so the former symbol is drawn at 0.6 and the new one over
    // it at 0.4.
    const qreal progress = qreal(fade->clock.elapsed()) / AppearanceFadeMilliseconds;
    TSChangesetItemCellView former = cell;
    former.configureForItem(fade->previous, nullptr);
    // Both shares are multiplied by the opacity the painter came with, which is put back at the
    // end.
    const qreal opacity = painter->opacity();
    painter->setOpacity(opacity * (1 - progress));
    painter->drawPixmap(imageRect, former.symbolPixmap(imageSide));
    painter->setOpacity(opacity * progress);
    painter->drawPixmap(imageRect, cell.symbolPixmap(imageSide));
    painter->setOpacity(opacity);
}
