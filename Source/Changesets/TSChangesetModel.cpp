/*
 * Holds the changeset items received for one process, merges each newly delivered list into the
 * current one and announces what changed. applyItems() is the way in: it updates the list under
 * m_itemsMutex, then posts at once if the changeset is complete or else triggers the throttle,
 * whose block ends in the same postDidChangeNotification(). That method compares the list with the
 * baseline saved at the previous post. The items, their identifier index and the date of the last
 * addition share m_itemsMutex, while the difftool configuration has a mutex of its own. The
 * working copy root and that configuration are worked out from the process when asked for.
 */
#include "TSChangesetModel.h"

#include "TGCDiffCLIArgumentParser.h"
#include "TSChangesetModelNotificationCenter.h"
#include "TSResource.h"
#include "VLProcessInformation.h"

#include <QHash>
#include <QPointer>
#include <QSet>

TSChangesetModelNotificationCenter &TSChangesetModel::defaultNotificationCenter()
{
    return TSChangesetModelNotificationCenter::defaultCenter();
}

TSChangesetModel::TSChangesetModel(qint32 processIdentifier,
                                   std::shared_ptr<TSThrottledNotification::Scheduler> scheduler)
    : TSChangesetModel(VLProcessInformation::processInformationWithProcessIdentifier(processIdentifier),
                       std::move(scheduler))
{
}

// The process must not be null, as it is used without a test. The scheduler is copied into
// m_scheduler and then moved into the throttle; members are initialised in the order of their
// declaration, so m_scheduler has to be declared first or it would copy an emptied pointer.
TSChangesetModel::TSChangesetModel(std::shared_ptr<VLProcessInformation> process,
                                   std::shared_ptr<TSThrottledNotification::Scheduler> scheduler)
    : m_associatedProcessInfo(std::move(process))
    , m_scheduler(scheduler)
    , m_throttledNotification(std::move(scheduler))
{
    m_associatedProcessInfo->currentDirectory();
    // The caller the window names is found later by walking up from here,
    // when git and the shell that ran it may have ended: the chain's
    // arguments are read now, while they still run.
    for (auto process = m_associatedProcessInfo; process; process = process->parentProcessInformation())
        process->arguments();
    // The throttle can call its block late, so the block holds a guarded pointer that turns null
    // when the model is destroyed. An abandoned model stays silent.
    const QPointer<TSChangesetModel> weak(this);
    m_throttledNotification.setBlock([weak] {
        if (weak && weak->status() != Abandoned)
            weak->postDidChangeNotification();
    });
}

// Items

TSChangesetModel::ItemList TSChangesetModel::changesetItems() const
{
    std::lock_guard lock(m_itemsMutex);
    return m_changesetItems;
}

qsizetype TSChangesetModel::countOfChangesetItems() const
{
    std::lock_guard lock(m_itemsMutex);
    return m_changesetItems.size();
}

// The index must lie between 0 and the current count. applyItems() already holds the mutex when it
// gets here, so the mutex has to be one that the same thread can lock again.
void TSChangesetModel::insertObjectInChangesetItemsAtIndex(const TSChangesetItem::Pointer &item, qsizetype index)
{
    std::lock_guard lock(m_itemsMutex);
    m_lastItemAddedDate = m_scheduler->now();
    // Adding at the end can extend a valid index in place, since a later duplicate replaces an
    // earlier one just as in a full rebuild. An insertion further up could put the wrong duplicate
    // in front, so it drops the index instead. An item without an identifier is not indexed and
    // leaves the index valid.
    if (index == m_changesetItems.size() && m_identifierIndexIsValid && !item->stableIdentifier().isEmpty())
        m_identifierIndex.insert(item->stableIdentifier(), item);
    else if (index != m_changesetItems.size())
        m_identifierIndexIsValid = false;
    m_changesetItems.insert(index, item);
    // Emitted after the list has changed but with the mutex still held: a directly connected slot
    // sees the new item, and other threads wait until it returns.
    emit changesetItemInserted(index);
}

