#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QWidget>

// The background of one recents row, drawn as part of one rounded group:
// the first row is rounded at its top, the last at its bottom, a lone row
// all around; a selected row is filled with the accent colour, strongest
// while the list has the focus in the key window. It holds the row's cell.
// Owned by the list; main thread only.
class TSLWelcomeRecentsRowView : public QWidget
{
    Q_OBJECT

public:
    enum RowKind : int { First = 0, Middle = 1, Last = 2, Only = 3 };
    static constexpr qreal HorizontalInset = 10;
    static constexpr qreal VerticalInset = 0.5;
    static constexpr qreal PathInset = 0.15;
    static constexpr qreal CornerRadius = 8;
    static constexpr qreal BackgroundAlpha = 0.04;
    static constexpr qreal FocusedSelectionAlpha = 0.45;
    static constexpr qreal UnfocusedSelectionAlpha = 0.15;

    explicit TSLWelcomeRecentsRowView(QWidget *parent = nullptr);

    int rowKind() const { return m_rowKind; }
    void setRowKind(int rowKind);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The row's outline: the rectangle inset by PathInset vertically, with
    // the corners of the kind rounded.
    static QPainterPath pathForRect(const QRectF &rect, int rowKind);
    // The colour a selected row is filled with.
    QColor selectionColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_rowKind = Only;
    bool m_selected = false;
};
