#pragma once

// The pane headers read the text view through weak pointers: it must be complete first.
#include "TS3UpPane.h"
#include "TSFluidTextViewController.h"
#include "VLTextView.h"

#include <QPointer>

// A pane of the Fluid merge (A, the merged text or B): a Fluid pane, its
// text flowing freely, with the three-pane colours and marks. It draws no
// region borders (in its text or its gutter): the connections views beside
// it join the regions instead; a region that has no lines here shows as a
// thin line in its gutter colour. It redraws the connections views beside
// it (A has a right one only, B a left one only, the merged pane both)
// after it rewraps. Main thread only.
class TS3UpFluidTextViewController : public TS3UpPane<TSFluidTextViewController>
{
    Q_OBJECT

public:
    using TS3UpPane<TSFluidTextViewController>::TS3UpPane;

    QKViewController *leftConnectionsViewController() const { return m_leftConnectionsViewController; }
    void setLeftConnectionsViewController(QKViewController *controller)
    {
        m_leftConnectionsViewController = controller;
    }
    QKViewController *rightConnectionsViewController() const { return m_rightConnectionsViewController; }
    void setRightConnectionsViewController(QKViewController *controller)
    {
        m_rightConnectionsViewController = controller;
    }

    bool layoutManagerShouldDrawBorder(TSTextLayoutManager *layoutManager, unsigned edge,
                                       const TSTextLayoutMarker::Pointer &marker) override;
    bool lineNumbersViewShouldDrawBorder(TSTextLineNumbersView *view, unsigned edge,
                                         const TSTextLayoutMarker &marker) override;
    QColor layoutManagerHorizontalMarkerColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                             const TSTextLayoutMarker &marker) override;
    QColor lineNumbersViewHorizontalMarkerColorForLayoutMarker(TSTextLineNumbersView *view,
                                                               const TSTextLayoutMarker &marker) override;
    void textViewDidWrapText(VLTextView *textView, bool wrapsText) override;

private:
    QPointer<QKViewController> m_leftConnectionsViewController;
    QPointer<QKViewController> m_rightConnectionsViewController;
};
