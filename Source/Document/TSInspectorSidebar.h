#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QVariantAnimation;
class QWidget;
class TSInspectorSidebarHost;

// The inspector sidebar along the trailing side of a comparison or a viewed
// file: an outer view whose width is the sidebar's (0 closed, 270 open),
// and inside it a fixed-width wrapper that clips, so that opening reveals
// the content rather than squeezing it. Opening and closing slide the width,
// switching content cross-fades; both last 0.2 s. Built on first use and
// kept; the content views belong to their own controllers and are only
// borrowed. Owned by its host; main thread only.
class TSInspectorSidebar : public QObject
{
    Q_OBJECT

public:
    static constexpr int OpenWidth = 270;
    static constexpr int ClosedWidth = 0;
    static constexpr int AnimationDuration = 200;

    explicit TSInspectorSidebar(TSInspectorSidebarHost *host, QObject *parent = nullptr);
    ~TSInspectorSidebar() override;

    QWidget *inspectorSidebarView() const { return m_sidebarView; }
    QWidget *inspectorContentContainer() const { return m_contentContainer; }
    QWidget *inspectorContentWrapper() const { return m_contentWrapper; }
    QWidget *currentInspectorContentView() const { return m_currentContentView; }
    bool isInspectorSidebarVisible() const { return m_visible; }
    // The sidebar's width now (animations move it).
    int inspectorWidth() const { return m_width; }

    void ensureInspectorSidebar();
    void showInspectorSidebarWithAnimation(bool animated);
    // The completion runs exactly once, whether or not the sidebar closes.
    void hideInspectorSidebarWithAnimation(bool animated, std::function<void()> completionHandler);
    void setInspectorContentView(QWidget *view, bool animated);
    void detachInspectorContentViewForCollapse();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setInspectorWidth(int width);
    void completeRunningWidthAnimation();
    void animateInspectorWidth(int from, int to, std::function<void()> completion);
    void layoutSidebar();
    void finishOpening();

    TSInspectorSidebarHost *m_host = nullptr;
    QPointer<QWidget> m_sidebarView;
    QWidget *m_contentContainer = nullptr;
    QWidget *m_contentWrapper = nullptr;
    QPointer<QWidget> m_currentContentView;
    QPointer<QVariantAnimation> m_widthAnimation;
    bool m_visible = false;
    int m_width = ClosedWidth;
};
