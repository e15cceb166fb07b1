#pragma once

#include <QPointer>
#include <QWidget>

class VLScrollView;

// The square where a VLScrollView's two scrollers meet, filled with the
// vertical scroller's background colour. Owned by its scroll view; main thread only.
class VLScrollViewCornerView : public QWidget
{
    Q_OBJECT

public:
    explicit VLScrollViewCornerView(QWidget *parent = nullptr);

    VLScrollView *scrollView() const;
    void setScrollView(VLScrollView *scrollView);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<VLScrollView> m_scrollView;
};
