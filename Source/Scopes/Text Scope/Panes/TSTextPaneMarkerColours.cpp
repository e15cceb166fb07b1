/*
 * Looks up colours and gutter marks for changes in the pane's current theme. A query sorts the
 * marker by kind in a fixed order of tests, learns from the caller or the change selection whether
 * it is selected, and takes one colour from the plain or the selection member of a theme group.
 * The lookups go through helpers that replace a missing member or group by a static empty one, so
 * a colour can be read without testing for null.
 */
#include "TSTextPaneMarkerColours.h"

#include "TSTextLayoutMarkerChangeTheme.h"
#include "TSTextPaneChangeSelection.h"
#include "TSTextViewController.h"

// Themes may lack any member (the built-in one has no conflict members):
// an absent member has no colours.
static const TSTextLayoutMarkerTheme &component(const std::shared_ptr<TSTextLayoutMarkerTheme> &plain,
                                                const std::shared_ptr<TSTextLayoutMarkerTheme> &selection,
                                                bool selected)
{
    static const TSTextLayoutMarkerTheme absent;
    // Falls back to the empty theme, not to the other member: a theme without a selection member
    // gives a selected change no colours rather than the plain ones.
    const auto &chosen = selected ? selection : plain;
    return chosen ? *chosen : absent;
}

static const TSTextLayoutMarkerChangeTheme &changeComponent(const std::shared_ptr<TSTextLayoutMarkerTheme> &theme)
{
    static const TSTextLayoutMarkerChangeTheme absent;
    // The highlight and insertion point colours sit on the change subclass, so a member of another
    // class counts as absent. The cast also yields null for a null pointer.
    const auto *change = dynamic_cast<const TSTextLayoutMarkerChangeTheme *>(theme.get());
    return change ? *change : absent;
}

TSTextPaneMarkerColours::TSTextPaneMarkerColours(TSTextViewController &pane)
    : m_pane(pane)
{
}

const TSTextLayoutMarkerThemeGroup &TSTextPaneMarkerColours::textViewGroup() const
{
    static const TSTextLayoutMarkerThemeGroup absent;
    const auto &group = m_pane.theme()->textViewLineGroupsTheme;
    return group ? *group : absent;
}

const TSTextLayoutMarkerThemeGroup &TSTextPaneMarkerColours::lineNumbersGroup() const
{
    static const TSTextLayoutMarkerThemeGroup absent;
    const auto &group = m_pane.theme()->lineNumbersLineGroupsTheme;
    return group ? *group : absent;
}

QColor TSTextPaneMarkerColours::lineRangeBackgroundColorForLayoutMarker(const TSTextLayoutMarker &marker,
                                                                        const TSTextLayoutMarkerThemeGroup &group,
                                                                        bool selected)
{
    if (TSTextLayoutMarkerIsChange(marker))
        return component(group.changeTheme, group.changeSelectionTheme, selected).backgroundColor;
    if (TSTextLayoutMarkerIsDelete(marker))
        return component(group.deleteTheme, group.deleteSelectionTheme, selected).backgroundColor;
    // A marker that is neither a change nor a delete gets the insert colours.
    return component(group.insertTheme, group.insertSelectionTheme, selected).backgroundColor;
}

QColor TSTextPaneMarkerColours::borderColorForLayoutMarker(const TSTextLayoutMarker &marker,
                                                           const TSTextLayoutMarkerThemeGroup &group) const
{
    const auto pair = TSTextLayoutMarkerPair::ofMarker(marker);
    const bool selected = pair && m_pane.changeSelection().isLayoutMarkerPairSelected(*pair);
    if (TSTextLayoutMarkerIsChange(marker))
        return component(group.changeTheme, group.changeSelectionTheme, selected).borderColor;
    // The pair is asked here, where the background asks the marker. A marker without a pair that
    // is not a change falls through to the insert colours.
    if (pair && TSTextLayoutMarkerPairIsDelete(*pair))
        return component(group.deleteTheme, group.deleteSelectionTheme, selected).borderColor;
    return component(group.insertTheme, group.insertSelectionTheme, selected).borderColor;
}

QColor TSTextPaneMarkerColours::characterBackgroundColorForEdit(const VLTextEdit &edit) const
{
    const TSTextLayoutMarkerThemeGroup &group = textViewGroup();
    const TSTextLayoutMarkerPair::Pointer selected = m_pane.changeSelection().selectedLayoutMarkerPair();
    if (selected) {
        // An index other than A is looked up in the B marker.
        const TSTextLayoutMarker::Pointer marker
            = edit.comparisonIndex() == QLatin1String("A") ? selected->markerA() : selected->markerB();
        const VLRange markerRange = marker ? marker->range() : VLNotFoundRange;
        const VLInteger start = edit.characterRange().location;
        // Where the edit starts decides, and the range's end lies outside: with a marker range
        // {100, 20}, edits starting at 100 or 119 are highlighted as selected, one starting at 120
        // is not.
        if (!markerRange.isNotFound() && start >= markerRange.location && start < markerRange.end())
            return changeComponent(group.changeSelectionTheme).characterHighlightBackgroundColor;
    }
    return changeComponent(group.changeTheme).characterHighlightBackgroundColor;
}

QColor TSTextPaneMarkerColours::insertionPointColor() const
{
    return changeComponent(textViewGroup().changeTheme).insertionPointColor;
}

QString TSTextPaneMarkerColours::markerCharacterForLayoutMarker(const TSTextLayoutMarker &marker)
{
    // Conflict is asked before change, so a marker that answers to both gets the conflict mark.
    if (TSTextLayoutMarkerIsConflict(marker))
        return QStringLiteral("!");
    if (TSTextLayoutMarkerIsChange(marker))
        return QStringLiteral("~");
    if (TSTextLayoutMarkerIsDelete(marker))
        return QStringLiteral(u"\u2013");
    if (TSTextLayoutMarkerIsInsert(marker))
        return QStringLiteral("+");
    if (TSTextLayoutMarkerIsEqual(marker))
        return QString();
    return QStringLiteral("?");
}

QColor TSTextPaneMarkerColours::lineNumbersMarkerColorForLayoutMarker(const TSTextLayoutMarker &marker) const
{
    // Inverted on purpose: a selected change, whose gutter background is the
    // selection colour, draws its mark in the plain one, and the reverse.
    const bool plain = m_pane.changeSelection().isLayoutMarkerSelectedInLineNumbersView(marker);
    const TSTextLayoutMarkerThemeGroup &group = lineNumbersGroup();
    // The helper returns its second argument when the flag is set, so the members are passed in
    // swapped order: a selected insert gives insertTheme's colour, an unselected one
    // insertSelectionTheme's.
    if (TSTextLayoutMarkerIsConflict(marker))
        return component(group.conflictSelectionTheme, group.conflictTheme, plain).backgroundColor;
    if (TSTextLayoutMarkerIsChange(marker))
        return component(group.changeSelectionTheme, group.changeTheme, plain).backgroundColor;
    if (TSTextLayoutMarkerIsDelete(marker))
        return component(group.deleteSelectionTheme, group.deleteTheme, plain).backgroundColor;
    if (TSTextLayoutMarkerIsInsert(marker))
        return component(group.insertSelectionTheme, group.insertTheme, plain).backgroundColor;
    // A marker of another kind, equal text included, shows no visible mark.
    return Qt::transparent;
}
