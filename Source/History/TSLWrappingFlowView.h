#pragma once

#include <QLayout>
#include <QList>
#include <QSize>

#include <limits>

// Lays its items out in rows from the leading edge (or against the trailing
// edge) that wrap when the width runs out, and asks for the height that
// fits a width (height for width). The height of a width is measured once
// and kept until the width moves by more than 0.5 or an item is added,
// removed or realigned. Hidden items take no place. Main thread only.
class TSLWrappingFlowView : public QLayout
{
    Q_OBJECT

public:
    // The default gap between items of a row and between rows.
    static constexpr double DefaultSpacing = 4;
    static constexpr double WidthChangeThreshold = 0.5;

    explicit TSLWrappingFlowView(QWidget *parent = nullptr);
    ~TSLWrappingFlowView() override;

    // Adds the widget as the last item.
    void addFlowSubview(QWidget *view);

    double itemSpacing() const { return m_itemSpacing; }
    void setItemSpacing(double spacing) { m_itemSpacing = spacing; }
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing) { m_lineSpacing = spacing; }
    // Qt::AlignRight (or AlignTrailing) pushes each row against the trailing
    // edge; anything else lays rows out from the leading edge.
    Qt::Alignment itemAlignment() const { return m_itemAlignment; }
    void setItemAlignment(Qt::Alignment alignment);

    // An item's size, each side rounded up, at least 1.
    static QSize sizeForItem(const QLayoutItem &item);
    struct Row
    {
        QList<int> items;
        double width = 0;
        double height = 0;
    };
    // The visible items (by index) split into rows for the width; a width
    // that is not a finite number above 0 gives one row. An item wider than
    // the width still gets a row of its own, unshrunk.
    QList<Row> rowsForWidth(double width, double *totalHeight = nullptr, double *maxWidth = nullptr) const;
    // (ceil of the widest row, ceil of the total height).
    QSizeF measuredSizeForWidth(double width) const;
    // Places the items in the rectangle's width, each row's items centred on the row.
    void layoutRowsForWidth(const QRect &rect);
    // The width the kept height belongs to; -1 for none.
    double lastLaidOutWidth() const { return m_lastLaidOutWidth; }

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

private:
    QList<QLayoutItem *> m_items;
    double m_itemSpacing = DefaultSpacing;
    double m_lineSpacing = DefaultSpacing;
    Qt::Alignment m_itemAlignment = Qt::AlignLeading;
    mutable double m_lastLaidOutWidth = -1;
    mutable double m_cachedHeight = 0;
};
