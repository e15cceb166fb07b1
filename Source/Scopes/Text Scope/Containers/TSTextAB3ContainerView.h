#pragma once

#include "TSLiveResizeView.h"

// The container of the three-pane merge view: A, merged and B in three equal
// columns, with a 50-point connections view between neighbours when both are
// set, and a shadow view over the merged pane. Without a merged pane, A and B
// share the width as in two panes. Holds its views as children; main thread only.
class TSTextAB3ContainerView : public TSLiveResizeView
{
    Q_OBJECT

public:
    static constexpr double ConnectionsViewWidth = 50;

    explicit TSTextAB3ContainerView(QWidget *parent = nullptr);

    QWidget *contentViewA() const { return m_contentViewA; }
    void setContentViewA(QWidget *view) { adopt(m_contentViewA, view); }
    QWidget *contentViewMerged() const { return m_contentViewMerged; }
    void setContentViewMerged(QWidget *view) { adopt(m_contentViewMerged, view); }
    QWidget *contentViewMergedShadow() const { return m_contentViewMergedShadow; }
    void setContentViewMergedShadow(QWidget *view) { adopt(m_contentViewMergedShadow, view); }
    QWidget *contentViewB() const { return m_contentViewB; }
    void setContentViewB(QWidget *view) { adopt(m_contentViewB, view); }
    QWidget *connectionsViewA() const { return m_connectionsViewA; }
    void setConnectionsViewA(QWidget *view) { adopt(m_connectionsViewA, view); }
    QWidget *connectionsViewB() const { return m_connectionsViewB; }
    void setConnectionsViewB(QWidget *view) { adopt(m_connectionsViewB, view); }
    QWidget *placeholderViewA() const { return m_placeholderViewA; }
    void setPlaceholderViewA(QWidget *view) { adopt(m_placeholderViewA, view); }
    QWidget *placeholderViewMerged() const { return m_placeholderViewMerged; }
    void setPlaceholderViewMerged(QWidget *view) { adopt(m_placeholderViewMerged, view); }
    QWidget *placeholderViewB() const { return m_placeholderViewB; }
    void setPlaceholderViewB(QWidget *view) { adopt(m_placeholderViewB, view); }

    void layoutSubviews() override;

private:
    void adopt(QPointer<QWidget> &slot, QWidget *view);

    QPointer<QWidget> m_contentViewA;
    QPointer<QWidget> m_contentViewMerged;
    QPointer<QWidget> m_contentViewMergedShadow;
    QPointer<QWidget> m_contentViewB;
    QPointer<QWidget> m_connectionsViewA;
    QPointer<QWidget> m_connectionsViewB;
    QPointer<QWidget> m_placeholderViewA;
    QPointer<QWidget> m_placeholderViewMerged;
    QPointer<QWidget> m_placeholderViewB;
};
