#pragma once

#include "TSLiveResizeView.h"

inline const QString TSTextABContainerViewAccessibilityLabel = QStringLiteral("Text Views");

// The container of a two-pane text layout: side A on the left, side B on the
// right, each pane with its placeholder in the same place. With a shown
// connection view (the Fluid layout) that view takes a 50-point strip in the
// middle; otherwise A gets the left half, rounded down, and B the rest.
// Holds its views as children; main thread only.
class TSTextABContainerView : public TSLiveResizeView
{
    Q_OBJECT

public:
    static constexpr double ConnectionViewWidth = 50;

    explicit TSTextABContainerView(QWidget *parent = nullptr);

    QWidget *contentViewA() const { return m_contentViewA; }
    void setContentViewA(QWidget *view) { adopt(m_contentViewA, view); }
    QWidget *contentViewB() const { return m_contentViewB; }
    void setContentViewB(QWidget *view) { adopt(m_contentViewB, view); }
    QWidget *placeholderViewA() const { return m_placeholderViewA; }
    void setPlaceholderViewA(QWidget *view) { adopt(m_placeholderViewA, view); }
    QWidget *placeholderViewB() const { return m_placeholderViewB; }
    void setPlaceholderViewB(QWidget *view) { adopt(m_placeholderViewB, view); }
    QWidget *connectionView() const { return m_connectionView; }
    void setConnectionView(QWidget *view) { adopt(m_connectionView, view); }

    void layoutSubviews() override;

private:
    void adopt(QPointer<QWidget> &slot, QWidget *view);

    QPointer<QWidget> m_contentViewA;
    QPointer<QWidget> m_contentViewB;
    QPointer<QWidget> m_placeholderViewA;
    QPointer<QWidget> m_placeholderViewB;
    QPointer<QWidget> m_connectionView;
};
