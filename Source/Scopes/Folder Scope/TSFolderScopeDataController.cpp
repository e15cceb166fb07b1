/*
 * Turns two scanned folder trees and their difference into the row tree that the outlines show,
 * and passes staging requests on to the merge controller. A state change leads to
 * updateContents(), which generates and flattens rows on a thread pool and hands them back to the
 * main thread through a queued call. There the unfiltered rows are stored first, the filtered ones
 * are derived from them, and a reload is requested. Filter and search changes rerun only that last
 * part, while a new sort order starts a new generation. Filtered rows are copies, so merge
 * questions are first mapped back to the unfiltered rows through a hash that is built on demand
 * and dropped when the rows change.
 */
#include "TSFolderScopeDataController.h"

#include "TSDataType.h"
#include "TSFileArrayController.h"
#include "TSFileSystemItemRep.h"
#include "TSFolderDifferenceRep.h"
#include "TSFolderNameSearch.h"
#include "TSFolderScopeContentsGeneratorOperation.h"
#include "TSFolderScopeDataControllerDelegate.h"
#include "TSFolderScopeDataObserver.h"
#include "TSFolderScopeStateDescriptor.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Gives null both for absent data and for data of another kind, so callers need only one test. The
// result shares ownership with the state's pointer.
std::shared_ptr<TSFileSystemItemRep> folderTree(const std::shared_ptr<TSDataRep> &data)
{
    return std::dynamic_pointer_cast<TSFileSystemItemRep>(data);
}

// Also accepts a null state, which lets hasDiffs() ask without checking for a current state first.
std::shared_ptr<TSFolderDifferenceRep> folderDifference(const TSScopeStateDescriptor *state)
{
    return state ? std::dynamic_pointer_cast<TSFolderDifferenceRep>(state->differenceData) : nullptr;
}

// The rows, then their children, and so on, level by level. Gathered where a
// growth moves the shared pointers rather than copying each, then moved into
// the list once.
TSFolderScopeDataController::Rows flattened(const TSFolderScopeDataController::Rows &rows)
{
    std::vector<std::shared_ptr<TSFolderScopeRowData>> flat(rows.cbegin(), rows.cend());
    // Each pass appends the children of one level behind it, and the appended part becomes the
    // next level. With 2 roots that have 3 children in all, the passes cover 0 to 2 and then 2 to
    // 5; if nothing more is added, start and end are both 5 and the loop stops.
    for (std::size_t levelStart = 0, levelEnd = flat.size(); levelStart < levelEnd; levelEnd = flat.size()) {
        // Walks by index because the insertion below may reallocate the vector, which would
        // invalidate iterators into it.
        for (std::size_t index = levelStart; index < levelEnd; ++index) {
            const std::optional<TSFolderScopeDataController::Rows> children = flat[index]->contents();
            if (children)
                flat.insert(flat.end(), children->cbegin(), children->cend());
        }
        levelStart = levelEnd;
    }
    return TSFolderScopeDataController::Rows(std::make_move_iterator(flat.begin()),
                                             std::make_move_iterator(flat.end()));
}

} // namespace

// The merge controller is given this object while it is still being constructed. Its
// mergingChanged signal is forwarded, so views need to connect only to the data controller.
TSFolderScopeDataController::TSFolderScopeDataController(TSScopeViewController *scopeViewController)
    : TSScopeDataController(scopeViewController, std::make_unique<TSFolderScopeDataObserver>())
    , m_mergeController(std::make_unique<TSFolderScopeMergeController>(this))
{
    m_updateContentsQueue.setMaxThreadCount(MaximumContentOperations);
    m_updateContentsQueue.setObjectName(UpdateContentsQueueName);
    connect(m_mergeController.get(), &TSFolderScopeMergeController::mergingChanged, this,
            &TSFolderScopeDataController::mergingChanged);
}

