#pragma once

#include "TSFolderScopeDataController.h"

#include <QString>

// How the folder scope's filter items change the filter of the rows shown,
// and what the rows' counts by state read as the document's subtitle. The
// scope asks it when an item is toggled or validated and when the subtitle
// changes; reentrant.
class TSFolderFilterRules
{
public:
    // The filter after a toolbar item (tag 2, 4 or 8) or a menu item (tag 200 → 4, 201 → 8, 202 → 2) toggled.
    static TSFolderFilterType filterTypeAfterToolbarItem(TSFolderFilterType filter, qint64 tag);
    static TSFolderFilterType filterTypeAfterMenuItem(TSFolderFilterType filter, qint64 tag);
    static qint64 filterBitForMenuTag(qint64 tag);
    // " (not shown)" when a bit of the type is missing from the filter, else "".
    static QString filterStringForType(TSFolderFilterType filter, TSFolderFilterType type);
    // Rows, at every depth, of the kinds of the bits.
    static quint64 countOfRowsMatchingFilterType(const TSFolderScopeRowData::Rows &flatRows, TSFolderFilterType type);
    struct SubtitleCounts
    {
        quint64 different = 0;
        quint64 equal = 0;
        quint64 unmatched = 0;
        quint64 ignored = 0;
    };
    static QString subtitleForCounts(const SubtitleCounts &counts, TSFolderFilterType filter);
    // Both sides have rows, yet the filter hides every one of them.
    static bool filterPlaceholderShown(quint64 rowCountA, quint64 rowCountB, bool contentsEmpty);
};
