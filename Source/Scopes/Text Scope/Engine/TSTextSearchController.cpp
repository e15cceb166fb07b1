/*
 * Searches several texts for one string on a serial queue and keeps the found ranges in one list
 * per text. A request cancels the searches still queued and adds one operation that groups a
 * search per text; its completion posts a delivery to the main thread, where updateSearchResults()
 * takes it whole or drops it. m_initiatedSearchString is the string last asked for, m_searchString
 * the one last delivered, and a changed text repeats the latter through a timer. Steps to the next
 * or previous result pass through the same queue, so they act on the results of searches asked for
 * before them.
 */
#include "TSTextSearchController.h"

#include "TSArrayController.h"
#include "TSFindPasteboard.h"
#include "TSTextSearchControllerResultsPresenter.h"
#include "TSTextSearchOperation.h"
#include "VLComparisonIndex.h"
#include "VLKVOContext.h"
#include "VLMainThread.h"
#include "VLOperationQueue.h"
#include "VLRange.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <array>

namespace {

constexpr qulonglong SourceA = 0;
constexpr qulonglong SourceB = 1;
constexpr qulonglong SourceMerged = 2;
constexpr qulonglong SourceUnified = 3;
// Counts as a unified source when choosing what to search, but its current list is the merged one.
constexpr qulonglong SourceMergedBesideUnified = 4;

constexpr qulonglong ModeOneText = 1;
constexpr qulonglong ModeTwoTexts = 2;
constexpr qulonglong ModeThreeWay = 3;

// Null and empty differ here, because a null text means there is nothing to search. Equal
// characters in other memory count as a change, which saves comparing long texts.
bool isSameString(const QString &a, const QString &b)
{
    return a.isNull() == b.isNull() && a.constData() == b.constData() && a.size() == b.size();
}

bool searchesABOrMerged(qulonglong source)
{
    // Relies on A, B and merged being numbered 0 to 2.
    return source <= SourceMerged;
}

bool searchesUnified(qulonglong source)
{
    return source == SourceUnified || source == SourceMergedBesideUnified;
}

// Keeps a selected result that is still among the new ones; otherwise the
// first result is selected.
void replaceResults(TSArrayController *list, const QVariantList &results)
{
    // The selection is read before setContent() replaces the list it refers to. If {5, 3} was
    // selected and the new results are {1, 3}, {5, 3}, {9, 3}, index 1 is selected; if {5, 3} is
    // gone, index 0 is.
    const std::optional<QVariantList> selected = list->selectedObjects();
    const QVariant previous = selected && !selected->isEmpty() ? selected->constFirst() : QVariant();
    list->setContent(results);
    if (results.isEmpty())
        return;
    qsizetype index = 0;
    if (previous.isValid()) {
        const VLRange previousRange = previous.value<VLRange>();
        const auto found = std::find_if(results.cbegin(), results.cend(), [&](const QVariant &result) {
            return result.value<VLRange>() == previousRange;
        });
        if (found != results.cend())
            index = found - results.cbegin();
    }
    list->setSelectionIndex(index);
}

qsizetype indexOfRange(const QVariantList &results, VLRange range)
{
    for (qsizetype index = 0; index < results.size(); ++index) {
        if (results[index].value<VLRange>() == range)
            return index;
    }
    return -1;
}

} // namespace

// Names the source to turn to when the current one has no matches. From A (0) that is merged (2)
// in three-way mode and B (1) in the others; B and merged both lead back to A. An unknown source
// gets 3, as 4 does.
qulonglong TSTextSearchSourceNamedBeside(qulonglong searchSource, qulonglong searchMode)
{
    switch (searchSource) {
    case 0:
        return searchMode == 3 ? 2 : 1;
    case 1:
    case 2:
        return 0;
    case 3:
        return 2;
    default:
        return 3;
    }
}

TSTextSearchController::TSTextSearchController(QObject *parent)
    : QObject(parent)
    , m_searchQueue(VLOperationQueue::serialQueue())
{
    m_searchQueue->setName(TSTextSearchControllerSearchQueueName);
    m_refreshTimer.setSingleShot(true);
    // A zero interval fires once control returns to the event loop, and starting a running timer
    // restarts it. Setting A, B and the unified text in a row therefore costs one search, made
    // when all of them are in place.
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TSTextSearchController::refreshSearch);
    m_resultsControllerA = newArrayController();
    m_resultsControllerB = newArrayController();
    m_resultsControllerUnified = newArrayController();
    m_resultsControllerMerged = newArrayController();
}