TSFolderScopeDataController::~TSFolderScopeDataController()
{
    // The order matters. Cancelling lets running generations end early, clear() drops those not
    // yet started, and waitForDone() keeps this object alive until no worker can still use it.
    // Results already queued for the main thread are discarded with the receiving QObject.
    for (const auto &operation : std::as_const(m_pendingOperations))
        operation->cancel();
    m_updateContentsQueue.clear();
    m_updateContentsQueue.waitForDone();
    // Released here rather than with the other members: it is declared first among them and would
    // otherwise be destroyed last, after the rows and filter state of the controller it was given.
    m_mergeController.reset();
}

std::unique_ptr<TSScopeStateDescriptor> TSFolderScopeDataController::makeStateDescriptor() const
{
    return std::make_unique<TSFolderScopeStateDescriptor>();
}

// The offered types are not consulted: the answer is the file system tree type for every request,
// which is what folderTree() expects to find in the state.
QString TSFolderScopeDataController::dataObserverUseDataType(TSScopeDataObserver &, const QString &,
                                                             const QSet<QString> &)
{
    return TSDataTypeTSFileSystemItemRep;
}

void TSFolderScopeDataController::setUnfilteredContents(const std::optional<Rows> &contents)
{
    // Rows are shared pointers, so this compares identity, not content: a regenerated tree counts
    // as new even if it looks the same. An absent list also differs from an empty one.
    if (contents == m_unfilteredContents)
        return;
    m_unfilteredContents = contents;
    // Both caches are derived from the rows being replaced. Left in place, they would lead
    // snapshots and merge lookups to rows of the former tree.
    m_flatUnfilteredContentsCache.reset();
    m_unfilteredRowsByKey.reset();
    countABRows(contents.value_or(Rows()));
}

// Looks only at the rows it is given, not at their children. A row with both sides counts twice:
// one row only in A, one only in B and one in both give 2 and 2.
void TSFolderScopeDataController::countABRows(const Rows &rows)
{
    m_rowCountA = std::count_if(rows.cbegin(), rows.cend(), [](const auto &row) { return row->fileRepA() != nullptr; });
    m_rowCountB = std::count_if(rows.cbegin(), rows.cend(), [](const auto &row) { return row->fileRepB() != nullptr; });
}

// Indexes the filtered rows, so the same number can mean another item after each filter change or
// reload. An index out of range, or no rows yet, gives null.
std::shared_ptr<TSFolderScopeRowData> TSFolderScopeDataController::rowDataForRootRow(qsizetype row) const
{
    if (!m_contents || row < 0 || row >= m_contents->size())
        return nullptr;
    return m_contents->at(row);
}

bool TSFolderScopeDataController::hasDiffs() const
{
    return folderDifference(currentStateDescriptor()) != nullptr;
}

bool TSFolderScopeDataController::needsDiffs() const
{
    const TSScopeStateDescriptor *state = currentStateDescriptor();
    return state && state->dataA && state->dataB;
}

// Adds up both sides; a side without a folder tree contributes nothing, so the count may grow
// while the second side is still being scanned.
quint64 TSFolderScopeDataController::numberOfIgnoredItems() const
{
    const TSScopeStateDescriptor *state = currentStateDescriptor();
    if (!state)
        return 0;
    quint64 count = 0;
    for (const auto &data : {state->dataA, state->dataB}) {
        if (const auto tree = folderTree(data))
            count += tree->totalIgnoredContentItemsCount();
    }
    return count;
}

// Every file of the tree listed and read.
static bool isReadWhole(const TSFileSystemItemRep &tree)
{
    return tree.granularity() == FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent;
}

// Pending generations count even when cancelled, since they leave the list only when their queued
// completion runs on the main thread. Until then the contents are not final.
bool TSFolderScopeDataController::finalizedContents() const
{
    const TSScopeStateDescriptor *state = currentStateDescriptor();
    if (!state)
        return false;
    const auto treeA = folderTree(state->dataA);
    const auto treeB = folderTree(state->dataB);
    return treeA && isReadWhole(*treeA) && treeB && isReadWhole(*treeB) && hasDiffs() && hasContents()
        && hasUnfilteredContents() && m_pendingOperations.isEmpty();
}

