#pragma once

// The pane headers read the text view through weak pointers: it must be complete first.
#include "TSFluidLayoutManagerDelegate.h"
#include "TSFluidLineNumbersViewDelegate.h"
#include "TSText2UpTextViewController.h"
#include "VLTextView.h"

#include <QPointer>

class QKViewController;

// The pane of the Fluid layout: a side-by-side pane whose text flows freely
// (no alignment with the other pane). It builds the Fluid layout manager and
// gutter, answers their marker colour (the change's border colour in the
// gutter's theme), and redraws the connections between the panes after it
// rewraps. Main thread only.
class TSFluidTextViewController : public TSText2UpTextViewController,
                                  public TSFluidLayoutManagerDelegate,
                                  public TSFluidLineNumbersViewDelegate
{
    Q_OBJECT

public:
    using TSText2UpTextViewController::TSText2UpTextViewController;

    // The layout's connections view controller, held weakly.
    QKViewController *connectionsViewController() const { return m_connectionsViewController; }
    void setConnectionsViewController(QKViewController *controller) { m_connectionsViewController = controller; }

    QColor layoutManagerHorizontalMarkerColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                             const TSTextLayoutMarker &marker) override;
    QColor lineNumbersViewHorizontalMarkerColorForLayoutMarker(TSTextLineNumbersView *view,
                                                               const TSTextLayoutMarker &marker) override;
    void textViewDidWrapText(VLTextView *textView, bool wrapsText) override;

    QColor _horizontalMarkerColorForLayoutMarker(const TSTextLayoutMarker &marker) const;

protected:
    std::unique_ptr<VLLayoutManager> makeLayoutManager() override;
    VLLineNumbersView *makeLineNumbersView() override;
    bool isFluidPane() const override { return true; }

private:
    void setConnectionsNeedDisplay();

    QPointer<QKViewController> m_connectionsViewController;
};