TSTextSearchController::~TSTextSearchController()
{
    // Waits after cancelling, so that no operation is still running when the members go.
    // Deliveries already posted to the main thread find their QPointer null and do nothing.
    m_searchQueue->cancelAllOperations();
    m_searchQueue->waitUntilAllOperationsAreFinished();
}

TSArrayController *TSTextSearchController::newArrayController()
{
    auto *list = new TSArrayController(this);
    list->setLoopsSelection(true);
    return list;
}

void TSTextSearchController::setStringA(const QString &string)
{
    if (isSameString(string, m_stringA))
        return;
    // Read before the exchange, since it is the length of the old text that goes with it. The old
    // text is passed on for release instead of being freed here.
    const qsizetype oldLength = m_stringA.size();
    VL_releaseOffMainThread(std::exchange(m_stringA, string), oldLength);
    updateSearchingIsEnabled();
    // Repeats a search only when one has been delivered, since m_searchString is null until then,
    // and only when mode and source show that A and B are being searched.
    if (!m_searchString.isNull() && (m_searchMode == ModeTwoTexts || m_searchMode == ModeThreeWay)
        && searchesABOrMerged(m_searchSource))
        coalescedRefreshSearch();
}

void TSTextSearchController::setStringB(const QString &string)
{
    if (isSameString(string, m_stringB))
        return;
    const qsizetype oldLength = m_stringB.size();
    VL_releaseOffMainThread(std::exchange(m_stringB, string), oldLength);
    updateSearchingIsEnabled();
    if (!m_searchString.isNull() && (m_searchMode == ModeTwoTexts || m_searchMode == ModeThreeWay)
        && searchesABOrMerged(m_searchSource))
        coalescedRefreshSearch();
}

void TSTextSearchController::setMergedString(const QString &string)
{
    if (isSameString(string, m_mergedString))
        return;
    // Whether searching is enabled does not depend on the merged text, so it is not worked out
    // again here.
    m_mergedString = string;
    if (!m_searchString.isNull() && m_searchMode == ModeThreeWay && searchesABOrMerged(m_searchSource))
        coalescedRefreshSearch();
}

void TSTextSearchController::setUnifiedString(const QString &string)
{
    if (isSameString(string, m_unifiedString))
        return;
    m_unifiedString = string;
    updateSearchingIsEnabled();
    if (!m_searchString.isNull() && (m_searchMode == ModeOneText || m_searchMode == ModeThreeWay)
        && searchesUnified(m_searchSource))
        coalescedRefreshSearch();
}

void TSTextSearchController::setSearchMode(qulonglong mode)
{
    // Starts no search and leaves the source as it is; the new mode takes effect with the next
    // search or step.
    m_searchMode = mode;
    updateSearchingIsEnabled();
}

bool TSTextSearchController::searchingIsEnabled() const
{
    // Tests for null, so an empty text still enables searching. Two-text mode needs both sides; a
    // mode other than one or two texts gives false.
    if (m_searchMode == ModeTwoTexts)
        return !m_stringA.isNull() && !m_stringB.isNull();
    if (m_searchMode == ModeOneText)
        return !m_unifiedString.isNull();
    return false;
}

void TSTextSearchController::updateSearchingIsEnabled()
{
    const bool enabled = searchingIsEnabled();
    // m_searchingIsEnabled holds the answer last announced, so replacing one text with another
    // emits nothing.
    if (enabled == m_searchingIsEnabled)
        return;
    m_searchingIsEnabled = enabled;
    emit searchingIsEnabledChanged();
}

void TSTextSearchController::setSearchSource(qulonglong source)
{
    if (source == m_searchSource)
        return;
    m_searchSource = source;
    emit searchSourceChanged();
    configureCurrentResultsController();
}

void TSTextSearchController::setSearchSourceWithComparisonIndex(const QString &comparisonIndex)
{
    // A null name keeps the current source, while a name that matches none of the three keys
    // selects A.
    if (comparisonIndex.isNull())
        return;
    if (comparisonIndex == VLComparisonIndexBKey)
        setSearchSource(SourceB);
    else if (comparisonIndex == VLComparisonIndexMergedKey)
        setSearchSource(SourceMerged);
    else if (comparisonIndex == VLComparisonIndexUnifiedKey)
        setSearchSource(SourceUnified);
    else
        setSearchSource(SourceA);
}