TSFolderScopeDataController::Rows TSFolderScopeDataController::flatUnfilteredContents()
{
    // Normally filled by the generation's own flattened list; it is built here only when rows were
    // set through setUnfilteredContents() alone.
    if (!m_flatUnfilteredContentsCache)
        m_flatUnfilteredContentsCache = flattened(m_unfilteredContents.value_or(Rows()));
    return *m_flatUnfilteredContentsCache;
}

// Considers the root rows that pass the filter, not folders deeper down or hidden ones.
bool TSFolderScopeDataController::hasFolders() const
{
    const Rows rows = m_contents.value_or(Rows());
    return std::any_of(rows.cbegin(), rows.cend(), [](const auto &row) { return row->isRepresentingDirectory(); });
}

void TSFolderScopeDataController::setSortType(qint64 sortType, qint64 sortSelection)
{
    // Must be stored before the call below, which may start a generation at once and hands the
    // selection to it.
    m_sortSelection = sortSelection;
    setSortType(sortType);
}

void TSFolderScopeDataController::setSortType(qint64 sortType)
{
    // From type 0 ascending, choosing 0 again gives 0 descending, and then choosing 1 gives 1,
    // still descending.
    if (sortType == m_sortType)
        m_sortAscending = !m_sortAscending;
    else
        m_sortType = sortType;
    if (currentStateDescriptor())
        updateUserInterfaceToReflectCurrentState();
}

void TSFolderScopeDataController::setFilterType(TSFolderFilterType filterType)
{
    if (filterType == m_filterType)
        return;
    m_filterType = filterType;
    if (currentStateDescriptor())
        updateFiltering();
}

void TSFolderScopeDataController::setSearchFilterString(const QString &searchFilterString)
{
    // QString compares null and empty as equal, so the change between them is tested separately. A
    // null string set over a null one counts as a change too and filters again, whereas an empty
    // string set over an empty one does nothing.
    const bool changed = searchFilterString != m_searchFilterString
        || searchFilterString.isNull() != m_searchFilterString.isNull()
        || (searchFilterString.isNull() && m_searchFilterString.isNull());
    m_searchFilterString = searchFilterString;
    if (changed)
        updateFiltering();
}

// Works from the rows already generated, so it finishes within the call and needs no thread.
// Without a state there is nothing to show and the stored filter simply waits for the next
// generation.
void TSFolderScopeDataController::updateFiltering()
{
    if (!currentStateDescriptor())
        return;
    updateUIWithContents(filter(m_unfilteredContents.value_or(Rows())), currentStateDescriptor());
}

bool TSFolderScopeDataController::rowPasses(const TSFolderScopeRowData &row, const TSFolderNameSearch *search) const
{
    if (m_filterType != TSFolderFilterAll) {
        // The filter is a set of bits, and one matching bit is enough. With 6, which is 2 and 4
        // together, unmatched and different rows pass and unchanged ones do not. The name search
        // must then match as well; a null search matches every name.
        const bool passesState = ((m_filterType & TSFolderFilterUnmatched) && row.isInsertOrDelete())
            || ((m_filterType & TSFolderFilterDifferent) && row.isDifferent())
            || ((m_filterType & TSFolderFilterEqual) && row.isUnchanged());
        if (!passesState)
            return false;
    }
    return !search || search->matches(row.fileName());
}

TSFolderScopeDataController::Rows TSFolderScopeDataController::filter(const Rows &rows) const
{
    // With no state bit set, no row can pass, so the tree need not be walked.
    if (m_filterType == 0)
        return {};
    // Nothing is left out: the rows are shown as they are, which is also
    // what unfilteredRowItem() expects of them.
    if (!isFiltering())
        return rows;
    const std::optional<TSFolderNameSearch> search
        = m_searchFilterString.isEmpty() ? std::nullopt : std::make_optional(TSFolderNameSearch(m_searchFilterString));
    Rows kept;
    for (const auto &row : rows) {
        if (auto filtered = filteredNodeFromNode(row, search ? &*search : nullptr))
            kept.append(std::move(filtered));
    }
    return kept;
}

