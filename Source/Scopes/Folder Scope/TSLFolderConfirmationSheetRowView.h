#pragma once

#include <QColor>
#include <QPalette>
#include <QRectF>

class QPainter;

// How a row of the copy confirmation sheet's outline is drawn: a group row
// (one per kind of operation) as a band of the accent colour, stronger when
// selected; any other row in the alternating content colours. A flat
// translucent band stands where a blurred material would be. Not a widget:
// the sheet's outline draws each row through one. Main thread only.
class TSLFolderConfirmationSheetRowView
{
public:
    bool isTopLevel() const { return m_topLevel; }
    void setTopLevel(bool topLevel) { m_topLevel = topLevel; }
    quint64 rowIndex() const { return m_rowIndex; }
    void setRowIndex(quint64 rowIndex) { m_rowIndex = rowIndex; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isOpaque() const { return false; }

    // A group row's band: the bounds less 1 point at top and bottom, raised by 1 point.
    static QRectF bandRect(const QRectF &bounds);
    // What the row fills and with which colour.
    QRectF backgroundRect(const QRectF &bounds) const;
    QColor backgroundColor(const QPalette &palette) const;
    void drawBackground(QPainter &painter, const QRectF &bounds, const QPalette &palette) const;

private:
    bool m_topLevel = false;
    quint64 m_rowIndex = 0;
    bool m_selected = false;
};
