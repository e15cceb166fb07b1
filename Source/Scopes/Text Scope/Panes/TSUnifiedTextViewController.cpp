/*
 * Runs a pane that shows both sides in one text: it supplies the scroll view, layout manager and
 * gutter, then answers their questions about colours, borders and line numbers from the theme, the
 * marker pairs and the current change selection. The answers are computed afresh at each call. The
 * state it keeps itself is the flag that lets scrolling select a change and the clip view
 * connection that reads it. That connection is made once the base class has loaded the view and is
 * cut before the base class removes its own observations.
 */
#include "TSUnifiedTextViewController.h"

#include "VLComparisonIndex.h"

#include "TSBlocksSeparatorTheme.h"
#include "TSTextLayoutMarkerChangeTheme.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextPaneChangeSelection.h"
#include "TSTextPaneMarkerColours.h"
#include "TSTextPaneScrolling.h"
#include "TSTextSyncScrollView.h"
#include "TSUnifiedLayoutManager.h"
#include "TSUnifiedLineNumbersView.h"
#include "VLClipView.h"

// The pointer is borrowed from the group, so a caller must keep the group alive while using it. An
// unset selection member gives null; there is no falling back to the plain one.
static const TSTextLayoutMarkerTheme *themeMember(const std::shared_ptr<TSTextLayoutMarkerTheme> &plain,
                                                  const std::shared_ptr<TSTextLayoutMarkerTheme> &selection,
                                                  bool selected)
{
    return (selected ? selection : plain).get();
}

VLScrollView *TSUnifiedTextViewController::makeScrollView()
{
    return new TSTextSyncScrollView;
}

std::unique_ptr<VLLayoutManager> TSUnifiedTextViewController::makeLayoutManager()
{
    return std::make_unique<TSUnifiedLayoutManager>();
}

// The concrete type matters: unifiedLineNumbersView() casts to it and would return null for any
// other gutter.
VLLineNumbersView *TSUnifiedTextViewController::makeLineNumbersView()
{
    return new TSUnifiedLineNumbersView;
}

TSUnifiedLineNumbersView *TSUnifiedTextViewController::unifiedLineNumbersView() const
{
    return qobject_cast<TSUnifiedLineNumbersView *>(lineNumbersView());
}

void TSUnifiedTextViewController::viewDidLoad()
{
    TSText1UpTextViewController::viewDidLoad();
    if (VLClipView *clip = scrollView() ? scrollView()->contentView() : nullptr)
        m_clipViewConnection = connect(clip, &VLClipView::boundsDidChange, this, [this] {
            if (m_selectsWhileScrolling)
                scrolling().updateSelectionInResponseToScroll();
        });
}

void TSUnifiedTextViewController::removeObservations()
{
    disconnect(m_clipViewConnection);
    TSText1UpTextViewController::removeObservations();
}

void TSUnifiedTextViewController::scrollTextViewToPoint(QPointF point)
{
    // Bounds changes signalled while the base class scrolls find the flag off and leave the
    // selection alone. One signalled after the call returns would select again.
    m_selectsWhileScrolling = false;
    TSText1UpTextViewController::scrollTextViewToPoint(point);
    m_selectsWhileScrolling = true;
}

void TSUnifiedTextViewController::updateThemeDisplay()
{
    TSText1UpTextViewController::updateThemeDisplay();
    // The width is fitted after the base class has applied the theme, so that it is measured with
    // the gutter's new look.
    if (TSUnifiedLineNumbersView *gutter = unifiedLineNumbersView())
        gutter->adjustWidthToFitNumbersOfLinesOfSides();
}

// Colours and borders ------------------------------------------------------------

