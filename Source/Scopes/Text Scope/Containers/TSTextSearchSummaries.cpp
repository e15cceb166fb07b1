/*
 * Turns a snapshot of the search into what the bar shows: three summary texts, the choice of
 * source control, the field's key commands and whether stepping is possible. Nothing is stored
 * here; the functions work from their arguments, and searchResultsOfSource() links a source number
 * to its results. The secondary text and the navigation state both rely on
 * TSTextSearchSourceNamedBeside() for the text beside the current one, so they agree on it.
 */
#include "TSTextSearchSummaries.h"

#include "TSKeyModifier.h"
#include "TSTextSearchController.h"
#include "VLOrdinalNumberFormatter.h"

#include <QCoreApplication>

namespace {

constexpr const char *SearchSummaryContext = "TSTextSearchViewController";

QString searchSummaryText(const char *english)
{
    return QCoreApplication::translate(SearchSummaryContext, english);
}

// Sources 2 and 4 share the merged list. The pointer leads into the caller's state, which must
// outlive it; a source above 4 gives null.
const TSTextSearchResultsState *searchResultsOfSource(const TSTextSearchSummaryState &state, qulonglong source)
{
    switch (source) {
    case 0:
        return &state.a;
    case 1:
        return &state.b;
    case 2:
    case 4:
        return &state.merged;
    case 3:
        return &state.unified;
    default:
        return nullptr;
    }
}

QString searchOrdinalPosition(qsizetype selectionIndex)
{
    // The index counts from 0 and the text from 1: index 1 is formatted as 2.
    return VLOrdinalNumberFormatter().stringForObjectValue(QVariant::fromValue(qlonglong(selectionIndex + 1)));
}

// "%i more in %@." beside results of the current text, "%i in %@." without.
QString searchOtherTextSummary(const TSTextSearchResultsState &current, const TSTextSearchResultsState &other,
                               const QString &label)
{
    if (other.count == 0)
        return QString(QLatin1String(""));
    // With 2 results in B the text is "2 more in B." when the current text has results too, and "2
    // in B." when it has none.
    const char *format = current.count > 0 ? "%1 more in %2." : "%1 in %2.";
    return searchSummaryText(format).arg(other.count).arg(label);
}

} // namespace

QString TSTextSearchSourceLabel(qulonglong source)
{
    switch (source) {
    case 0:
        return QStringLiteral("A");
    case 1:
        return QStringLiteral("B");
    case 2:
    case 4:
        return QStringLiteral("Merged");
    case 3:
        return QStringLiteral("Unified");
    default:
        return QString();
    }
}

QString TSTextSearchPrimarySummary(const TSTextSearchSummaryState &state)
{
    // A single pane reads the unified list whatever the search source is, and names no text.
    if (state.barMode == 1) {
        const TSTextSearchResultsState &results = state.unified;
        if (results.count == 0)
            return searchSummaryText("No results");
        if (results.selectionIndex < 0)
            return searchSummaryText("%1 results").arg(results.count);
        if (results.count == 1)
            return searchSummaryText("1 result");
        return searchSummaryText("%1 of %2 results")
            .arg(searchOrdinalPosition(results.selectionIndex))
            .arg(results.count);
    }
    // Serves as the empty list for a source that has none, and must live as long as the reference
    // below.
    const TSTextSearchResultsState none;
    const TSTextSearchResultsState *found = searchResultsOfSource(state, state.searchSource);
    const TSTextSearchResultsState &results = found ? *found : none;
    const QString label = TSTextSearchSourceLabel(state.searchSource);
    if (results.count == 0)
        return searchSummaryText("No results in %1.").arg(label);
    if (results.selectionIndex < 0)
        return searchSummaryText("%1 results in %2.").arg(results.count).arg(label);
    if (results.count == 1)
        return searchSummaryText("1 result in %1.").arg(label);
    return searchSummaryText("%1 of %2 results in %3.")
        .arg(searchOrdinalPosition(results.selectionIndex))
        .arg(results.count)
        .arg(label);
}

