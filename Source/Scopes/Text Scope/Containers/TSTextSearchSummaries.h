#pragma once

#include <QByteArray>
#include <QString>
#include <QtCore/qnamespace.h>

#include <optional>

// What the search bar says and shows, as plain functions of the search's
// state: the three summary texts, which source control is shown and which
// of the search field's keys are bar commands. Any thread.

// One results list as the bar mirrors it: how many results and which is selected (-1 none).
struct TSTextSearchResultsState
{
    qsizetype count = 0;
    qsizetype selectionIndex = -1;
};

// The bar's mode (1 one pane, 2 two panes, 3 a merge), the search controller's
// source (0 A, 1 B, 2 merged, 3 unified, 4 merged beside unified) and search
// mode, and the four results lists.
struct TSTextSearchSummaryState
{
    qulonglong barMode = 0;
    qulonglong searchSource = 0;
    qulonglong searchMode = 0;
    TSTextSearchResultsState a;
    TSTextSearchResultsState b;
    TSTextSearchResultsState unified;
    TSTextSearchResultsState merged;
};

// "A", "B", "Merged", "Unified", "Merged" for sources 0 to 4; empty above.
QString TSTextSearchSourceLabel(qulonglong source);

// Which result of how many is current in the current text.
QString TSTextSearchPrimarySummary(const TSTextSearchSummaryState &state);
// How many results the text named beside the current one holds; empty when it holds none.
QString TSTextSearchSecondarySummary(const TSTextSearchSummaryState &state);
// The third text of a merge; none outside a merge's sources 0 to 2.
std::optional<QString> TSTextSearchTertiarySummary(const TSTextSearchSummaryState &state);

// The source controls that are shown; at most one is current.
struct TSTextSearchSourceControls
{
    bool normal = false; // A, B
    bool merge = false; // A, Merged, B
    bool unified = false; // Unified, Merged
};
TSTextSearchSourceControls TSTextSearchVisibleSourceControls(qulonglong barMode, qulonglong searchSource,
                                                             qulonglong searchMode);

// The bar command of a key pressed in the search field ("searchA",
// "searchUp", "endSearch", …); empty for a key the field keeps.
QByteArray TSTextSearchFieldCommandForKey(int key, Qt::KeyboardModifiers modifiers);

// Whether the previous/next control can step: the current text, or the text
// named beside it, has results.
bool TSTextSearchNavigationEnabled(const TSTextSearchSummaryState &state);
