#pragma once

#include "TSLiveResizeView.h"

class VLLineNumbersView;

// The container of the merge view's unified pane beside its merged pane:
// the two share the width, the split moved by half the difference of their
// gutters' widths so that both texts get the same room. Holds its views as
// children (the gutters weakly); main thread only.
class TSTextAB3UnifiedContainerView : public TSLiveResizeView
{
    Q_OBJECT

public:
    explicit TSTextAB3UnifiedContainerView(QWidget *parent = nullptr);

    QWidget *contentViewUnified() const { return m_contentViewUnified; }
    void setContentViewUnified(QWidget *view) { adopt(m_contentViewUnified, view); }
    QWidget *contentViewMerged() const { return m_contentViewMerged; }
    void setContentViewMerged(QWidget *view) { adopt(m_contentViewMerged, view); }
    QWidget *contentViewMergedShadow() const { return m_contentViewMergedShadow; }
    void setContentViewMergedShadow(QWidget *view) { adopt(m_contentViewMergedShadow, view); }
    QWidget *placeholderViewUnified() const { return m_placeholderViewUnified; }
    void setPlaceholderViewUnified(QWidget *view) { adopt(m_placeholderViewUnified, view); }
    QWidget *placeholderViewMerged() const { return m_placeholderViewMerged; }
    void setPlaceholderViewMerged(QWidget *view) { adopt(m_placeholderViewMerged, view); }
    VLLineNumbersView *unifiedLineNumbersView() const;
    void setUnifiedLineNumbersView(VLLineNumbersView *view);
    VLLineNumbersView *mergedLineNumbersView() const;
    void setMergedLineNumbersView(VLLineNumbersView *view);

    void layoutSubviews() override;

private:
    void adopt(QPointer<QWidget> &slot, QWidget *view);

    QPointer<QWidget> m_contentViewUnified;
    QPointer<QWidget> m_contentViewMerged;
    QPointer<QWidget> m_contentViewMergedShadow;
    QPointer<QWidget> m_placeholderViewUnified;
    QPointer<QWidget> m_placeholderViewMerged;
    QPointer<QWidget> m_unifiedLineNumbersView;
    QPointer<QWidget> m_mergedLineNumbersView;
};
