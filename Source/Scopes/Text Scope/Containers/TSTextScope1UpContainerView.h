#pragma once

#include "TSLiveResizeView.h"

// The container of the single-file text viewer: its pane and placeholder
// both fill it. Holds its views as children; main thread only.
class TSTextScope1UpContainerView : public TSLiveResizeView
{
    Q_OBJECT

public:
    explicit TSTextScope1UpContainerView(QWidget *parent = nullptr);

    QWidget *contentView() const { return m_contentView; }
    void setContentView(QWidget *view);
    QWidget *placeholderView() const { return m_placeholderView; }
    void setPlaceholderView(QWidget *view);

    void layoutSubviews() override;

private:
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_placeholderView;
};
