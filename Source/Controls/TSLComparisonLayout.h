#pragma once

#include <QLayout>
#include <QList>
#include <QPointer>

// Divides a view's width into the columns of a comparison, A and B and, for a
// merge, the merged output M, the way the comparison itself divides its panes,
// so that what sits above or below the panes lines up with them. Installed on
// the container whose width it divides; a widget is placed into one area with
// addWidget(widget, area). The owner sets the style, the type and the swap
// button and calls updateLayout() again when one of them changes. Main thread only.
class TSLComparisonLayout : public QLayout
{
    Q_OBJECT

public:
    enum Area { AreaA, AreaB, AreaM, AreaCount };

    // The horizontal extent of one area, in the container's coordinates.
    struct Span
    {
        double x = 0;
        double width = 0;
        bool operator==(const Span &) const = default;
    };
    // Which areas a layout has and where they lie.
    struct Columns
    {
        bool hasArea[AreaCount] = {true, false, false};
        Span span[AreaCount];
    };

    // The gap that leaves room for the swap button between the columns.
    static constexpr double SwapButtonGap = 32;
    // The gap of the layouts whose panes are set apart by a connecting band.
    static constexpr double WideGap = 50;
    // The single-precision third widened to double: the share of each of three columns.
    static constexpr double OneThird = double(1.0f / 3.0f);

    // Installs itself on the container.
    explicit TSLComparisonLayout(QWidget *container);
    ~TSLComparisonLayout() override;

    // The style to use before a document has reported one, for a path bar's layout type.
    static quint64 defaultLayoutStyleForLayout(int layoutType);
    static double gapForStyle(quint64 style, bool hasSwapButton);
    // The share of the width (less the gaps) that each of A and B gets.
    static double columnWidthFraction(quint64 style);
    // How many times as wide as A the merged column is, worked out once for a width.
    static double mergedWidthMultiplier(quint64 style, double width, double gap);
    // The areas for a width, with the merged multiplier an update fixed.
    static Columns columnsForWidth(double width, quint64 style, int type, bool hasSwapButton, double mergedMultiplier);

    bool hasSwapButton() const { return m_hasSwapButton; }
    void setHasSwapButton(bool hasSwapButton) { m_hasSwapButton = hasSwapButton; }
    quint64 layoutStyle() const { return m_layoutStyle; }
    void setLayoutStyle(quint64 style) { m_layoutStyle = style; }
    // 0, 1 or 2 divide the width; any other type gives A the whole width.
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }

    // Takes the current style, type, swap button and width; the merged
    // multiplier keeps the width of this moment until the next update.
    void updateLayout();
    bool hasArea(Area area) const { return m_columns.hasArea[area]; }
    Columns columns() const { return m_columns; }

    // Places the widget into the area; an area the layout has not made takes
    // nothing, and the widget is not added. A widget whose area goes away
    // later is hidden until the area comes back.
    bool addWidget(QWidget *widget, Area area);

    // QLayout
    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Placed
    {
        QLayoutItem *item = nullptr;
        Area area = AreaA;
    };

    QList<Placed> m_items;
    bool m_hasSwapButton = false;
    quint64 m_layoutStyle = 0;
    int m_type = 0;
    // What the last updateLayout() took; placement follows it until the next update.
    quint64 m_appliedStyle = 0;
    int m_appliedType = -1;
    bool m_appliedSwapButton = false;
    double m_mergedMultiplier = 1;
    Columns m_columns;
};