QString TSTextSearchSecondarySummary(const TSTextSearchSummaryState &state)
{
    const TSTextSearchResultsState *current = searchResultsOfSource(state, state.searchSource);
    if (!current)
        return QString(QLatin1String(""));
    // The lookup for this source is dereferenced unchecked, so it has to be one from 0 to 4.
    const qulonglong beside = TSTextSearchSourceNamedBeside(state.searchSource, state.searchMode);
    return searchOtherTextSummary(*current, *searchResultsOfSource(state, beside), TSTextSearchSourceLabel(beside));
}

// No value means that no third text applies; an empty one means that the text has no results. The
// bar hides its button for both. The texts named here must match the targets in
// tertiarySummaryButtonAction().
std::optional<QString> TSTextSearchTertiarySummary(const TSTextSearchSummaryState &state)
{
    if (state.searchSource == 0 && state.searchMode == 3)
        return searchOtherTextSummary(state.a, state.b, QStringLiteral("B"));
    if (state.searchSource == 1 && state.searchMode == 3)
        return searchOtherTextSummary(state.b, state.merged, QStringLiteral("Merged"));
    if (state.searchSource == 2)
        return searchOtherTextSummary(state.merged, state.b, QStringLiteral("B"));
    return std::nullopt;
}

TSTextSearchSourceControls TSTextSearchVisibleSourceControls(qulonglong barMode, qulonglong searchSource,
                                                             qulonglong searchMode)
{
    // The unified control takes the place of the merge one: bar mode 3 with search mode 3 shows
    // merge for source 0 and unified for source 3.
    const bool onUnifiedMerge = (searchSource == 3 || searchSource == 4) && searchMode == 3;
    return {barMode == 2, barMode == 3 && !onUnifiedMerge, onUnifiedMerge};
}

QByteArray TSTextSearchFieldCommandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers commandOption
        = TSQtModifier(TSKeyModifier::Command) | TSQtModifier(TSKeyModifier::Option);
    // Both modifiers must be down, while extra ones such as Shift do not matter. Escape with both
    // is left to the field; with fewer it ends the search.
    const bool withCommandOption = (modifiers & commandOption) == commandOption;
    if (key == Qt::Key_Escape)
        return withCommandOption ? QByteArray() : QByteArrayLiteral("endSearch");
    if (!withCommandOption)
        return {};
    switch (key) {
    case Qt::Key_A:
        return QByteArrayLiteral("searchA");
    case Qt::Key_B:
        return QByteArrayLiteral("searchB");
    case Qt::Key_M:
        return QByteArrayLiteral("searchMerged");
    case Qt::Key_U:
        return QByteArrayLiteral("searchUnified");
    case Qt::Key_Up:
        return QByteArrayLiteral("searchUp");
    case Qt::Key_Down:
        return QByteArrayLiteral("searchDown");
    case Qt::Key_Left:
        return QByteArrayLiteral("searchLeft");
    case Qt::Key_Right:
        return QByteArrayLiteral("searchRight");
    default:
        return {};
    }
}

bool TSTextSearchNavigationEnabled(const TSTextSearchSummaryState &state)
{
    switch (state.barMode) {
    case 1:
        return state.unified.count > 0;
    case 2:
    case 3: {
        // With no result in the current text a step goes to the text named beside it.
        if (state.barMode == 2 && state.searchSource != 0 && state.searchSource != 1)
            return false;
        const TSTextSearchResultsState *results = searchResultsOfSource(state, state.searchSource);
        const TSTextSearchResultsState *beside
            = searchResultsOfSource(state, TSTextSearchSourceNamedBeside(state.searchSource, state.searchMode));
        // The null test comes first. With 0 results in A and 2 in the text beside it, stepping is
        // still possible.
        return results && (results->count > 0 || beside->count > 0);
    }
    default:
        return false;
    }
}
