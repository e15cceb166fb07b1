#pragma once

#include <QList>
#include <QMargins>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QToolButton;
class TSLPathBarLayout;
class TSLPathComponentAnimator;
class TSLPathComponentView;
class TSLPathViewDelegate;

// The location of one file as a row of components (TSLPathComponentView):
// from the top of its volume, or from below the folder it shares with a base
// URL, down to the file; or, with a relative path, a root item followed by
// the relative path's components. When the row is too narrow the titles
// nearest the top truncate first, then whole components give way from the
// top (never the file) behind a "…" button whose menu lists them, deepest
// first. While the pointer rests on a truncated component it grows to its
// full width and the others hold still. Pressing a component pops up the
// delegate's menu for it. Main thread only.
class TSLPathView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLPathView(QWidget *parent = nullptr);
    ~TSLPathView() override;

    // Not owned; the delegate outlives the view or clears itself first.
    void setDelegate(TSLPathViewDelegate *delegate) { m_delegate = delegate; }
    QMargins edgeInsets() const { return m_edgeInsets; }
    void setEdgeInsets(const QMargins &insets);
    QUrl fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl &url);
    QUrl baseURL() const { return m_baseURL; }
    // The components start below the folder the base URL shares with the file.
    void setBaseURL(const QUrl &url);
    QString relativePath() const { return m_relativePath; }
    // Shows the relative path's components after a root item in place of the file's folders.
    void setRelativePath(const QString &relativePath);
    // The three at once, building the components once rather than once for each.
    void setPath(const QUrl &fileURL, const QUrl &baseURL, const QString &relativePath);

    // New components for a file below a base URL (or below its volume), top first.
    static QList<TSLPathComponentView *> pathComponentsForFileURL(const QUrl &fileURL, const QUrl &baseURL);
    QList<TSLPathComponentView *> pathComponentsForRelativePath(const QString &relativePath, const QUrl &fileURL);

    const QList<TSLPathComponentView *> &items() const { return m_items; }
    const QList<TSLPathComponentAnimator *> &itemAnimators() const { return m_itemAnimators; }
    // The components behind the "…" button, in row order.
    QList<TSLPathComponentView *> detachedItems() const;
    QWidget *overflowView() const { return m_overflowView; }
    QWidget *relativeRootView() const { return m_relativeRootView; }

    // The texts of the items in order, the root item's included (for tests and accessibility).
    QStringList componentTitles() const;
    // The URL each component stands for; none for a relative path's folders.
    QList<QUrl> componentURLs() const;

    // The animator of the shown component under the point, in the bar's coordinates.
    TSLPathComponentAnimator *animatorAtPoint(const QPoint &point) const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void rebuild();
    void setItems(const QList<TSLPathComponentView *> &items);
    void updateItemsContentCompressionResistance();
    void enableDetachedItemViews();
    void disableDetachedItemViews();
    void calculateItemSizesIfNeeded();
    void itemClicked(TSLPathComponentView *component);
    void showRootMenu();
    void showOverflowMenu();
    QList<TSLPathComponentAnimator *> visibleItemAnimators() const;
    QList<TSLPathComponentAnimator *> itemsWithExpandAnimation() const;
    void runHoverGroup(const std::function<void()> &animations, const std::function<void()> &completion);

    TSLPathViewDelegate *m_delegate = nullptr;
    TSLPathBarLayout *m_layout = nullptr;
    QMargins m_edgeInsets;
    QUrl m_fileURL;
    QUrl m_baseURL;
    QString m_relativePath;
    QWidget *m_relativeRootView = nullptr;
    QToolButton *m_relativeRootIconButton = nullptr;
    QWidget *m_overflowView = nullptr;
    QToolButton *m_overflowButton = nullptr;
    QWidget *m_spacerItem = nullptr;
    QList<TSLPathComponentView *> m_items;
    QList<TSLPathComponentAnimator *> m_itemAnimators;
    int m_enableAndDisableDetachedItemViewsBalance = 0;
    QRect m_lastCalculatedItemSizeBounds;
};
