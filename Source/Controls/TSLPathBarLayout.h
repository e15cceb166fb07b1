#pragma once

#include <QHash>
#include <QLayout>
#include <QList>

#include <functional>
#include <optional>

// A row for the path bar that gives way from the front: when its widgets do
// not fit at their preferred widths, the titles with the lowest compression
// resistance shrink first (to their minimum); when even that is not enough,
// or a title that resists more than ClippingResistance would have to shrink,
// widgets detach (are hidden) in rising visibility priority, the first in the
// row first among equals, and the overflow widget shows while any is
// detached. A priority of NeverDetaches keeps a widget in the row, as does a
// pinned width, which the row gives exactly. The spacer takes what is left.
// Main thread only.
class TSLPathBarLayout : public QLayout
{
    Q_OBJECT

public:
    static constexpr int NeverDetaches = 1000;
    // Titles that resist compression at least this much are not shortened while a widget can still detach.
    static constexpr int ClippingResistance = 480;
    using PinnedWidth = std::function<std::optional<double>(QWidget *)>;
    using CompressionResistance = std::function<int(QWidget *)>;

    explicit TSLPathBarLayout(QWidget *parent = nullptr);
    ~TSLPathBarLayout() override;

    void addWidget(QWidget *widget, int visibilityPriority);
    void setVisibilityPriority(QWidget *widget, int priority);
    int visibilityPriority(QWidget *widget) const { return m_priorities.value(widget, NeverDetaches); }
    void setOverflowWidget(QWidget *widget) { m_overflow = widget; }
    void setSpacerWidget(QWidget *widget) { m_spacer = widget; }
    void setPinnedWidth(PinnedWidth pinnedWidth) { m_pinnedWidth = std::move(pinnedWidth); }
    void setCompressionResistance(CompressionResistance resistance) { m_resistance = std::move(resistance); }
    // Removes every widget from the row without deleting it.
    void clearWidgets();

    // The detached widgets, in row order.
    QList<QWidget *> detachedWidgets() const;
    bool isDetached(QWidget *widget) const { return m_detached.contains(widget); }

    // QLayout
    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

signals:
    // Some widget detached or came back.
    void detachedWidgetsChanged();

private:
    struct Width
    {
        int preferred = 0;
        int minimum = 0;
    };
    Width widthOf(QWidget *widget) const;
    bool takesPart(QWidget *widget) const;

    QList<QLayoutItem *> m_items;
    QHash<QWidget *, int> m_priorities;
    QList<QWidget *> m_detached;
    QWidget *m_overflow = nullptr;
    QWidget *m_spacer = nullptr;
    PinnedWidth m_pinnedWidth;
    CompressionResistance m_resistance;
};
