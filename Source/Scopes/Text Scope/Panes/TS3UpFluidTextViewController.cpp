/*
 * Gives a pane of the merge the look that fits the connections beside it. Questions about borders
 * are answered with no, while the text and the gutter get the colour of their horizontal markers
 * from one shared helper, so the two agree. When the text rewraps, the connections views next to
 * the pane are asked to redraw.
 */
#include "TS3UpFluidTextViewController.h"

#include "QKViewController.h"
#include "TS3UpPaneColours.h"
#include "TSTextLayoutMarkerTheme.h"

bool TS3UpFluidTextViewController::layoutManagerShouldDrawBorder(TSTextLayoutManager *, unsigned,
                                                                 const TSTextLayoutMarker::Pointer &)
{
    return false;
}

bool TS3UpFluidTextViewController::lineNumbersViewShouldDrawBorder(TSTextLineNumbersView *, unsigned,
                                                                   const TSTextLayoutMarker &)
{
    return false;
}

// The border colour of the region's gutter member, as the connections views colour it.
static QColor threeUpFluidHorizontalMarkerColor(const TSTextViewController &pane, const TSTextLayoutMarker &marker)
{
    // The last argument selects the gutter's theme group, for the mark in the text as well.
    // Without a theme member the colour returned is an invalid QColor.
    const TSTextLayoutMarkerTheme *member = TS3UpPaneColours::regionTheme(pane, marker, true);
    return member ? member->borderColor : QColor();
}

QColor TS3UpFluidTextViewController::layoutManagerHorizontalMarkerColorForLayoutMarker(TSTextLayoutManager *,
                                                                                       const TSTextLayoutMarker &marker)
{
    return threeUpFluidHorizontalMarkerColor(*this, marker);
}

QColor
TS3UpFluidTextViewController::lineNumbersViewHorizontalMarkerColorForLayoutMarker(TSTextLineNumbersView *,
                                                                                  const TSTextLayoutMarker &marker)
{
    return threeUpFluidHorizontalMarkerColor(*this, marker);
}

void TS3UpFluidTextViewController::textViewDidWrapText(VLTextView *textView, bool wrapsText)
{
    // The base goes first, so the redraw is requested after its handling of the wrap, which in the
    // merged pane also removes the vertical scroller.
    TS3UpPane<TSFluidTextViewController>::textViewDidWrapText(textView, wrapsText);
    // Wrapping changes the heights of the regions the connections join.
    for (QKViewController *connections :
         {m_leftConnectionsViewController.data(), m_rightConnectionsViewController.data()})
        if (connections && connections->isViewLoaded())
            connections->view()->update();
}
