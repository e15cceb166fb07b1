/*
 * Works out the colours a merge pane uses for its regions, gutter marks and word edits. Most
 * requests pass through regionTheme, which joins the pane's theme group, its current selection and
 * the member rules of TS3UpMarkerAppearance. Nothing is cached, so a new theme, selection or merge
 * choice shows in the next answer. Where a theme or member is missing, the answer is an invalid
 * colour, or a transparent one for the gutter mark.
 */
#include "TS3UpPaneColours.h"

#include "TS3UpMarkerAppearance.h"
#include "TSTextLayoutManager.h"
#include "TSTextLayoutMarkerChangeTheme.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextLayoutMarkerThemeGroup.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextPaneChangeSelection.h"
#include "TSTextViewController.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

static const TSTextLayoutMarkerThemeGroup *groupOf(const TSTextViewController &pane, bool forLineNumbersView)
{
    const auto theme = pane.theme();
    if (!theme)
        return nullptr;
    return (forLineNumbersView ? theme->lineNumbersLineGroupsTheme : theme->textViewLineGroupsTheme).get();
}

// Selection is held by pair, so both markers of a pair give the same answer, and a marker without
// a pair is never selected.
static bool isSelected(const TSTextViewController &pane, const TSTextLayoutMarker &marker)
{
    const auto pair = std::dynamic_pointer_cast<TSTextLayoutMarkerPair>(marker.pair());
    return pair && pane.changeSelection().isLayoutMarkerPairSelected(*pair);
}

const TSTextLayoutMarkerTheme *TS3UpPaneColours::regionTheme(const TSTextViewController &pane,
                                                             const TSTextLayoutMarker &marker, bool forLineNumbersView)
{
    const TSTextLayoutMarkerThemeGroup *group = groupOf(pane, forLineNumbersView);
    return group ? TS3UpThemeMember(*group, TS3UpRegionThemeMemberForLayoutMarker(marker, isSelected(pane, marker)))
                 : nullptr;
}

QColor TS3UpPaneColours::borderColor(const TSTextViewController &pane, const TSTextLayoutMarker &marker)
{
    const TSTextLayoutMarkerTheme *theme = regionTheme(pane, marker, false);
    return theme ? theme->borderColor : QColor();
}

QColor TS3UpPaneColours::insertionPointColor(const TSTextViewController &pane, const TSTextLayoutMarker &marker)
{
    // dynamic_cast passes null through, so a missing theme and a member that is not a change theme
    // both end in the invalid colour.
    const auto *change = dynamic_cast<const TSTextLayoutMarkerChangeTheme *>(regionTheme(pane, marker, false));
    return change ? change->insertionPointColor : QColor();
}

QColor TS3UpPaneColours::gutterBackgroundColor(const TSTextViewController &pane, const TSTextLayoutMarker &marker)
{
    const TSTextLayoutMarkerTheme *theme = regionTheme(pane, marker, true);
    return theme ? theme->backgroundColor : QColor();
}

QColor TS3UpPaneColours::markerColor(const TSTextViewController &pane, const TSTextLayoutMarker &marker)
{
    const TSTextLayoutMarkerThemeGroup *group = groupOf(pane, true);
    const TSTextLayoutMarkerTheme *theme = group
        ? TS3UpThemeMember(*group, TS3UpMarkerColorMemberForLayoutMarker(marker, isSelected(pane, marker)))
        : nullptr;
    // Transparent is a valid colour, unlike the plain QColor() used elsewhere here. An equality
    // comes this way, since its mark has the member None.
    return theme ? theme->backgroundColor : QColor(Qt::transparent);
}

QColor TS3UpPaneColours::textColor(const TSTextViewController &pane, const TSTextLayoutMarker &marker)
{
    // Tested before the region's theme, so a region loses its own text colour as soon as a choice
    // is made for it, selected or not.
    if (TS3UpUsesEqualityTextColor(marker))
        return pane.theme() ? pane.theme()->equalityTextColor : QColor();
    const TSTextLayoutMarkerTheme *theme = regionTheme(pane, marker, false);
    return theme ? theme->textColor : QColor();
}

// Reads the plain members only, so word highlights look the same in a selected region as in any
// other.
static QColor highlightOf(const TSTextLayoutMarkerThemeGroup &group, bool conflicted)
{
    const auto *change = dynamic_cast<const TSTextLayoutMarkerChangeTheme *>(
        (conflicted ? group.conflictTheme : group.changeTheme).get());
    return change ? change->characterHighlightBackgroundColor : QColor();
}

static bool wasConflicted(const TSTextLayoutMarker &marker)
{
    return TSTextLayoutMarkerIsConflict(marker);
}

QColor TS3UpPaneColours::characterBackgroundColor(const TSTextViewController &pane, const VLTextEdit &edit)
{
    const TSTextLayoutMarkerThemeGroup *group = groupOf(pane, false);
    if (!group)
        return {};
    // The selected pair is tried first, which can spare the search through the layout below.
    if (const TSTextLayoutMarkerPair::Pointer selected = pane.changeSelection().selectedLayoutMarkerPair()) {
        const TSTextLayoutMarker::Pointer marker
            = VLComparisonIndexIsA(edit.comparisonIndex()) ? selected->markerA() : selected->markerB();
        const VLRange range = marker ? marker->mergedRange() : VLNotFoundRange;
        const VLInteger start = edit.characterRange().location;
        // The edit belongs to the region if its start lies inside, with the end excluded: for a
        // range from 120 to 150, a start of 120 counts and 150 does not.
        if (!range.isNotFound() && range.location <= start && start < range.end()) {
            // An invalid highlight does not end the search; the lookup through the layout then
            // decides.
            const QColor colour = highlightOf(*group, wasConflicted(*marker));
            if (colour.isValid())
                return colour;
        }
    }
    const TSTextLayoutController *layout = pane.textLayoutController();
    VLTextView *textView = layout ? layout->textViewForItem(edit) : nullptr;
    // Each missing link, be it layout, text view or a layout manager of another type, leaves the
    // holder null.
    const auto *layoutManager
        = textView ? dynamic_cast<const TSTextLayoutManager *>(textView->layoutManager()) : nullptr;
    const TSTextLayoutMarker::Pointer holder
        = layoutManager ? layoutManager->inequalityLayoutMarkerForTextEdit(edit) : nullptr;
    // An edit whose region was not found is coloured as a plain change, not as a conflict.
    return highlightOf(*group, holder && wasConflicted(*holder));
}