std::shared_ptr<TSFolderScopeRowData>
TSFolderScopeDataController::filteredNodeFromNode(const std::shared_ptr<TSFolderScopeRowData> &row,
                                                  const TSFolderNameSearch *search) const
{
    // Children are decided before their parent, because a folder that fails the filter itself must
    // still appear as the way to a descendant that passes.
    Rows keptChildren;
    for (const auto &child : row->contents().value_or(Rows())) {
        if (auto filtered = filteredNodeFromNode(child, search))
            keptChildren.append(std::move(filtered));
    }
    if (keptChildren.isEmpty() && !rowPasses(*row, search))
        return nullptr;
    // The children are replaced on a copy, so the generated tree keeps its full contents for the
    // next filter change and for staging. A folder that passes by itself but has no passing
    // children is shown with none.
    auto copy = row->copy();
    copy->setContents(keptChildren);
    return copy;
}

bool TSFolderScopeDataController::isFiltering() const
{
    return m_filterType != TSFolderFilterAll || !m_searchFilterString.isEmpty();
}

static void addRowsByKey(const TSFolderScopeDataController::Rows &rows,
                         QHash<TSMergeChoiceKey, std::shared_ptr<TSFolderScopeRowData>> &rowsByKey)
{
    // Enters folders and files of all depths into one flat hash. If two rows had an equal key, the
    // one visited later would replace the earlier.
    for (const auto &row : rows) {
        rowsByKey.insert(TSMergeChoiceKey::keyWithRowData(*row), row);
        addRowsByKey(row->contents().value_or(TSFolderScopeDataController::Rows()), rowsByKey);
    }
}

std::shared_ptr<TSFolderScopeRowData> TSFolderScopeDataController::unfilteredRow(const TSFolderScopeRowData &row) const
{
    // Built once for each generated tree and kept until setUnfilteredContents() drops it, so many
    // lookups in a row cost one walk of the tree. An unknown key gives null.
    if (!m_unfilteredRowsByKey) {
        m_unfilteredRowsByKey.emplace();
        addRowsByKey(m_unfilteredContents.value_or(Rows()), *m_unfilteredRowsByKey);
    }
    return m_unfilteredRowsByKey->value(TSMergeChoiceKey::keyWithRowData(row));
}

const TSFolderScopeRowData *TSFolderScopeDataController::unfilteredRowItem(const TSFolderScopeRowData *row) const
{
    if (!row || !isFiltering())
        return row;
    const auto unfiltered = unfilteredRow(*row);
    // The raw pointer outlives the local shared pointer because the hash and the tree still hold
    // the row. It is good only until the unfiltered rows are replaced, so callers must not keep
    // it.
    return unfiltered ? unfiltered.get() : row;
}

TSFolderScopeDataController::Rows TSFolderScopeDataController::unfilteredRowItems(const Rows &rows) const
{
    if (!isFiltering())
        return rows;
    // Keeps the order and the number of rows: a row without an unfiltered counterpart stands for
    // itself instead of being dropped.
    Rows unfiltered;
    unfiltered.reserve(rows.size());
    for (const auto &row : rows) {
        const auto found = unfilteredRow(*row);
        unfiltered.append(found ? found : row);
    }
    return unfiltered;
}

// A filtered folder row shows only what passes below it, but its choice is
// what happens to the whole folder.
TSFolderMergeChoice TSFolderScopeDataController::mergeChoiceForRowItem(const TSFolderScopeRowData *row) const
{
    return m_mergeController->mergeChoiceForRowItem(unfilteredRowItem(row));
}

TSFolderMergeChoice TSFolderScopeDataController::combinedMergeChoiceForRowItems(const Rows &rows) const
{
    return m_mergeController->combinedMergeChoiceForRowItems(unfilteredRowItems(rows));
}

