/*
 * Places a row of widgets on one line and decides which of them fit. setGeometry() does the work:
 * it detaches widgets until the minimum widths fit, shrinks what remains, gives the slack to the
 * spacer, then shows, hides and places the row. It and sizeHint() take widths from widthOf(),
 * where a pinned width overrides the size hints. m_detached carries the result to the next pass,
 * so that a widget hidden here can be told from one its owner hid and can come back when there is
 * room.
 */
#include "TSLPathBarLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

TSLPathBarLayout::TSLPathBarLayout(QWidget *parent)
    : QLayout(parent)
{
    setSpacing(0);
}

TSLPathBarLayout::~TSLPathBarLayout()
{
    // Only the layout items go; the widgets they wrap are not deleted with them.
    qDeleteAll(m_items);
}

void TSLPathBarLayout::addWidget(QWidget *widget, int visibilityPriority)
{
    m_priorities.insert(widget, visibilityPriority);
    QLayout::addWidget(widget);
}

void TSLPathBarLayout::setVisibilityPriority(QWidget *widget, int priority)
{
    m_priorities.insert(widget, priority);
    invalidate();
}

void TSLPathBarLayout::clearWidgets()
{
    // takeAt() hands over ownership of the item, so it is deleted here while its widget lives on.
    // The pinned-width and resistance callbacks stay set, but the overflow and spacer widgets must
    // be set again for a new row.
    while (QLayoutItem *item = takeAt(0))
        delete item;
    m_priorities.clear();
    m_detached.clear();
    m_overflow = nullptr;
    m_spacer = nullptr;
}

QList<QWidget *> TSLPathBarLayout::detachedWidgets() const
{
    // m_detached is in order of detaching; walking the items gives row order, which lets
    // setGeometry() compare two results.
    QList<QWidget *> detached;
    for (const QLayoutItem *item : m_items) {
        if (m_detached.contains(item->widget()))
            detached.append(item->widget());
    }
    return detached;
}

void TSLPathBarLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *TSLPathBarLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *TSLPathBarLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    if (QWidget *widget = item->widget()) {
        m_priorities.remove(widget);
        m_detached.removeAll(widget);
    }
    invalidate();
    return item;
}

TSLPathBarLayout::Width TSLPathBarLayout::widthOf(QWidget *widget) const
{
    // The spacer asks for nothing, so it never forces a detachment or a shrink.
    if (widget == m_spacer)
        return {};
    if (m_pinnedWidth) {
        if (const std::optional<double> pinned = m_pinnedWidth(widget)) {
            // Equal preferred and minimum widths keep a pinned widget from being shrunk: 87.6
            // gives 88 for both.
            const int width = int(std::lround(*pinned));
            return {width, width};
        }
    }
    const int preferred = widget->sizeHint().width();
    return {preferred, std::min(preferred, widget->minimumSizeHint().width())};
}

// The overflow widget takes part only while something is detached; the owner may leave others out by hiding them.
bool TSLPathBarLayout::takesPart(QWidget *widget) const
{
    if (widget == m_overflow)
        return !m_detached.isEmpty();
    return !m_detached.contains(widget) && !widget->isHidden();
}

QSize TSLPathBarLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        QWidget *widget = item->widget();
        if (!widget || !takesPart(widget))
            continue;
        width += widthOf(widget).preferred;
        height = std::max(height, widget->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

QSize TSLPathBarLayout::minimumSize() const
{
    // Margins alone, so the parent can become narrower than the row's contents and setGeometry()
    // gets to detach widgets.
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void TSLPathBarLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    // The row: what the owner shows, and what this layout hid itself.
    QList<QWidget *> row;
    for (const QLayoutItem *item : std::as_const(m_items)) {
        QWidget *widget = item->widget();
        if (widget && (widget == m_overflow || !widget->isHidden() || m_detached.contains(widget)))
            row.append(widget);
    }
    const QList<QWidget *> detachedBefore = detachedWidgets();
    QList<QWidget *> detached;
    const auto inRow
        = [&](QWidget *widget) { return widget == m_overflow ? !detached.isEmpty() : !detached.contains(widget); };
    // A title that resists more than the row holds on to its room keeps its whole width while anything can detach.
    const auto minimumTotal = [&] {
        int total = 0;
        for (QWidget *widget : std::as_const(row)) {
            if (!inRow(widget))
                continue;
            const Width width = widthOf(widget);
            const bool holds = m_resistance && m_resistance(widget) >= ClippingResistance;
            total += holds ? width.preferred : width.minimum;
        }
        return total;
    };
    // Detach, lowest priority and nearest the front first, until the minimums fit.
    while (minimumTotal() > inner.width()) {
        // The strict comparison below keeps the first of equals. With 200 px and three minimums of
        // 90 at priorities 1, 1 and 2, the first widget detaches; the remaining 180 plus an
        // overflow widget of 15 make 195, which fits.
        QWidget *next = nullptr;
        for (QWidget *widget : std::as_const(row)) {
            if (!inRow(widget) || widget == m_overflow || widget == m_spacer)
                continue;
            const int priority = visibilityPriority(widget);
            if (priority < NeverDetaches && (!next || priority < visibilityPriority(next)))
                next = widget;
        }
        // With nothing left to detach, even the titles counted at full width above may shrink
        // below.
        if (!next)
            break;
        detached.append(next);
    }
    m_detached = detached;
    // Shrink the weakest titles first, each down to its minimum.
    QHash<QWidget *, int> widths;
    int total = 0;
    QList<QWidget *> shrinkable;
    for (QWidget *widget : std::as_const(row)) {
        if (!inRow(widget))
            continue;
        const Width width = widthOf(widget);
        widths.insert(widget, width.preferred);
        total += width.preferred;
        if (width.minimum < width.preferred)
            shrinkable.append(widget);
    }
    // Stable, so equal resistance, or no callback at all, shrinks from the front of the row.
    std::stable_sort(shrinkable.begin(), shrinkable.end(), [this](QWidget *a, QWidget *b) {
        return m_resistance ? m_resistance(a) < m_resistance(b) : false;
    });
    for (QWidget *widget : std::as_const(shrinkable)) {
        if (total <= inner.width())
            break;
        // With 200 px and preferred widths of 120 and 100, 20 are missing: if the first is the
        // weaker and its minimum is 40, it gives min(20, 80) = 20 and the other keeps its 100.
        const int give = std::min(total - inner.width(), widths.value(widget) - widthOf(widget).minimum);
        widths[widget] -= give;
        total -= give;
    }
    if (m_spacer && widths.contains(m_spacer))
        widths[m_spacer] = std::max(0, inner.width() - total);
    int x = inner.left();
    for (QWidget *widget : std::as_const(row)) {
        const bool shown = inRow(widget);
        if (widget->isHidden() == shown)
            widget->setVisible(shown);
        if (!shown)
            continue;
        const int height = std::min(inner.height(), std::max(widget->sizeHint().height(), 1));
        widget->setGeometry(x, inner.top() + (inner.height() - height) / 2, widths.value(widget), height);
        x += widths.value(widget);
    }
    if (detachedWidgets() != detachedBefore)
        emit detachedWidgetsChanged();
}
