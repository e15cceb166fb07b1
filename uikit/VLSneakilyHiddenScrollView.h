#pragma once

#include <QAbstractScrollArea>
#include <QMarginsF>
#include <QPointer>

class VLClipView;
class VLScrollView;

// The scroll area a VLScrollView hides inside itself: it does the real
// scrolling (wheel, page up and down) through its own scroll bars, which stay
// hidden but hold the scroll position and knob proportion that the kit's
// image-drawn scrollers show. Its viewport is a VLClipView. After every
// scroll it has its VLScrollView reflect the new position. Owned by that
// VLScrollView; main thread only.
class VLSneakilyHiddenScrollView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Takes the clip view as its viewport.
    explicit VLSneakilyHiddenScrollView(VLClipView *contentView, QWidget *parent = nullptr);

    VLScrollView *scrollView() const;
    void setScrollView(VLScrollView *scrollView);

    VLClipView *contentView() const { return m_contentView; }
    QWidget *documentView() const;
    void setDocumentView(QWidget *view);
    // The clip view's bounds within the document.
    QRectF documentVisibleRect() const;

    void setBackgroundColor(const QColor &color);
    QMarginsF contentInsets() const { return m_contentInsets; }
    // Kept for the scroll view's layout of its scrollers; scrolling ignores them.
    void setContentInsets(const QMarginsF &insets);

    // One visible height up or down.
    void pageUp();
    void pageDown();

    // Brings the hidden scroll bars to the clip view's position and has the
    // VLScrollView lay out and redraw its scrollers.
    void reflectScrolledClipView();

protected:
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    void updateScrollBars();

    VLClipView *m_contentView;
    QPointer<VLScrollView> m_scrollView;
    QMarginsF m_contentInsets;
};