TSFolderMergeChoice TSFolderScopeDataController::mergePossibilityForRowItem(const TSFolderScopeRowData *row) const
{
    return m_mergeController->mergePossibilityForRowItem(unfilteredRowItem(row));
}

TSFolderMergeChoice TSFolderScopeDataController::combinedPermissiveMergePossibilityForRowItems(const Rows &rows) const
{
    return m_mergeController->combinedPermissiveMergePossibilityForRowItems(unfilteredRowItems(rows));
}

// A row that the filter shows for its own sake is staged whole, with
// everything below it; a folder shown only because something below it
// passes stands for what is shown of it.
void TSFolderScopeDataController::stageMergeChoice(TSFolderMergeChoice choice, const Rows &rows)
{
    // The delegate sees the rows as they are shown, before any is exchanged for its unfiltered
    // one. If it answers false, nothing is staged by this call.
    if (m_delegate && !m_delegate->folderScopeDataControllerShouldStageMergesForRowItems(*this, rows, choice))
        return;
    if (!isFiltering())
        return m_mergeController->stageMergeChoice(choice, rows);
    const std::optional<TSFolderNameSearch> search
        = m_searchFilterString.isEmpty() ? std::nullopt : std::make_optional(TSFolderNameSearch(m_searchFilterString));
    Rows staged;
    staged.reserve(rows.size());
    for (const auto &row : rows) {
        // Take a folder "docs" under a search for "read": its name does not match, so the filtered
        // copy is staged with just the children shown. Under a search for "doc" it matches by
        // itself, and the unfiltered row with all its children is staged instead.
        const bool shownForItself = rowPasses(*row, search ? &*search : nullptr);
        const auto unfiltered = shownForItself ? unfilteredRow(*row) : nullptr;
        staged.append(unfiltered ? unfiltered : row);
    }
    m_mergeController->stageMergeChoice(choice, staged);
}

void TSFolderScopeDataController::commitMergeChoices(TSFolderScopeMergeController::ProgressBlock progress,
                                                     TSFolderScopeMergeController::CompletionBlock completion)
{
    m_mergeController->commitMergeChoices(std::move(progress), std::move(completion));
}

// Walks the unfiltered rows, so staged copies hidden by the filter are included. The rows supply
// the items of both sides for each valid choice; a choice whose key has no row is left out.
QList<TSFileSystemItemMergeRep> TSFolderScopeDataController::mergeChoicesSnapshot()
{
    const auto valid = m_mergeController->mergeChoicesValidForMergingIncludingImplicitlyDeleted(true);
    const TSScopeStateDescriptor *state = currentStateDescriptor();
    QList<TSFileSystemItemMergeRep> snapshot;
    for (const auto &row : flatUnfilteredContents()) {
        const auto found = valid.constFind(TSMergeChoiceKey::keyWithRowData(*row));
        if (found == valid.cend())
            continue;
        snapshot.append(TSFileSystemItemMergeRep(state ? state->selectionA : nullptr,
                                                 state ? state->selectionB : nullptr, row->fileRepA(), row->fileRepB(),
                                                 (*found)->mergeChoiceWithRepA(row->fileRepA(), row->fileRepB())));
    }
    // The rows arrive level by level, and the sort regroups them by source path. Being stable, it
    // keeps that level order among items with equal paths.
    std::stable_sort(snapshot.begin(), snapshot.end(), [](const auto &left, const auto &right) {
        return left.fromRelativePath() < right.fromRelativePath();
    });
    return snapshot;
}

std::shared_ptr<TSFolderExpansionState> TSFolderScopeDataController::currentExpansionState() const
{
    return expansionStateForSearchFilterString(m_searchFilterString);
}

void TSFolderScopeDataController::setCurrentExpansionState(const std::shared_ptr<TSFolderExpansionState> &state)
{
    setExpansionStateForSearchFilterString(m_searchFilterString, state);
}