void TSChangesetModel::removeObjectFromChangesetItemsAtIndex(qsizetype index)
{
    std::lock_guard lock(m_itemsMutex);
    m_changesetItems.removeAt(index);
    m_identifierIndexIsValid = false;
    emit changesetItemRemoved(index);
}

std::optional<double> TSChangesetModel::lastItemAddedDate() const
{
    std::lock_guard lock(m_itemsMutex);
    return m_lastItemAddedDate;
}

// The same file, shown by the same data, in the same state.
static bool isUnchanged(const TSChangesetItem &current, const TSChangesetItem &next)
{
    if (current.status() != next.status() || current.stagedState() != next.stagedState()
        || current.representsDirectory() != next.representsDirectory()
        || current.resources().size() != next.resources().size())
        return false;
    for (qsizetype index = 0; index < current.resources().size(); ++index) {
        const auto &mine = current.resources().at(index);
        const auto &theirs = next.resources().at(index);
        // The same object, or null on both sides, counts as equal; a null on one side only is a
        // change. Otherwise the data URLs decide, so new content behind the same URL is not
        // noticed here.
        if (mine != theirs && (!mine || !theirs || mine->dataURL() != theirs->dataURL()))
            return false;
    }
    return true;
}

// Rebuilds the index only after something has invalidated it. The caller must hold m_itemsMutex,
// as no lock is taken here, and the returned reference is to the member itself, which later
// insertions alter. Of several items with one identifier the last in the list wins.
const QHash<QString, TSChangesetItem::Pointer> &TSChangesetModel::identifierIndex()
{
    if (!m_identifierIndexIsValid) {
        m_identifierIndex.clear();
        m_identifierIndex.reserve(m_changesetItems.size());
        for (const TSChangesetItem::Pointer &item : std::as_const(m_changesetItems)) {
            if (!item->stableIdentifier().isEmpty())
                m_identifierIndex.insert(item->stableIdentifier(), item);
        }
        m_identifierIndexIsValid = true;
    }
    return m_identifierIndex;
}

// The new list is the current one, object for object, followed by more.
bool TSChangesetModel::appendsToCurrentItems(const ItemList &items) const
{
    if (items.size() < m_changesetItems.size())
        return false;
    for (qsizetype index = 0; index < m_changesetItems.size(); ++index) {
        // Compares objects, not identifiers: after [A, B], the list [A, B, C] is an append, but
        // one with a fresh object for B is not and goes through mergeItems(). An empty current
        // list makes every delivery an append.
        if (items.at(index) != m_changesetItems.at(index))
            return false;
    }
    return true;
}

// The new item that takes a place in the list: the current one when it is
// unchanged, else the new one.
static TSChangesetItem::Pointer itemToKeep(const TSChangesetItem::Pointer &item,
                                           const TSChangesetItem::Pointer &current)
{
    return current && isUnchanged(*current, *item) ? current : item;
}

// The same as mergeItems() for a list that only grows: every current item
// survives in its place, so only the added ones are looked at.
void TSChangesetModel::applyAppendedItems(const ItemList &items)
{
    // The start is taken once, before the loop adds anything, so it stays the first position past
    // the old list even while m_changesetItems grows.
    for (qsizetype index = m_changesetItems.size(); index < items.size(); ++index) {
        const TSChangesetItem::Pointer &item = items.at(index);
        TSChangesetItem::Pointer current = identifierIndex().value(item->stableIdentifier());
        // A listed item renamed since it was indexed: index the list afresh.
        if (current && current->stableIdentifier() != item->stableIdentifier()) {
            m_identifierIndexIsValid = false;
            current = identifierIndex().value(item->stableIdentifier());
        }
        const TSChangesetItem::Pointer kept = itemToKeep(item, current);
        // Equal pointers mean that the file is already listed unchanged, so a repeated delivery
        // adds nothing.
        if (kept != current)
            insertObjectInChangesetItemsAtIndex(kept, m_changesetItems.size());
    }
}