QColor TSUnifiedTextViewController::unifiedLineRangeBackgroundColorForLayoutMarker(
    const TSTextLayoutMarker &marker, const TSTextLayoutMarkerThemeGroup &group, bool selected) const
{
    if (TSTextLayoutMarkerIsChange(marker)) {
        const TSTextLayoutMarkerTheme *change = themeMember(group.changeTheme, group.changeSelectionTheme, selected);
        if (!change)
            return {};
        // In a change both sides belong to the same theme member, so the side picks the field:
        // with the fallback theme an unselected B line gets (235, 224, 255) and an A line the
        // lighter (246, 241, 255). The lighter one exists only in the change theme type; a member
        // of another type gives A lines an invalid colour.
        if (!VLComparisonIndexIsA(marker.comparisonIndex()))
            return change->backgroundColor;
        const auto *changeColours = dynamic_cast<const TSTextLayoutMarkerChangeTheme *>(change);
        return changeColours ? changeColours->alternateBackgroundColor : QColor();
    }
    // Outside a change the side alone decides: A takes the delete colours, anything else the
    // insert colours.
    const TSTextLayoutMarkerTheme *side = VLComparisonIndexIsA(marker.comparisonIndex())
        ? themeMember(group.deleteTheme, group.deleteSelectionTheme, selected)
        : themeMember(group.insertTheme, group.insertSelectionTheme, selected);
    return side ? side->backgroundColor : QColor();
}

QColor
TSUnifiedTextViewController::layoutManagerLineRangeBackgroundColorForLayoutMarker(TSTextLayoutManager *,
                                                                                  const TSTextLayoutMarker &marker)
{
    const auto group = theme()->textViewLineGroupsTheme;
    if (!group)
        return {};
    const auto pair = TSTextLayoutMarkerPair::ofMarker(marker);
    // A marker without a pair counts as unselected.
    return unifiedLineRangeBackgroundColorForLayoutMarker(marker, *group,
                                                          pair && changeSelection().isLayoutMarkerPairSelected(*pair));
}

QColor TSUnifiedTextViewController::divisionLineColorForLayoutManager(TSTextLayoutManager *)
{
    // The colour comes from the plain change member even when the change is selected.
    const auto group = theme()->textViewLineGroupsTheme;
    const auto *change
        = group ? dynamic_cast<const TSTextLayoutMarkerChangeTheme *>(group->changeTheme.get()) : nullptr;
    return change ? change->unifiedMarkerDivisionColor : QColor();
}

bool TSUnifiedTextViewController::neighbourPairIsEquality(const TSTextLayoutMarker &marker, int step) const
{
    if (!layoutMarkerController())
        return false;
    const TSTextLayoutMarkerPairList &pairs = layoutMarkerController()->layoutMarkerPairs();
    const auto pair = TSTextLayoutMarkerPair::ofMarker(marker);
    const qsizetype index = pair ? pairs.indexOf(pair) : -1;
    const qsizetype neighbour = index + step;
    // The test on index is needed besides the one on neighbour: a pair missing from the list has
    // index −1, and a step of +1 would make that 0 and wrongly ask about the first pair. The first
    // pair has no neighbour before it and the last none after it, so both give false there.
    return index >= 0 && neighbour >= 0 && neighbour < pairs.size()
        && pairs.at(neighbour)->type() == TSTextLayoutMarkerTypeEquality;
}

bool TSUnifiedTextViewController::layoutManagerShouldDrawBorder(TSTextLayoutManager *, unsigned edge,
                                                                const TSTextLayoutMarker::Pointer &marker)
{
    if (!marker || (edge != TSTextLayoutMarkerEdgeTop && edge != TSTextLayoutMarkerEdgeBottom))
        return false;
    if (marker->type() == TSTextLayoutMarkerTypeEquality || marker->mergedUnifiedRange().length == 0)
        return false;
    if (!TSTextLayoutMarkerIsChange(*marker))
        return true;
    // A's lines can draw only the top edge and B's only the bottom, so no border runs between the
    // two halves of a change. Adjacent changes share one frame too: in equality, change, change,
    // equality, only the first change's A top and the second's B bottom are drawn.
    if (edge == TSTextLayoutMarkerEdgeTop)
        return VLComparisonIndexIsA(marker->comparisonIndex()) && neighbourPairIsEquality(*marker, -1);
    return !VLComparisonIndexIsA(marker->comparisonIndex()) && neighbourPairIsEquality(*marker, +1);
}