std::shared_ptr<TSFolderExpansionState>
TSFolderScopeDataController::expansionStateForSearchFilterString(const QString &searchString) const
{
    // A search has its own state whichever result is shown. Without a search, the state belongs to
    // the comparison result, found by the identity of its difference data; while there is no
    // result yet the answer is null.
    if (!searchString.isEmpty())
        return m_searchExpansionStates.value(searchString);
    const TSScopeStateDescriptor *state = currentStateDescriptor();
    if (!state || !state->differenceData)
        return nullptr;
    for (const auto &[result, expansion] : m_resultExpansionStates) {
        if (result == state->differenceData)
            return expansion;
    }
    return nullptr;
}

void TSFolderScopeDataController::setExpansionStateForSearchFilterString(
    const QString &searchString, const std::shared_ptr<TSFolderExpansionState> &expansionState)
{
    if (!searchString.isEmpty()) {
        if (expansionState)
            m_searchExpansionStates.insert(searchString, expansionState);
        else
            m_searchExpansionStates.remove(searchString);
        return;
    }
    const TSScopeStateDescriptor *state = currentStateDescriptor();
    if (!state || !state->differenceData)
        return;
    // Removing the old entry first keeps at most one per result. A null state therefore just
    // forgets the entry, as it does for a search string above.
    std::erase_if(m_resultExpansionStates, [&](const auto &entry) { return entry.first == state->differenceData; });
    if (expansionState)
        m_resultExpansionStates.emplace_back(state->differenceData, expansionState);
}

void TSFolderScopeDataController::removeExpansionStateForFiltering()
{
    // The states kept for comparison results stay, since their keys tie them to their own result.
    m_searchExpansionStates.clear();
}

void TSFolderScopeDataController::selectionADidChange(const std::shared_ptr<TSFile> &)
{
    // While the sides are being swapped, staged choices and search expansions are kept. Any other
    // change of a side clears them, as they were made for the former pair of folders.
    if (fileArrayController() && fileArrayController()->isSwapping())
        return;
    m_mergeController->clearAllMergeChoices();
    removeExpansionStateForFiltering();
}

void TSFolderScopeDataController::selectionBDidChange(const std::shared_ptr<TSFile> &file)
{
    selectionADidChange(file);
}

void TSFolderScopeDataController::dataObserverProgressDidChangeForFile(TSScopeDataObserver &, double,
                                                                       const std::shared_ptr<TSFile> &, const QString &)
{
    // The values are not passed on; listeners learn only that something changed and have to read
    // the current state themselves.
    emit progressStatusUpdateRequested();
}

void TSFolderScopeDataController::dataObserverProgressDidChangeForDifference(TSScopeDataObserver &, double,
                                                                             const std::shared_ptr<TSDifference> &)
{
    emit progressStatusUpdateRequested();
}

void TSFolderScopeDataController::updateUserInterfaceToReflectCurrentState()
{
    const TSScopeStateDescriptor *state = currentStateDescriptor();
    if (!state)
        return;
    // With neither side chosen, the former mode stays. The signal is sent only when the mode
    // really changes, and before the checks below, so the layout can follow a selection whose tree
    // is not there yet.
    if (state->hasSelectionA() || state->hasSelectionB()) {
        const PresentationMode mode = state->hasSelectionA() && state->hasSelectionB() ? PresentationModeBoth
            : state->hasSelectionA()                                                   ? PresentationModeA
                                                                                       : PresentationModeB;
        if (m_presentationMode != mode) {
            m_presentationMode = mode;
            emit presentationModeChanged(mode);
        }
    }
    const auto treeA = folderTree(state->dataA);
    const auto treeB = folderTree(state->dataB);
    if (!treeA && !treeB)
        return;
    const auto contentsA = treeA ? treeA->nameSortedContentsAscending() : std::nullopt;
    const auto contentsB = treeB ? treeB->nameSortedContentsAscending() : std::nullopt;
    // A tree that exists but has no sorted contents yet would look like an empty folder, so the
    // rows wait for it. A side without a tree is different: the other side is then shown alone,
    // with an empty list of differences.
    if ((treeA && !contentsA) || (treeB && !contentsB))
        return;
    const auto difference = folderDifference(state);
    // Two-sided rows are only built with their differences.
    if (treeA && treeB && !difference)
        return;
    // A side whose files are all read beside one still being read tells the
    // rows nothing new: a pair of files is compared once both are read. Rows
    // made then would be made again when the other side ends, on the
    // processors its reading needs.
    if (treeA && treeB && hasUnfilteredContents() && isReadWhole(*treeA) != isReadWhole(*treeB))
        return;
    updateContents(contentsA, contentsB, difference ? difference->folderDiffs() : QList<TSFolderDiff>());
    emit progressStatusUpdateRequested();
}

