/*
 * Places widgets in up to three side by side columns, A, B and M, whose order, widths and gaps
 * follow from a style number. columnsForWidth() does the arithmetic from its arguments alone.
 * updateLayout() copies the requested settings into the applied ones and places everything, and
 * setGeometry() repeats the placing from the applied values on later resizes. A changed setting
 * therefore moves nothing until updateLayout() runs.
 */
#include "TSLComparisonLayout.h"

#include <QWidget>

#include <cmath>

TSLComparisonLayout::TSLComparisonLayout(QWidget *container)
    : QLayout(container)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TSLComparisonLayout::~TSLComparisonLayout()
{
    // Frees the layout items only; the widgets belong to their parent widget.
    for (const Placed &placed : std::as_const(m_items))
        delete placed.item;
}

quint64 TSLComparisonLayout::defaultLayoutStyleForLayout(int layoutType)
{
    // Style 6 has a merged column, while 3 and 1 have two columns.
    switch (layoutType) {
    case 0:
    case 1:
        return 3;
    case 2:
    case 9:
        return 6;
    default:
        return 1;
    }
}

static bool comparisonLayoutStyleHasMergedColumn(quint64 style)
{
    return style >= 6 && style <= 9;
}

double TSLComparisonLayout::gapForStyle(quint64 style, bool hasSwapButton)
{
    // These styles take the wide gap whether or not there is a swap button.
    if (style == 2 || style == 4 || style == 7)
        return WideGap;
    return hasSwapButton ? SwapButtonGap : 0;
}

double TSLComparisonLayout::columnWidthFraction(quint64 style)
{
    // The 0.5 is also returned for style 8, but columnsForWidth() sizes that one by the multiplier
    // instead.
    return style == 6 || style == 7 || style == 9 ? OneThird : 0.5;
}

double TSLComparisonLayout::mergedWidthMultiplier(quint64 style, double width, double gap)
{
    if (style != 8)
        return 1;
    // The ratio of half the width to a quarter of it, each less half a gap. A width of 800 without
    // a gap gives 400 / 200 = 2; where the quarter comes out as 0, that same 2 avoids the
    // division.
    const double a = width * 0.5 * 0.5 - gap / 2;
    const double b = width * 0.5 - gap / 2;
    return a != 0 ? b / a : 2;
}

TSLComparisonLayout::Columns TSLComparisonLayout::columnsForWidth(double width, quint64 style, int type,
                                                                  bool hasSwapButton, double mergedMultiplier)
{
    Columns columns;
    // Any other type has a single column: A takes the whole width.
    if (type < 0 || type > 2) {
        columns.span[AreaA] = {0, width};
        return columns;
    }
    const double gap = gapForStyle(style, hasSwapButton);
    columns.hasArea[AreaB] = true;
    if (!comparisonLayoutStyleHasMergedColumn(style)) {
        // With a width of 800 and a gap of 20, A is 390 wide and B runs from 410 for the remaining
        // 390.
        const double side = (width - gap) * columnWidthFraction(style);
        columns.span[AreaA] = {0, side};
        columns.span[AreaB] = {side + gap, width - side - gap};
        return columns;
    }
    columns.hasArea[AreaM] = true;
    // Style 8 at 800 wide with no gap and a multiplier of 2 gives A and B 800 / 4 = 200 each and M
    // the other 400.
    const double available = width - 2 * gap;
    // A and B are equal; M is the multiplier times as wide and takes what rounding leaves.
    const double side = style == 8 ? available / (2 + mergedMultiplier) : available * columnWidthFraction(style);
    const double merged = available - 2 * side;
    // Style 8 puts M last, after A and B; the other merged styles put it between them.
    const Area order[3] = {AreaA, style == 8 ? AreaB : AreaM, style == 8 ? AreaM : AreaB};
    double x = 0;
    for (Area area : order) {
        const double areaWidth = area == AreaM ? merged : side;
        columns.span[area] = {x, areaWidth};
        x += areaWidth + gap;
    }
    return columns;
}

void TSLComparisonLayout::updateLayout()
{
    QWidget *container = parentWidget();
    const double width = container ? container->width() : 0;
    m_appliedStyle = m_layoutStyle;
    m_appliedType = m_type;
    m_appliedSwapButton = m_hasSwapButton;
    // Worked out for the present width and then kept, so later resizes use the same ratio until
    // the next updateLayout().
    m_mergedMultiplier = mergedWidthMultiplier(m_appliedStyle, width, gapForStyle(m_appliedStyle, m_appliedSwapButton));
    m_columns = columnsForWidth(width, m_appliedStyle, m_appliedType, m_appliedSwapButton, m_mergedMultiplier);
    invalidate();
    if (container)
        setGeometry(container->rect());
}

bool TSLComparisonLayout::addWidget(QWidget *widget, Area area)
{
    if (!widget || !hasArea(area))
        return false;
    // Makes the widget a child of the container, without which its geometry would not be relative
    // to it. Several widgets may share an area; they get the same rectangle.
    addChildWidget(widget);
    m_items.append({new QWidgetItem(widget), area});
    invalidate();
    return true;
}

// Items reach the layout only through addWidget(), which names their area.
void TSLComparisonLayout::addItem(QLayoutItem *item)
{
    // The caller has handed over ownership, so an item that is not kept must be freed here.
    delete item;
}

QLayoutItem *TSLComparisonLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).item : nullptr;
}

QLayoutItem *TSLComparisonLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // The item passes to the caller, who must delete it.
    return m_items.takeAt(index).item;
}

QSize TSLComparisonLayout::sizeHint() const
{
    return minimumSize();
}

QSize TSLComparisonLayout::minimumSize() const
{
    int height = 0;
    for (const Placed &placed : m_items)
        height = std::max(height, placed.item->minimumSize().height());
    // A width of 0 lets the container shrink freely, since the columns follow its width; only the
    // tallest item sets a limit.
    return {0, height};
}

void TSLComparisonLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const Columns columns
        = columnsForWidth(rect.width(), m_appliedStyle, m_appliedType, m_appliedSwapButton, m_mergedMultiplier);
    for (const Placed &placed : std::as_const(m_items)) {
        QWidget *widget = placed.item->widget();
        const bool placedNow = columns.hasArea[placed.area];
        // True only when the widget's state differs from the wanted one, so visibility is touched
        // only on a change.
        if (widget && widget->isHidden() == placedNow)
            widget->setVisible(placedNow);
        if (!placedNow)
            continue;
        const Span span = columns.span[placed.area];
        // Both edges are rounded, not the width, so columns without a gap meet exactly: at 101
        // wide, two halves of 50.5 become 0 to 51 and 51 to 101.
        const int left = rect.x() + int(std::lround(span.x));
        const int right = rect.x() + int(std::lround(span.x + span.width));
        placed.item->setGeometry(QRect(left, rect.y(), right - left, rect.height()));
    }
}
