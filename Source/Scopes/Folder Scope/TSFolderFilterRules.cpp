/*
 * Keeps the filter as a set of bits, one each for different, equal and unmatched rows, and derives
 * from it the toggled filter, the counts and the subtitle. All functions are static and hold no
 * state, so the caller stores the results.
 */
#include "TSFolderFilterRules.h"

#include "TSFileSystemItemDisplayRep.h"

TSFolderFilterType TSFolderFilterRules::filterTypeAfterToolbarItem(TSFolderFilterType filter, qint64 tag)
{
    // The tag is the bit itself: 14 with tag 4 gives 10, and the same tag again gives 14.
    return filter ^ tag;
}

qint64 TSFolderFilterRules::filterBitForMenuTag(qint64 tag)
{
    switch (tag) {
    case 200:
        return TSFolderFilterDifferent;
    case 201:
        return TSFolderFilterEqual;
    case 202:
        return TSFolderFilterUnmatched;
    default:
        // No bit, so toggling with an unknown tag leaves the filter as it was.
        return 0;
    }
}

TSFolderFilterType TSFolderFilterRules::filterTypeAfterMenuItem(TSFolderFilterType filter, qint64 tag)
{
    return filter ^ filterBitForMenuTag(tag);
}

QString TSFolderFilterRules::filterStringForType(TSFolderFilterType filter, TSFolderFilterType type)
{
    // Every bit of the type must be present: filter 4 with type 6 counts as not shown.
    return (filter & type) != type ? QStringLiteral(" (not shown)") : QString();
}

quint64 TSFolderFilterRules::countOfRowsMatchingFilterType(const TSFolderScopeRowData::Rows &flatRows,
                                                           TSFolderFilterType type)
{
    // A missing side gives 0, which matches none of the types tested below.
    const auto typeOf
        = [](const std::shared_ptr<TSFileSystemItemDisplayRep> &rep) { return rep ? qint64(rep->type()) : 0; };
    quint64 count = 0;
    for (const auto &row : flatRows) {
        const qint64 typeA = typeOf(row->displayRepA());
        const qint64 typeB = typeOf(row->displayRepB());
        // Either side can make a row unmatched, while different and equal go by side A's type. A
        // row that meets several conditions is counted once.
        const bool unmatched
            = (type & TSFolderFilterUnmatched) && (typeA == 3 || typeA == 4 || typeB == 3 || typeB == 4);
        const bool different = (type & TSFolderFilterDifferent) && typeA == 2;
        const bool equal = (type & TSFolderFilterEqual) && row->displayRepA() && row->displayRepB() && typeA == 1;
        if (unmatched || different || equal)
            ++count;
    }
    return count;
}

QString TSFolderFilterRules::subtitleForCounts(const SubtitleCounts &counts, TSFolderFilterType filter)
{
    // Each arg fills the lowest marker left, so the calls must follow the order of the text. With
    // filter 6 and counts 3, 10 and 2 it reads "3 Different, 10 Equal (not shown), 2 Unmatched".
    QString subtitle = QStringLiteral("%1 Different%2, %3 Equal%4, %5 Unmatched%6")
                           .arg(counts.different)
                           .arg(filterStringForType(filter, TSFolderFilterDifferent))
                           .arg(counts.equal)
                           .arg(filterStringForType(filter, TSFolderFilterEqual))
                           .arg(counts.unmatched)
                           .arg(filterStringForType(filter, TSFolderFilterUnmatched));
    if (counts.ignored != 0)
        subtitle += QStringLiteral(", %1 ignored").arg(counts.ignored);
    return subtitle;
}

bool TSFolderFilterRules::filterPlaceholderShown(quint64 rowCountA, quint64 rowCountB, bool contentsEmpty)
{
    return rowCountA != 0 && rowCountB != 0 && contentsEmpty;
}
