/*
 * Implements a Qt layout that breaks its items into rows. Measuring and placing both go through
 * rowsForWidth() and sizeForItem(), so the height asked for matches the rows later laid out.
 * heightForWidth() and layoutRowsForWidth() share one cached width and height, which invalidate()
 * clears whenever the items or their alignment change. Qt drives the sequence: it asks for a
 * height for some width, then calls setGeometry() with the final rectangle.
 */
#include "TSLWrappingFlowView.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

TSLWrappingFlowView::TSLWrappingFlowView(QWidget *parent)
    : QLayout(parent)
{
    // Rows are measured and placed without regard to margins, so these stay at zero.
    setContentsMargins(0, 0, 0, 0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

TSLWrappingFlowView::~TSLWrappingFlowView()
{
    // A custom layout has to delete its own items. The widgets are not deleted with them; they
    // belong to their parent widget.
    qDeleteAll(m_items);
}

void TSLWrappingFlowView::addFlowSubview(QWidget *view)
{
    // addWidget() reparents the widget, wraps it in an item and comes back through addItem().
    addWidget(view);
}

void TSLWrappingFlowView::setItemAlignment(Qt::Alignment alignment)
{
    if (alignment == m_itemAlignment)
        return;
    m_itemAlignment = alignment;
    // The height does not depend on alignment, but the rows have to be placed again.
    invalidate();
}

void TSLWrappingFlowView::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *TSLWrappingFlowView::takeAt(int index)
{
    // Qt empties a layout by taking items until it gets null, so an index out of range must end
    // that loop. The caller owns the item returned.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

void TSLWrappingFlowView::invalidate()
{
    // With -1 any positive width differs by at least 2, well over the threshold, so the next
    // request measures anew.
    m_lastLaidOutWidth = -1;
    m_cachedHeight = 0;
    QLayout::invalidate();
}

QSize TSLWrappingFlowView::sizeForItem(const QLayoutItem &item)
{
    const QSize hint = item.sizeHint();
    const auto side = [](int value) { return value > 0 ? value : 1; };
    return QSize(side(hint.width()), side(hint.height()));
}

QList<TSLWrappingFlowView::Row> TSLWrappingFlowView::rowsForWidth(double width, double *totalHeight,
                                                                  double *maxWidth) const
{
    // Zero, negative, infinite and NaN widths turn wrapping off.
    const bool wraps = std::isfinite(width) && width > 0;
    QList<Row> rows;
    Row row;
    double total = 0;
    double widest = 0;
    // The line gap is added only when another row is sure to follow, so the total has no gap after
    // the last row.
    const auto closeRow = [&](bool last) {
        rows.append(row);
        total += row.height + (last ? 0 : m_lineSpacing);
        widest = std::max(widest, row.width);
        row = Row();
    };
    for (int index = 0; index < m_items.size(); ++index) {
        const QLayoutItem *item = m_items.at(index);
        if (item->isEmpty())
            continue;
        const QSize size = sizeForItem(*item);
        // With width 100, gap 4 and items 40, 40 and 30 wide, the second fits (4 + 40 + 40 = 84)
        // and the third does not (4 + 84 + 30 = 118), giving rows of 84 and 30. An exact fit stays
        // in the row. The check for an empty row keeps an overwide item from leaving a blank row
        // before it.
        if (wraps && !row.items.isEmpty() && m_itemSpacing + row.width + size.width() > width)
            closeRow(false);
        row.width = row.items.isEmpty() ? size.width() : row.width + m_itemSpacing + size.width();
        row.height = std::max(row.height, double(size.height()));
        row.items.append(index);
    }
    // With every item hidden there are no rows, and both totals are 0.
    if (!row.items.isEmpty())
        closeRow(true);
    if (totalHeight)
        *totalHeight = total;
    if (maxWidth)
        *maxWidth = widest;
    return rows;
}

QSizeF TSLWrappingFlowView::measuredSizeForWidth(double width) const
{
    double total = 0;
    double widest = 0;
    rowsForWidth(width, &total, &widest);
    return QSizeF(std::ceil(widest), std::ceil(total));
}

int TSLWrappingFlowView::heightForWidth(int width) const
{
    // No usable width means the height of a single row; the cache is left alone.
    if (width <= 0)
        return int(measuredSizeForWidth(std::numeric_limits<double>::max()).height());
    if (std::abs(width - m_lastLaidOutWidth) > WidthChangeThreshold) {
        m_cachedHeight = measuredSizeForWidth(width).height();
        m_lastLaidOutWidth = width;
    }
    return int(m_cachedHeight);
}

QSize TSLWrappingFlowView::sizeHint() const
{
    // The preferred size is everything in one row; wrapping starts only when the container gives
    // less.
    const QSizeF oneRow = measuredSizeForWidth(std::numeric_limits<double>::max());
    return QSize(int(oneRow.width()), int(oneRow.height()));
}

// The width is left to the container: the rows follow whatever it gives.
QSize TSLWrappingFlowView::minimumSize() const
{
    return QSize(0, 0);
}

void TSLWrappingFlowView::layoutRowsForWidth(const QRect &rect)
{
    const double width = rect.width();
    double total = 0;
    const QList<Row> rows = rowsForWidth(width > 0 ? width : std::numeric_limits<double>::max(), &total);
    const bool trailing = (m_itemAlignment & (Qt::AlignRight | Qt::AlignTrailing)) != 0;
    double y = 0;
    for (const Row &row : rows) {
        // A trailing row is shifted by the unused width: 100 - 84 = 16. A row wider than the
        // rectangle starts at 0 and runs over the far edge.
        double x = trailing && row.width < width ? width - row.width : 0;
        for (const int index : row.items) {
            QLayoutItem *item = m_items.at(index);
            const QSize size = sizeForItem(*item);
            // Shorter items are centred with the offset rounded down: 15 in a row of 20 sits 2
            // below the top.
            item->setGeometry(QRect(rect.x() + int(x), rect.y() + int(y + std::floor((row.height - size.height()) / 2)),
                                    size.width(), size.height()));
            x += size.width() + m_itemSpacing;
        }
        y += row.height + m_lineSpacing;
    }
    // A layout item ignores frames while it is empty: the hidden widget itself gets the zero frame.
    for (QLayoutItem *item : std::as_const(m_items)) {
        if (item->isEmpty() && item->widget())
            item->widget()->setGeometry(QRect());
    }
    // Kept so that a later heightForWidth() for this width needs no second measuring.
    m_cachedHeight = std::ceil(total);
    m_lastLaidOutWidth = width;
}

void TSLWrappingFlowView::setGeometry(const QRect &rect)
{
    // The base class records the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    layoutRowsForWidth(rect);
}