// Drops the items that are not kept and adds the new ones at the end, so survivors keep their
// object and relative order. With [A, B, C] listed and [A, B2, D, C] delivered, where B2 is a
// changed B, the list becomes [A, C, B2, D]. The caller holds m_itemsMutex.
void TSChangesetModel::mergeItems(const ItemList &items)
{
    const QHash<QString, TSChangesetItem::Pointer> currentByIdentifier = identifierIndex();
    ItemList result;
    result.reserve(items.size());
    QSet<const TSChangesetItem *> kept;
    for (const TSChangesetItem::Pointer &item : items) {
        const TSChangesetItem::Pointer chosen = itemToKeep(item, currentByIdentifier.value(item->stableIdentifier()));
        result.append(chosen);
        kept.insert(chosen.get());
    }
    QSet<const TSChangesetItem *> present;
    // Runs from the end so that a removal does not shift the positions still to be visited.
    for (qsizetype index = m_changesetItems.size() - 1; index >= 0; --index) {
        if (!kept.contains(m_changesetItems.at(index).get()))
            removeObjectFromChangesetItemsAtIndex(index);
        else
            present.insert(m_changesetItems.at(index).get());
    }
    for (const TSChangesetItem::Pointer &item : std::as_const(result)) {
        // Skips survivors, and also an object chosen twice because the delivery named the same
        // unchanged file more than once.
        if (present.contains(item.get()))
            continue;
        present.insert(item.get());
        insertObjectInChangesetItemsAtIndex(item, m_changesetItems.size());
    }
    m_identifierIndexIsValid = false;
}

void TSChangesetModel::applyItems(const ItemList &items, bool completed)
{
    {
        // The lock covers the whole update, so another thread cannot read a half-merged list. It
        // ends before the status change and the notification, whose receivers then run without it.
        std::lock_guard lock(m_itemsMutex);
        if (appendsToCurrentItems(items))
            applyAppendedItems(items);
        else
            mergeItems(items);
        m_lastItemAddedDate = m_scheduler->now();
    }
    if (m_changesetSummary)
        adjustThrottle();
    if (completed) {
        // The status has to be set before posting, because the change reports completion from
        // status(). Stopping the timer drops a pending throttled post that this one replaces.
        setStatus(Finished);
        m_throttledNotification.invalidateTimer();
        postDidChangeNotification();
    } else {
        m_throttledNotification.trigger();
    }
}

// Works out the difference by identifier. With a and b in the baseline and a replaced b and a new
// c now, c is inserted and a is removed; the replaced b is in neither list and shows only among
// the current items.
void TSChangesetModel::postDidChangeNotification()
{
    if (status() == Abandoned)
        return;
    const ItemList current = changesetItems();
    const ItemList &baseline = m_lastChangeBaselineItems;
    QSet<QString> baselineIdentifiers, currentIdentifiers;
    for (const TSChangesetItem::Pointer &item : baseline)
        baselineIdentifiers.insert(item->stableIdentifier());
    for (const TSChangesetItem::Pointer &item : current)
        currentIdentifiers.insert(item->stableIdentifier());
    ItemList inserted, removed;
    for (const TSChangesetItem::Pointer &item : current) {
        if (!baselineIdentifiers.contains(item->stableIdentifier()))
            inserted.append(item);
    }
    for (const TSChangesetItem::Pointer &item : baseline) {
        if (!currentIdentifiers.contains(item->stableIdentifier()))
            removed.append(item);
    }
    // True for the first post that has items; empty posts before it do not use it up.
    const bool initial = !m_didReportInitialChange && !current.isEmpty();
    const TSChangesetChange change(current, inserted, removed, initial, status() == Finished);
    // baseline refers to this member, so the assignment must come after both comparisons.
    m_lastChangeBaselineItems = current;
    if (!current.isEmpty())
        m_didReportInitialChange = true;
    emit defaultNotificationCenter().changesetModelDidChange(this, change);
}

void TSChangesetModel::adjustThrottle()
{
    const qsizetype files = m_changesetSummary ? m_changesetSummary->numberOfFiles() : 0;
    // Larger changesets are announced less often: 800 files give a delay of 0.5, 1001 give 1.0,
    // and up to 500, or no summary, the default.
    m_throttledNotification.setDelay(files <= 500 ? TSThrottledNotification::DefaultDelay : files <= 1000 ? 0.5 : 1.0);
}