void TSTextSearchController::setSearchResultsPresenter(TSTextSearchControllerResultsPresenter *presenter)
{
    if (presenter == m_presenter)
        return;
    m_presenter = presenter;
    configureCurrentResultsController();
}

void TSTextSearchController::configureCurrentResultsController()
{
    m_currentResultsController = resultsControllerOfSource(m_searchSource);
}

TSArrayController *TSTextSearchController::resultsControllerOfSource(qulonglong source) const
{
    switch (source) {
    case SourceA:
        return m_resultsControllerA;
    case SourceB:
        return m_resultsControllerB;
    case SourceMerged:
    case SourceMergedBesideUnified:
        return m_resultsControllerMerged;
    case SourceUnified:
        return m_resultsControllerUnified;
    default:
        return nullptr;
    }
}

void TSTextSearchController::performSearchWithString(const QString &string, const QVariantMap &userInfo)
{
    // m_searchString is set on delivery, so asking again for a string whose first search is still
    // under way starts that search anew. Only a string already delivered turns into a step through
    // its results.
    if (string.isNull() || m_searchString.isNull() || string != m_searchString) {
        actuallyPerformSearchWithString(string, userInfo);
        return;
    }
    if (userInfo.value(TSTextSearchControllerShowSearchResultsOnCompletionKey).toBool()) {
        if (shiftKeyIsDown())
            selectPrevious();
        else
            selectNext();
    }
    // Looks at the list as it is now, since the step queued above has not run yet.
    if (userInfo.value(TSTextSearchFieldActionKey).toBool())
        beepIfNoMatchesForController(m_currentResultsController);
}

void TSTextSearchController::actuallyPerformSearchWithString(const QString &string, const QVariantMap &userInfo)
{
    if (string.isNull())
        return;
    // Steps already queued stay: they belong to what the user did before.
    for (const std::shared_ptr<VLOperation> &queued : m_searchQueue->operations()) {
        // Steps are plain blocks, so the cast picks out the searches alone.
        if (std::dynamic_pointer_cast<TSTextSearchOperation>(queued))
            queued->cancel();
    }
    // From here on a late delivery for an earlier string is refused by updateSearchResults().
    m_initiatedSearchString = string;

    struct TextSearch
    {
        QString key;
        TSArrayController *list;
        std::shared_ptr<VLSearchOperation> operation;
    };
    QList<TextSearch> searches;
    const bool mergedIsSearched = m_searchMode == ModeThreeWay && !m_mergedString.isNull();
    if (searchesUnified(m_searchSource)) {
        // Returning here leaves the old results in their lists, though the queued searches are
        // already cancelled.
        if (m_unifiedString.isNull())
            return;
        searches.append(
            {TSTextSearchResultsUnified, m_resultsControllerUnified, unifiedSearchOperationWithSearchString(string)});
    } else if (searchesABOrMerged(m_searchSource)) {
        // A and B are searched together whichever of them is the source, so one missing side stops
        // both.
        if (m_stringA.isNull() || m_stringB.isNull())
            return;
        searches.append({TSTextSearchResultsA, m_resultsControllerA,
                         searchOperationWithString(m_stringA, m_trailingLineBreakStringA, string)});
        searches.append({TSTextSearchResultsB, m_resultsControllerB,
                         searchOperationWithString(m_stringB, m_trailingLineBreakStringB, string)});
    }
    if (!searches.isEmpty() && mergedIsSearched)
        searches.append(
            {TSTextSearchResultsMerged, m_resultsControllerMerged, mergedSearchOperationWithSearchString(string)});

    auto operation = std::make_shared<TSTextSearchOperation>();
    QList<std::shared_ptr<VLSearchOperation>> operations;
    for (const TextSearch &search : searches)
        operations.append(search.operation);
    operation->setOperations(operations);
    if (!searches.isEmpty()) {
        QPointer<TSTextSearchController> controller(this);
        // Taken when the search starts, so a later cancel can be told apart from a new search for
        // the same string.
        const quint64 generation = m_cancelGeneration;
        operation->setCompletionBlock([controller, searches, string, userInfo, generation] {
            Delivery delivery;
            for (const TextSearch &search : searches) {
                const QVariant results = search.operation->searchResults();
                // A merged search that delivered nothing leaves its list out
                // altogether; any other that did makes the delivery incomplete.
                if (search.key != TSTextSearchResultsMerged || results.isValid())
                    delivery.resultsControllers.insert(search.key, search.list);
                // If A has results and B was cut short, there are two lists but one result, and
                // the delivery is dropped. If only the merged search gave nothing, the counts are
                // two and two: A and B are delivered and the merged list keeps its content.
                if (results.isValid())
                    delivery.results.insert(search.key, results.toList());
            }
            VL_dispatchAsyncOnMainThread([controller, delivery, string, userInfo, generation] {
                if (controller)
                    controller->updateSearchResults(delivery, string, userInfo, generation);
            });
        });
    }
    m_searchQueue->addOperation(operation);
}

