#pragma once

#include <QPointer>
#include <QWidget>

// The imported kit's container with a toolbar: the content view fills what
// the toolbar view (at the bottom, at its preferred height) leaves; a content
// overlay and above it an overlay cover the content, never the toolbar, whose
// controls (a running task's Cancel among them) stay in reach. A view that
// is replaced is taken out and left to its owner. Main thread only.
class TSLContainerWithToolbarView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLContainerWithToolbarView(QWidget *parent = nullptr);

    // The kit's maker of an empty container.
    static TSLContainerWithToolbarView *containerView();

    QWidget *contentView() const { return m_contentView; }
    void setContentView(QWidget *view);
    QWidget *toolbarView() const { return m_toolbarView; }
    void setToolbarView(QWidget *view);
    QWidget *contentOverlayView() const { return m_contentOverlayView; }
    void setContentOverlayView(QWidget *view);
    QWidget *overlayView() const { return m_overlayView; }
    void setOverlayView(QWidget *view);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The toolbar view's height may change (shown, hidden, animated): the views follow it.
    bool event(QEvent *event) override;

private:
    void install(QPointer<QWidget> &slot, QWidget *view);
    void layoutViews();

    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_toolbarView;
    QPointer<QWidget> m_contentOverlayView;
    QPointer<QWidget> m_overlayView;
};
