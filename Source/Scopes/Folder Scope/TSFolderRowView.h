#pragma once

#include "TSFileSystemItemDisplayRep.h"

#include <QColor>
#include <QRectF>

#include <memory>

class QPainter;

// How one row of a folder side's outline is drawn behind its cells: a
// rounded background in the row's tint, a rounded selection (outlined while
// the outline has the focus) and a one-point divider. A row whose item exists
// only on the other side (no rep) never shows a selection. Not a widget: the
// outline keeps one, has its controller configure it for each row it paints,
// and reuses it. Main thread only.
class TSFolderRowView
{
public:
    enum class HighlightStyle { None, Regular };
    enum class BackgroundStyle { Normal, Emphasized };

    static inline const QString DividerColorName = QStringLiteral("General/Divider");

    const std::shared_ptr<TSFileSystemItemDisplayRep> &rep() const { return m_rep; }
    void setRep(const std::shared_ptr<TSFileSystemItemDisplayRep> &rep) { m_rep = rep; }
    // Invalid for none.
    const QColor &selectedBackgroundColor() const { return m_selectedBackgroundColor; }
    void setSelectedBackgroundColor(const QColor &color) { m_selectedBackgroundColor = color; }
    const QColor &backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

    HighlightStyle selectionHighlightStyle() const { return m_rep ? HighlightStyle::Regular : HighlightStyle::None; }
    BackgroundStyle interiorBackgroundStyle() const
    {
        return m_selected ? BackgroundStyle::Emphasized : BackgroundStyle::Normal;
    }
    void prepareForReuse();

    // The rounded background: the bounds inset 0.5 point, radius 3.
    void drawBackground(QPainter &painter, const QRectF &bounds) const;
    // The selection of a selected row: systemSelectionColor stands in when the
    // row has no selected colour of its own; outlined when the outline has the focus.
    void drawSelection(QPainter &painter, const QRectF &bounds, bool outlineHasFocus,
                       const QColor &systemSelectionColor) const;
    void drawSeparator(QPainter &painter, const QRectF &bounds) const;
    // Background, selection when selected, divider.
    void draw(QPainter &painter, const QRectF &bounds, bool outlineHasFocus, const QColor &systemSelectionColor) const;

    // The filled selection shape and the outline's, for the bounds.
    static QRectF selectionFillRect(const QRectF &bounds);
    static QRectF selectionStrokeRect(const QRectF &bounds);

private:
    std::shared_ptr<TSFileSystemItemDisplayRep> m_rep;
    QColor m_selectedBackgroundColor;
    QColor m_backgroundColor;
    bool m_selected = false;
};