void TSTextSearchController::refreshSearch()
{
    // After a cancel the string is null and this starts nothing, so a timer still running then
    // does no harm.
    actuallyPerformSearchWithString(m_searchString);
}

void TSTextSearchController::coalescedRefreshSearch()
{
    m_refreshTimer.start();
}

std::shared_ptr<VLSearchOperation>
TSTextSearchController::searchOperationWithString(const QString &text, const QString &trailingLineBreakString,
                                                  const QString &searchString)
{
    // The completion block uses each operation without a check, so callers must rule out a null
    // text first, as all of them do.
    if (text.isNull())
        return nullptr;
    // The leading line feed and the trailing line break are not part of the
    // text; a text too short to hold both has nothing to search.
    const VLInteger length = std::max<VLInteger>(0, text.size() - 1 - trailingLineBreakString.size());
    auto operation = VLSearchOperation::make(text, {1, length}, searchString);
    operation->setReturnsRangesAsValues(true);
    return operation;
}

std::shared_ptr<VLSearchOperation>
TSTextSearchController::unifiedSearchOperationWithSearchString(const QString &searchString) const
{
    return searchOperationWithString(m_unifiedString, m_trailingLineBreakStringUnified, searchString);
}

std::shared_ptr<VLSearchOperation>
TSTextSearchController::mergedSearchOperationWithSearchString(const QString &searchString) const
{
    return searchOperationWithString(m_mergedString, m_trailingLineBreakStringMerged, searchString);
}

void TSTextSearchController::updateSearchResults(const Delivery &delivery, const QString &string,
                                                 const QVariantMap &userInfo, quint64 cancelGeneration)
{
    // A delivery must be complete, for the string asked for last, and started after the last
    // cancel; there must also be a presenter to show it. Otherwise the lists, m_searchString and
    // the pasteboard stay as they are.
    if (delivery.results.size() != delivery.resultsControllers.size() || string != m_initiatedSearchString
        || !m_presenter || cancelGeneration != m_cancelGeneration)
        return;
    m_searchString = string;
    updateFindPasteboardWithString(string);

    QString currentKey;
    switch (m_searchSource) {
    case SourceA:
        currentKey = TSTextSearchResultsA;
        break;
    case SourceB:
        currentKey = TSTextSearchResultsB;
        break;
    case SourceUnified:
        currentKey = TSTextSearchResultsUnified;
        break;
    case SourceMerged:
    case SourceMergedBesideUnified:
        currentKey = TSTextSearchResultsMerged;
        break;
    }
    const QVariantList currentResults = delivery.results.value(currentKey);
    // Null when the source was switched during the search to a text that was not searched; the
    // proposal is then not applied.
    TSArrayController *currentList = delivery.resultsControllers.value(currentKey);

    // A range given by the caller wins, even a not-found one, which then means no proposal; the
    // presenter is asked only when the key is absent.
    const QVariant proposal = userInfo.contains(TSTextSearchControllerInitialSelectionRangeKey)
        ? userInfo.value(TSTextSearchControllerInitialSelectionRangeKey)
        : m_presenter->proposedSelectionForSearchResults(currentResults);
    const bool proposalApplies = proposal.canConvert<VLRange>() && !proposal.value<VLRange>().isNotFound();

    static const std::array<const QString *, 4> order{&TSTextSearchResultsA, &TSTextSearchResultsB,
                                                      &TSTextSearchResultsUnified, &TSTextSearchResultsMerged};
    VLKVOContext::beginTransaction();
    // replaceResults() selects a result in each list, which the proposal may override just below.
    // Observers can read this value during the transaction; the proposed selection is made after
    // it ends and does not carry it.
    VLKVOContext::setValueInCurrentContext(proposalApplies, TSTextSearchIgnoreSelectionChangeContextKey);
    for (const QString *key : order) {
        if (TSArrayController *list = delivery.resultsControllers.value(*key))
            replaceResults(list, delivery.results.value(*key));
    }
    VLKVOContext::endTransaction();

    if (proposalApplies && currentList) {
        const qsizetype index = indexOfRange(currentResults, proposal.value<VLRange>());
        // A proposal that is not among the results leaves the selection made by replaceResults().
        if (index >= 0)
            currentList->setSelectionIndex(index);
    }
    if (!userInfo.value(TSTextSearchControllerShowSearchResultsOnCompletionKey).toBool())
        return;
    m_presenter->showSearchResults();
    if (!userInfo.value(TSTextSearchFieldActionKey).toBool())
        return;
    // Lists other than the current one are passed over inside the call, so the loop beeps at most
    // once.
    for (const QString *key : order) {
        if (TSArrayController *list = delivery.resultsControllers.value(*key))
            beepIfNoMatchesForController(list);
    }
}

