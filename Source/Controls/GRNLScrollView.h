#pragma once

#include <QAbstractScrollArea>
#include <QPointF>

class GRNLClipView;
class GRNLScrollViewDelegate;
class QMenu;

// Raised when a GRNLScrollView is given a content view from outside.
inline constexpr char GRNLScrollViewCustomContentViewReason[]
    = "GRNLScrollView does not support using a custom contentView";

// Bits of syncDirectionMask: the positions a scroll view shares with its group.
enum GRNLSyncDirection : int {
    GRNLSyncDirectionHorizontal = 1,
    GRNLSyncDirectionVertical = 2,
};

// A scroll view that can move together with others (GRNLSyncScrollingController):
// it reports every move of its visible region to its delegate, gives its
// position as a plain point, and can have scrolling switched off. Its content
// view is always its own GRNLClipView. Main thread only.
class GRNLScrollView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit GRNLScrollView(QWidget *parent = nullptr);
    ~GRNLScrollView() override;

    GRNLClipView *contentView() const { return m_contentView; }
    // Always throws std::logic_error with GRNLScrollViewCustomContentViewReason.
    [[noreturn]] void setContentView(QWidget *view);
    QWidget *documentView() const;
    void setDocumentView(QWidget *view);

    // The clip view's bounds origin.
    QPointF contentOffset() const;
    void setContentOffset(QPointF offset);

    bool scrollingEnabled() const { return m_scrollingEnabled; }
    void setScrollingEnabled(bool enabled);
    int syncDirectionMask() const { return m_syncDirectionMask; }
    void setSyncDirectionMask(int mask) { m_syncDirectionMask = mask; }
    GRNLScrollViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRNLScrollViewDelegate *delegate) { m_delegate = delegate; }

    void scrollViewDidScroll();
    // The delegate's menu when it answers, else the scroll view's own (none).
    QMenu *menuForEvent(QContextMenuEvent *event);
    // Brings the scroll bars to the clip view's position; without a shown
    // vertical scroll bar, also keeps verticalScrollerFloatValue current.
    void reflectScrolledClipView(GRNLClipView *clipView);
    // The vertical position as a fraction of the scrollable height (0 at the top).
    double verticalScrollerFloatValue() const { return m_verticalScrollerFloatValue; }

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void contentViewBoundsChanged();
    void updateScrollBars();

    GRNLClipView *m_contentView = nullptr;
    GRNLScrollViewDelegate *m_delegate = nullptr;
    bool m_scrollingEnabled = false;
    int m_syncDirectionMask = 0;
    double m_verticalScrollerFloatValue = 0;
};
