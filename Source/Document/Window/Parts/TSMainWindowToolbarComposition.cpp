/*
 * Builds a toolbar's item order in two stages. compose() joins the lists of both providers and
 * then rearranges them by document kind and title; the two list methods flatten that result
 * without changing it. Both treat the centered item as a separate slot, but only the placed row
 * adds the spaces that a left-to-right layout needs.
 */
#include "TSMainWindowToolbarComposition.h"

using Composition = TSMainWindowToolbarComposition;

// Existing titles are removed first, so the title appears once and the index is that of the final
// list. With A, separator, B the separator is at 1 and the title goes in at 2. With neither anchor
// present the position is -1, so the title goes first.
static void placeTitleInChangesetToolbar(QStringList &leading)
{
    leading.removeAll(Composition::TSToolbarMainWindowTitleItemIdentifier);
    qsizetype position = leading.indexOf(Composition::NSToolbarSidebarTrackingSeparatorItemIdentifier);
    if (position < 0)
        position = leading.indexOf(Composition::TSChangesetToolbarCommitHistoryItemIdentifier);
    leading.insert(position + 1, Composition::TSToolbarMainWindowTitleItemIdentifier);
}

Composition Composition::compose(const Provided &document, const Provided &scope, DocumentKind kind, bool customTitle)
{
    Composition composition;
    composition.centered = document.centered;
    composition.leading = document.leading + scope.leading;
    composition.center = document.center + scope.center;
    composition.trailing = scope.trailing + document.trailing;

    const bool merge = kind == DocumentKind::Merge;
    if (merge && !customTitle) {
        if (!composition.center.isEmpty()) {
            composition.trailing = composition.center + composition.trailing;
            composition.center.clear();
        }
    } else if (customTitle && kind == DocumentKind::Changeset) {
        placeTitleInChangesetToolbar(composition.leading);
    } else if (customTitle && merge) {
        composition.trailing = composition.leading + composition.center + composition.trailing;
        composition.center.clear();
        composition.leading = {TSToolbarMainWindowTitleItemIdentifier};
    } else if (customTitle) {
        composition.leading = QStringList{TSToolbarMainWindowTitleItemIdentifier, NSToolbarFlexibleSpaceItemIdentifier}
            + composition.leading;
    }
    return composition;
}

// With centered C, leading L, center M and trailing T this gives C, space, L, M, T, or L, C,
// space, M, T for a merge with the custom title.
QStringList Composition::itemIdentifiers(bool mergeWithCustomTitle) const
{
    QStringList identifiers;
    const QStringList centeredItems
        = centered.isEmpty() ? QStringList() : QStringList{centered, NSToolbarFlexibleSpaceItemIdentifier};
    if (mergeWithCustomTitle)
        identifiers << leading << centeredItems;
    else
        identifiers << centeredItems << leading;
    identifiers << center << trailing;
    return identifiers;
}

QStringList Composition::placedItemIdentifiers() const
{
    QStringList placed = leading;
    if (!centered.isEmpty())
        placed << NSToolbarFlexibleSpaceItemIdentifier << centered << NSToolbarFlexibleSpaceItemIdentifier;
    placed << center;
    // A flexible space already in the row, such as the one after a custom title, takes up the free
    // room, so a second one is not added here.
    if (!trailing.isEmpty() && !placed.contains(NSToolbarFlexibleSpaceItemIdentifier))
        placed << NSToolbarFlexibleSpaceItemIdentifier;
    placed << trailing;
    // Two flexible spaces side by side would share the room the first one had.
    for (qsizetype index = placed.size() - 1; index > 0; --index) {
        // Happens when leading is just the title and its space and a centered item follows with a
        // space of its own. Going backwards, a removal shifts only entries already checked.
        if (placed.at(index) == NSToolbarFlexibleSpaceItemIdentifier && placed.at(index - 1) == placed.at(index))
            placed.removeAt(index);
    }
    return placed;
}