void TSTextSearchController::selectNext()
{
    queueStep(+1);
}

void TSTextSearchController::selectPrevious()
{
    queueStep(-1);
}

// The step waits on the search queue behind every search started before it,
// whose results reach the main thread first; the main thread never waits.
void TSTextSearchController::queueStep(int direction)
{
    QPointer<TSTextSearchController> controller(this);
    // Remembers the list that was current when the step was asked for, as the source may change
    // before the step runs.
    QPointer<TSArrayController> current(m_currentResultsController);
    m_searchQueue->addOperationWithBlock([controller, current, direction] {
        VL_dispatchAsyncOnMainThread([controller, current, direction] {
            if (!controller)
                return;
            TSArrayController *list = current;
            // Turns to the other text only if the source still has the same list. With A as the
            // source in two-text mode, no matches in A and two in B, the source becomes B and the
            // step is made in B's list.
            if (list && list == controller->m_currentResultsController && list->arrangedObjects().isEmpty()) {
                const qulonglong beside
                    = TSTextSearchSourceNamedBeside(controller->m_searchSource, controller->m_searchMode);
                TSArrayController *besideList = controller->resultsControllerOfSource(beside);
                if (besideList && !besideList->arrangedObjects().isEmpty()) {
                    controller->setSearchSource(beside);
                    list = besideList;
                }
            }
            if (list) {
                if (direction > 0)
                    list->selectNext();
                else
                    list->selectPrevious();
            }
            // Also reached when there was no list or no match to step to, so the presenter is told
            // in either case.
            if (controller->m_presenter)
                controller->m_presenter->showSearchResults();
        });
    });
}

void TSTextSearchController::beepIfNoMatchesForController(TSArrayController *resultsController)
{
    if (!resultsController || resultsController != m_currentResultsController)
        return;
    // Only A and B beep; the unified and merged sources stay silent. With A as the source there is
    // no beep while the text beside it, B or in three-way mode the merged text, has matches.
    const bool isCurrentAOrB = (m_searchSource == SourceA && resultsController == m_resultsControllerA)
        || (m_searchSource == SourceB && resultsController == m_resultsControllerB);
    TSArrayController *besideList
        = resultsControllerOfSource(TSTextSearchSourceNamedBeside(m_searchSource, m_searchMode));
    const bool besideHasResults = besideList && !besideList->arrangedObjects().isEmpty();
    if (isCurrentAOrB && resultsController->arrangedObjects().isEmpty() && !besideHasResults)
        beep();
}

void TSTextSearchController::cancelCurrentSearchAndWaitForOperationsToFinish()
{
    // Cancelling cannot call back a delivery already posted to the main thread, and
    // m_initiatedSearchString is not cleared, so the string test alone would let it in. The raised
    // count makes updateSearchResults() refuse it.
    ++m_cancelGeneration;
    m_searchQueue->cancelAllOperations();
    // Blocks the main thread until the running operation has ended.
    m_searchQueue->waitUntilAllOperationsAreFinished();
    // With a null string, changed texts start no refresh, and asking for the same string again
    // makes a new search instead of a step.
    m_searchString = QString();
    for (TSArrayController *list :
         {m_resultsControllerA, m_resultsControllerB, m_resultsControllerUnified, m_resultsControllerMerged}) {
        list->setSelectionIndex(0);
        list->setContent({});
    }
    if (m_presenter)
        m_presenter->hideSearchResults();
}

void TSTextSearchController::beep()
{
    QApplication::beep();
}

bool TSTextSearchController::shiftKeyIsDown() const
{
    // Asks for the keys held at this moment, not those of the last event handled.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}
