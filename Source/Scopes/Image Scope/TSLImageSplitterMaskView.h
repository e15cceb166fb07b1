#pragma once

#include "TSLImageSplitterView.h"

#include <QPointer>
#include <QWidget>

class TSLImageComparisonView;
class TSLImageView;

// The Split mode's overlay on the comparison view's primary image view: holds
// the splitter, renders the split image of the comparable images into the
// image view along the line between the handles' centres, and hands handle
// moves back to the comparison view as its mask points. Takes the mouse only
// on the handles and the line. Main thread only.
class TSLImageSplitterMaskView : public QWidget, public TSLImageSplitterViewDelegate
{
    Q_OBJECT

public:
    TSLImageSplitterMaskView(TSLImageComparisonView *comparisonView, TSLImageView *imageView);

    TSLImageSplitterView *splitterView() const { return m_splitterView; }

    QPointF maskPoint1() const { return m_maskPoint1; }
    void setMaskPoint1(QPointF point);
    QPointF maskPoint2() const { return m_maskPoint2; }
    void setMaskPoint2(QPointF point);

    QMarginsF handleInsets() const { return m_splitterView->handleInsets(); }
    void setHandleInsets(const QMarginsF &insets) { m_splitterView->setHandleInsets(insets); }

    // The split of the comparable images along the handles' line, in the
    // image view; nothing without both comparable images or outside Split.
    void updateImage();

    void imageSplitterViewDidMoveHandle(TSLImageSplitterView *view, TSLImageSplitterHandleView *handle,
                                        QPointF relativePosition) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void relayoutIfSizeChanged();

    TSLImageSplitterView *m_splitterView;
    QPointer<TSLImageComparisonView> m_imageComparisonView;
    QPointer<TSLImageView> m_imageView;
    QPointF m_maskPoint1{0.5, 0};
    QPointF m_maskPoint2{0.5, 1};
    QSize m_lastLayoutSize;
};