bool TSUnifiedTextViewController::lineNumbersViewShouldDrawBorder(TSTextLineNumbersView *, unsigned edge,
                                                                  const TSTextLayoutMarker &marker)
{
    if (marker.mergedUnifiedRange().length == 0 || marker.type() == TSTextLayoutMarkerTypeEquality)
        return false;
    const auto pair = TSTextLayoutMarkerPair::ofMarker(marker);
    // A selected pair or a one-sided marker is framed on every edge. This has to precede the edge
    // tests below, which would drop edges towards a neighbour that is not an equality.
    if ((pair && changeSelection().isLayoutMarkerPairSelected(*pair)) || !TSTextLayoutMarkerIsChange(marker))
        return true;
    // Unlike in the text, the edge where A's part meets B's is drawn, as A's bottom and B's top,
    // because each part is framed in its own column. Only the outer edges depend on the
    // neighbouring pair.
    if (edge == TSTextLayoutMarkerEdgeTop)
        return VLComparisonIndexIsA(marker.comparisonIndex()) ? neighbourPairIsEquality(marker, -1) : true;
    if (edge == TSTextLayoutMarkerEdgeBottom)
        return VLComparisonIndexIsA(marker.comparisonIndex()) ? true : neighbourPairIsEquality(marker, +1);
    return true;
}

// The gutter's questions -----------------------------------------------------------

TSTextLayoutMarker::Pointer
TSUnifiedTextViewController::lineNumbersViewLayoutMarkerForUnifiedLineNumber(TSTextLineNumbersView *,
                                                                             VLInteger lineNumber)
{
    return layoutMarkerController() ? layoutMarkerController()->layoutMarkerForUnifiedLineNumber(lineNumber) : nullptr;
}

VLInteger TSUnifiedTextViewController::lineNumbersViewNumberOfLinesForComparisonIndex(TSTextLineNumbersView *,
                                                                                      const QString &comparisonIndex)
{
    if (!layoutMarkerController())
        return 1;
    const QList<TSTextLayoutMarker::Pointer> markers
        = layoutMarkerController()->layoutMarkersWithComparisonIndex(comparisonIndex);
    for (auto it = markers.crbegin(); it != markers.crend(); ++it) {
        const VLRange lines = (*it)->lineNumberRange();
        if (!lines.isNotFound() && lines.length > 0)
            return lines.location + lines.length - 1;
    }
    return 1;
}

QColor TSUnifiedTextViewController::separatorFillColorForLineNumbersView(TSTextLineNumbersView *)
{
    const auto separator = theme()->blocksSeparatorTheme;
    return separator ? separator->backgroundColor : QColor();
}

QColor TSUnifiedTextViewController::lineNumbersViewGapBorderColorForLayoutMarker(TSTextLineNumbersView *,
                                                                                 const TSTextLayoutMarker &marker)
{
    const auto group = theme()->textViewLineGroupsTheme;
    return group ? markerColours().borderColorForLayoutMarker(marker, *group) : QColor();
}

bool TSUnifiedTextViewController::lineNumbersViewShouldDrawGapBorder(TSTextLineNumbersView *, unsigned edge,
                                                                     const TSTextLayoutMarker &marker)
{
    // The vertical edges are accepted before the type and length are looked at, so they are true
    // even for an equality or an empty marker. Top and bottom follow the same rule as the borders
    // in the text.
    if (edge != TSTextLayoutMarkerEdgeTop && edge != TSTextLayoutMarkerEdgeBottom)
        return true;
    if (marker.type() == TSTextLayoutMarkerTypeEquality || marker.mergedUnifiedRange().length == 0)
        return false;
    if (!TSTextLayoutMarkerIsChange(marker))
        return true;
    if (edge == TSTextLayoutMarkerEdgeTop)
        return VLComparisonIndexIsA(marker.comparisonIndex()) && neighbourPairIsEquality(marker, -1);
    return !VLComparisonIndexIsA(marker.comparisonIndex()) && neighbourPairIsEquality(marker, +1);
}
