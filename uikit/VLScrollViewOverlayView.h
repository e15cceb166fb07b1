#pragma once

#include <QPointer>
#include <QWidget>

class VLScrollView;

// A layer over everything in a VLScrollView for views that float above the
// text. It takes clicks only on its subviews: elsewhere clicks reach the
// views underneath (its mask is the union of its visible subviews). Owned by
// its scroll view; main thread only.
class VLScrollViewOverlayView : public QWidget
{
    Q_OBJECT

public:
    explicit VLScrollViewOverlayView(QWidget *parent = nullptr);

    VLScrollView *scrollView() const;
    void setScrollView(VLScrollView *scrollView);

    // Sends invalidateContent to each subview that adopts
    // VLScrollViewOverlayViewSubview and wants it on scroll.
    void invalidateSubviewContent();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateMask();

    QPointer<VLScrollView> m_scrollView;
};