void TSFolderScopeDataController::updateContents(std::optional<TSFileSystemItemRep::Contents> contentsA,
                                                 std::optional<TSFileSystemItemRep::Contents> contentsB,
                                                 QList<TSFolderDiff> diffs)
{
    if (!currentStateDescriptor())
        return;
    // Cancelled operations stay in the pending list until their completion arrives, so the list
    // can hold several entries of which only the newest will deliver.
    for (const auto &operation : std::as_const(m_pendingOperations))
        operation->cancel();
    auto operation = TSFolderScopeContentsGeneratorOperation::contentsOperationWithDiff(
        std::move(diffs), std::move(contentsA), std::move(contentsB), m_sortSelection, m_sortType, m_sortAscending);
    m_pendingOperations.append(operation);
    // The worker gets its own copy, because the current state may change while the rows are being
    // generated.
    const std::shared_ptr<TSScopeStateDescriptor> state = currentStateDescriptor()->copy();
    const QPointer<TSFolderScopeDataController> controller(this);
    // The lambda holds the operation by shared pointer, which keeps it alive on the worker even
    // after it has left the pending list. The sort settings were handed over above, so the worker
    // reads none of this object's members.
    m_updateContentsQueue.start([controller, operation, state] {
        operation->main();
        // A cancelled generation delivers nothing, but still leaves the pending list.
        const bool deliver = !operation->isCancelled();
        const auto rows = deliver ? operation->contents() : Rows();
        // Flattened here, off the main thread, which counts from it at once.
        const auto flat = deliver ? flattened(rows) : Rows();
        QMetaObject::invokeMethod(
            controller.data(),
            [controller, operation, state, deliver, rows, flat] {
                // Checked again on the main thread, where the controller may have gone since the
                // call was queued.
                if (!controller)
                    return;
                // Has to come before the signals sent below, whose listeners may ask
                // finalizedContents() or the number of operations and would otherwise still count
                // this one. Cancellation is tested once more afterwards, because a newer
                // generation may have been started between the worker's test and this call.
                controller->m_pendingOperations.removeOne(operation);
                // A cancelled generation that ends after the one that replaced
                // it is the last of the work: the bar and the counts hear of
                // it, or they wait for it for good.
                if (deliver && !operation->isCancelled())
                    controller->updateUIWithUnfilteredContents(rows, flat, state);
                else
                    emit controller->progressStatusUpdateRequested();
            },
            Qt::QueuedConnection);
    });
}

void TSFolderScopeDataController::updateUIWithUnfilteredContents(const Rows &contents, const Rows &flatContents,
                                                                 const std::shared_ptr<TSScopeStateDescriptor> &state)
{
    if (!state)
        return;
    setUnfilteredContents(contents);
    // Must follow setUnfilteredContents(), which clears this cache when the rows are new. Set
    // before it, the list flattened on the worker would be lost and built again on the main
    // thread.
    m_flatUnfilteredContentsCache = flatContents;
    updateUIWithContents(filter(contents), state.get());
    emit progressStatusUpdateRequested();
}

void TSFolderScopeDataController::updateUIWithContents(const Rows &contents, const TSScopeStateDescriptor *state)
{
    if (!state)
        return;
    // Stored before the signal, so that a view reloading directly in response reads the new rows.
    setContents(contents);
    emit reloadDataRequested();
}