void TSChangesetModel::setStatus(qint64 status)
{
    // The exchange stores the new value and returns the old one in a single step, so setting the
    // same status twice emits one signal.
    if (m_status.exchange(status) != status)
        emit statusChanged(status);
}

void TSChangesetModel::takeSerializedChangesetSummary(const TSCLISerializedChangesetSummary &summary)
{
    m_changesetSummary = std::make_shared<TSChangesetSummary>(summary);
}

// Where it came from

QString TSChangesetModel::workingCopyRoot() const
{
    // A live working copy URL takes precedence over the directory found from the process.
    if (!m_liveWorkingCopyURL.isEmpty())
        return m_liveWorkingCopyURL.toLocalFile();
    return TGCDiffCLIArgumentParser::gitWorkingDirectoryOfProcess(*m_associatedProcessInfo);
}

QUrl TSChangesetModel::workingCopyRootURL() const
{
    const QString root = workingCopyRoot();
    if (root.isEmpty())
        return QUrl();
    // The closing slash marks a directory, so relative URLs resolve inside it: "a.txt" against
    // /repo/ gives /repo/a.txt, but against /repo it would give /a.txt.
    return QUrl::fromLocalFile(root.endsWith(u'/') ? root : root + u'/');
}

TGCDifftoolConfiguration::Pointer TSChangesetModel::difftoolConfiguration()
{
    std::lock_guard lock(m_configurationMutex);
    // Parsed on first use and then kept. A null result is not remembered, so the next call tries
    // again, and a process other than git is not parsed at all.
    if (!m_difftoolConfiguration && !workingCopyRoot().isEmpty() && m_associatedProcessInfo->processName() == u"git")
        m_difftoolConfiguration = TGCDiffCLIArgumentParser(m_associatedProcessInfo).parse();
    return m_difftoolConfiguration;
}

void TSChangesetModel::replaceDifftoolConfigurationWithKnownEquivalentConfiguration(
    const TGCDifftoolConfiguration::Pointer &configuration)
{
    // Null is ignored, so a known configuration cannot be erased. One set before the first request
    // also spares the parsing.
    if (!configuration)
        return;
    std::lock_guard lock(m_configurationMutex);
    m_difftoolConfiguration = configuration;
}

// Null unless the configuration compares the whole working copy;
// liveWorkingCopyDifftoolWorktreeURL() follows the same condition, so both give a result for the
// same kind of comparison.
std::shared_ptr<TSLGitRepository> TSChangesetModel::liveWorkingCopyDifftoolRepository()
{
    const TGCDifftoolConfiguration::Pointer configuration = difftoolConfiguration();
    return configuration && configuration->isWholeWorkingCopyComparison() ? configuration->repository() : nullptr;
}

QUrl TSChangesetModel::liveWorkingCopyDifftoolWorktreeURL()
{
    const TGCDifftoolConfiguration::Pointer configuration = difftoolConfiguration();
    return configuration && configuration->isWholeWorkingCopyComparison() ? configuration->workingDirectoryURL()
                                                                          : QUrl();
}

// Both name and identifier must match, since the system can give an ended process's identifier to
// another program. A finished model no longer matches.
bool TSChangesetModel::isAssociatedWithProcessName(const QString &processName, qint32 processIdentifier) const
{
    return !processName.isNull() && processIdentifier != 0 && status() != Finished && m_associatedProcessInfo
        && m_associatedProcessInfo->processIdentifier() == processIdentifier
        && m_associatedProcessInfo->processName() == processName;
}

QMap<int, qint64> TSChangesetModel::changesetStatistics() const
{
    // While items may still arrive, the summary's figures are used, with the number received so
    // far added under its own key. In other states, or without a summary, the items are counted by
    // status: two of one status and one of another give the entries 2 and 1.
    if (m_changesetSummary && (status() == NotTracked || status() == Tracking)) {
        QMap<int, qint64> statistics = m_changesetSummary->changesetStatistics();
        statistics.insert(ReceivedItemsStatisticsKey, countOfChangesetItems());
        return statistics;
    }
    QMap<int, qint64> statistics;
    for (const TSChangesetItem::Pointer &item : changesetItems())
        ++statistics[item->status()];
    return statistics;
}
