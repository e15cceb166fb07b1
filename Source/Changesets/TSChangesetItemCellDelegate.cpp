/*
 * Draws the file list's rows directly, asking a callback for the item behind each index. A row
 * with an item gets the style's background, then a symbol and an elided name, both taken from a
 * short-lived cell value built for that one paint. A row without an item is drawn as a header when
 * it has display text and left blank otherwise. Tooltips take the same lookup and the same kind of
 * cell, so they agree with what is painted.
 */
#include "TSChangesetItemCellDelegate.h"

#include "TSChangesetItemCellView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

TSChangesetItemCellDelegate::TSChangesetItemCellDelegate(ItemForIndex itemForIndex, IsModified isModified,
                                                         QObject *parent)
    : QStyledItemDelegate(parent)
    , m_itemForIndex(std::move(itemForIndex))
    , m_isModified(std::move(isModified))
{
}

// The image frame is 14 points wide, as the outline's cells.
static constexpr int CellDelegateImageFrameWidth = 14;
static constexpr int CellDelegateLeadingInset = 8;
static constexpr int CellDelegateSpacing = 6;

static TSChangesetItemCellView cellViewForOption(const TSChangesetItem::Pointer &item,
                                                 const QStyleOptionViewItem &option, qint64 rowSize, bool modified)
{
    // The constructor sets a plain font for the row size, so the modified flag must come after it
    // to leave the name italic.
    TSChangesetItemCellView cell(rowSize);
    cell.configureForItem(item, nullptr);
    cell.setModified(modified);
    cell.setSelected(option.state & QStyle::State_Selected);
    // Qt gives the focus state to the current row alone. Asking the widget as well lets the other
    // selected rows of a focused list count as emphasized.
    cell.setEmphasized(option.state & QStyle::State_HasFocus || (option.widget && option.widget->hasFocus()));
    return cell;
}

void TSChangesetItemCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    // Calling an empty std::function throws, so a missing callback counts as a row without an
    // item.
    const TSChangesetItem::Pointer item = m_itemForIndex ? m_itemForIndex(index) : nullptr;
    if (!item) {
        const QString title = index.data(Qt::DisplayRole).toString();
        if (!title.isEmpty())
            paintHeader(painter, option, title);
        return;
    }
    // The background goes first because the symbol and text are painted over it.
    drawRowBackground(painter, option);

    const TSChangesetItemCellView cell = cellViewForOption(item, option, m_rowSize, m_isModified && m_isModified(item));
    // The symbol keeps a readable 12 pixels where the row's image frame is smaller.
    const RowLayout layout = rowLayout(
        option.rect, item->representsDirectory() ? cell.folderSymbolPointSize() : std::max(cell.imageHeight(), 12));
    painter->save();
    drawSymbol(painter, layout.imageRect, index, cell, layout.imageSide);
    painter->setFont(cell.font());
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Measured with the cell's own font, whose size and slant can differ from the option's.
    // Cutting in the middle keeps the start of the name and its extension readable.
    const QString text = QFontMetrics(cell.font()).elidedText(cell.text(), Qt::ElideMiddle, layout.textRect.width());
    painter->drawText(layout.textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    painter->restore();
}

void TSChangesetItemCellDelegate::drawRowBackground(QPainter *painter, const QStyleOptionViewItem &option)
{
    // With text, icon and focus state removed from the copy, the style paints the background and
    // selection but no content or focus frame of its own.
    QStyleOptionViewItem background = option;
    background.text.clear();
    background.icon = QIcon();
    background.state &= ~QStyle::State_HasFocus;
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
}

// For a 200 by 24 row at 0,0 and a side of 12, the image sits at 8,6 and the text starts at 8 + 14
// + 6 = 28, with width 199 - 28 - 8 = 163.
TSChangesetItemCellDelegate::RowLayout TSChangesetItemCellDelegate::rowLayout(const QRect &rect, int imageSide)
{
    RowLayout layout;
    layout.imageSide = imageSide;
    layout.imageRect = QRect(rect.left() + CellDelegateLeadingInset, rect.top() + (rect.height() - imageSide) / 2,
                             imageSide, imageSide);
    // Sides up to 14 share one text column; a side of 20 pushes the text to 34.
    const int textLeft = rect.left() + CellDelegateLeadingInset + std::max(CellDelegateImageFrameWidth, imageSide)
        + CellDelegateSpacing;
    layout.textRect = QRect(textLeft, rect.top(), rect.right() - textLeft - CellDelegateLeadingInset, rect.height());
    return layout;
}

void TSChangesetItemCellDelegate::drawSymbol(QPainter *painter, const QRect &imageRect, const QModelIndex &,
                                             const TSChangesetItemCellView &cell, int imageSide) const
{
    const QPixmap symbol = cell.symbolPixmap(imageSide);
    // A symbol that could not be drawn leaves its frame empty, and the name keeps its place.
    if (!symbol.isNull())
        painter->drawPixmap(imageRect, symbol);
}

void TSChangesetItemCellDelegate::paintHeader(QPainter *painter, const QStyleOptionViewItem &option,
                                              const QString &title) const
{
    painter->save();
    QFont font = option.font;
    font.setBold(true);
    // QFont refuses point sizes of zero or less, so the reduction stops at 1; a 10 point font
    // becomes 9.
    font.setPointSizeF(std::max(1.0, font.pointSizeF() - 1));
    painter->setFont(font);
    QColor color = option.palette.color(QPalette::Text);
    color.setAlphaF(0.55f);
    painter->setPen(color);
    const QRect textRect = option.rect.adjusted(CellDelegateLeadingInset, 0, -CellDelegateLeadingInset, 0);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(font).elidedText(title, Qt::ElideMiddle, textRect.width()));
    painter->restore();
}

bool TSChangesetItemCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                            const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const TSChangesetItem::Pointer item = m_itemForIndex ? m_itemForIndex(index) : nullptr;
    // Headers, blank rows and help events other than tooltips keep the standard handling.
    if (!item || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Selection and modified state are not set here, since the tooltip reads just the status words
    // and the directory flag.
    TSChangesetItemCellView cell(m_rowSize);
    cell.configureForItem(item, nullptr);
    QToolTip::showText(event->globalPos(), cell.toolTip(), view);
    return true;
}
