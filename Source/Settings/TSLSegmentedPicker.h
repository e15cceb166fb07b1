#pragma once

#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

// The settings panes' segmented control: equal segments on a light grey
// rounded track, the chosen one on an accent-coloured block that slides to a
// newly chosen segment. Thin separators stand between segments that are not
// next to the chosen one. Items must be distinct; the selection may be an
// item not in the list, and then no segment is chosen. Main thread.
class TSLSegmentedPicker : public QWidget
{
    Q_OBJECT

public:
    TSLSegmentedPicker(QVariantList items, std::function<QString(const QVariant &)> content, QWidget *parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection);

    // Geometry and colours, for drawing and for the tests.
    // The chosen block: floor(width / items) wide, at index × that width; empty with no choice.
    QRect selectionBlockRect() const;
    QRectF segmentRect(int index) const;
    QColor separatorColor(int index) const; // between items index and index + 1
    QColor labelColor(int index) const;
    int segmentAt(const QPoint &point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selectionChanged(const QVariant &selection);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int selectedIndex() const;

    QVariantList m_items;
    std::function<QString(const QVariant &)> m_content;
    QVariant m_selection;
    int m_pressedIndex = -1;
    QVariantAnimation m_blockAnimation;
};
