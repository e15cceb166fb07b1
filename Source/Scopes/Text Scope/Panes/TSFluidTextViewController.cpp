/*
 * Supplies the Fluid pane with its own layout manager and gutter and acts as the colour source for
 * both. The two delegate callbacks lead to one helper, so a marker has the same colour in the text
 * and beside it. A change of wrapping also schedules a repaint of the connections.
 */
#include "TSFluidTextViewController.h"

#include "QKViewController.h"
#include "TSFluidLayoutManager.h"
#include "TSFluidLineNumbersView.h"
#include "TSTextPaneMarkerColours.h"

std::unique_ptr<VLLayoutManager> TSFluidTextViewController::makeLayoutManager()
{
    return std::make_unique<TSFluidLayoutManager>();
}

VLLineNumbersView *TSFluidTextViewController::makeLineNumbersView()
{
    // Created without a parent, so the caller must take ownership.
    return new TSFluidLineNumbersView;
}

QColor TSFluidTextViewController::_horizontalMarkerColorForLayoutMarker(const TSTextLayoutMarker &marker) const
{
    // The local shared pointer keeps the theme alive while its gutter part is dereferenced.
    const std::shared_ptr<const TSTextScopeTheme> colors = theme();
    // A theme without a gutter part yields an invalid colour, which both drawing classes take as
    // no marker.
    return colors->lineNumbersLineGroupsTheme
        ? markerColours().borderColorForLayoutMarker(marker, *colors->lineNumbersLineGroupsTheme)
        : QColor();
}

QColor TSFluidTextViewController::layoutManagerHorizontalMarkerColorForLayoutMarker(TSTextLayoutManager *,
                                                                                    const TSTextLayoutMarker &marker)
{
    return _horizontalMarkerColorForLayoutMarker(marker);
}

QColor TSFluidTextViewController::lineNumbersViewHorizontalMarkerColorForLayoutMarker(TSTextLineNumbersView *,
                                                                                      const TSTextLayoutMarker &marker)
{
    return _horizontalMarkerColorForLayoutMarker(marker);
}

void TSFluidTextViewController::setConnectionsNeedDisplay()
{
    if (m_connectionsViewController && m_connectionsViewController->isViewLoaded())
        m_connectionsViewController->view()->update();
}

void TSFluidTextViewController::textViewDidWrapText(VLTextView *textView, bool wrapsText)
{
    // The base class handles the new wrapping before the connections are asked to repaint.
    TSText2UpTextViewController::textViewDidWrapText(textView, wrapsText);
    setConnectionsNeedDisplay();
}
