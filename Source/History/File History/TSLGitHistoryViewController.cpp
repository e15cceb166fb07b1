/*
 * Turns the history of one file into a filtered table sorted by date, with section headers once it
 * is long enough, and marks the versions shown on sides A and B. setFile starts a
 * TSLGitFileHistory, whose callbacks pass growing lists of items through entriesForHistoryItems to
 * setFileHistoryEntries; that either appends the new tail or filters, sorts and rebuilds the
 * table. Selection changes in the file array controller move the marks and queue the redrawing of
 * the affected rows. Entry objects are reused between lists, because lists are compared by
 * pointer. Worker results come back through queued calls that first check that the controller
 * still exists.
 */
#include "TSLGitHistoryViewController.h"

#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSLGitCommit.h"
#include "TSLGitHistoryCommitDetails.h"
#include "TSLGitHistoryEntryRowView.h"
#include "TSLGitHistoryMenuCommands.h"
#include "TSLGitHistoryReferencePicker.h"
#include "TSLGitHistorySearchField.h"
#include "TSLGitHistorySectioning.h"
#include "TSLGitHistoryTableModel.h"
#include "TSLGitHistoryTableView.h"
#include "TSLGitNotifications.h"
#include "TSLGitRepository.h"
#include "TSLSidebarHeaderView.h"
#include "VLOperationQueue.h"

#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Null for a missing file and for one whose resource is not a TSGitResource, such as a plain
// working file; findTableEntries relies on this to fall back to the working copy's version.
std::shared_ptr<TSGitResource> gitResourceOfHistoryFile(const std::shared_ptr<TSFile> &file)
{
    return file ? std::dynamic_pointer_cast<TSGitResource>(file->resource()) : nullptr;
}

} // namespace

TSLGitHistoryViewController::TSLGitHistoryViewController(QObject *parent)
    : QObject(parent)
    , m_commands(new TSLGitHistoryMenuCommands(*this))
    , m_commitDetails(new TSLGitHistoryCommitDetails(*this))
    , m_referencePicker(new TSLGitHistoryReferencePicker(*this))
    , m_searchField(new TSLGitHistorySearchField(*this))
{
    connect(&TSLGitNotifications::defaultCenter(),
            &TSLGitNotifications::TSLGitRepositoryUserSettingsDidChangeNotification, this,
            &TSLGitHistoryViewController::userSettingsDidChange);
}

TSLGitHistoryViewController::~TSLGitHistoryViewController()
{
    // Signals and callbacks are cut before the view is deleted, because their handlers write to
    // the table and the status field.
    observeFileArrayController(false);
    if (m_fileHistory)
        m_fileHistory->setDelegate(nullptr);
    delete m_view;
}

TSFileArrayController *TSLGitHistoryViewController::fileArrayController() const
{
    return m_fileArrayController;
}

std::shared_ptr<TSLGitRepository> TSLGitHistoryViewController::repository() const
{
    const std::shared_ptr<TSFile> shown = file();
    return shown && shown->resource() ? shown->resource()->gitRepository() : nullptr;
}

void TSLGitHistoryViewController::observeFileArrayController(bool observe)
{
    // The old handles go first whatever is asked, so observing twice does not connect twice.
    // Disconnecting by handle leaves this object's other connections alone.
    for (const QMetaObject::Connection &connection : std::as_const(m_fileArrayControllerConnections))
        disconnect(connection);
    m_fileArrayControllerConnections.clear();
    if (!observe || !m_fileArrayController)
        return;
    TSFileArrayController *controller = m_fileArrayController;
    m_fileArrayControllerConnections = {
        connect(controller, &TSFileArrayController::selectionAChanged, this,
                [this] { fileArrayControllerDataDidChange(QStringLiteral("selectionA")); }),
        connect(controller, &TSFileArrayController::selectionBChanged, this,
                [this] { fileArrayControllerDataDidChange(QStringLiteral("selectionB")); }),
        connect(controller, &TSFileArrayController::arrangedObjectsChanged, this,
                [this] { fileArrayControllerDataDidChange(QStringLiteral("arrangedObjects")); }),
    };
}

void TSLGitHistoryViewController::setFileArrayController(TSFileArrayController *controller)
{
    if (controller == m_fileArrayController)
        return;
    // The old controller has to be let go before the pointer changes, and the new one is observed
    // only after it. The three calls that follow stand in for signals the new controller sent
    // before anyone listened; with a null controller they return at once.
    observeFileArrayController(false);
    m_fileArrayController = controller;
    observeFileArrayController(true);
    fileArrayControllerDataDidChange(QStringLiteral("selectionA"));
    fileArrayControllerDataDidChange(QStringLiteral("selectionB"));
    fileArrayControllerDataDidChange(QStringLiteral("arrangedObjects"));
}

void TSLGitHistoryViewController::setFile(const std::shared_ptr<TSFile> &aFile)
{
    // A null file is skipped only when no file is held and a list, even an empty one, was already
    // set. The first null therefore still runs and empties the panel.
    if (aFile ? aFile == file() : (m_file.expired() && m_hasEntries))
        return;
    m_file = aFile;
    // Both lists of reusable entries belong to the former file. view() comes next because the
    // header and the table used below are members that it has to have built.
    m_itemEntries.clear();
    m_insertedEntries.clear();
    view();
    // The former history must not deliver items of the old file while the panel is being set up
    // for the new one.
    if (m_fileHistory)
        m_fileHistory->setDelegate(nullptr);
    if (!aFile || !aFile->resource()) {
        setStatus(NoFileSelectedTitle, true, false);
        m_fileHistory.reset();
        m_headerView->setTitle(QString());
        setFileHistoryEntries({});
        m_userSettings.reset();
        return;
    }
    const std::shared_ptr<TSResource> resource = aFile->resource();
    // Null text with force shows the blank status page and the progress bar until the first
    // entries arrive.
    setStatus(QString(), true, true);
    m_fileHistory = std::make_unique<TSLGitFileHistory>(resource->dataURL(), m_referenceName, this);
    const std::shared_ptr<TSLGitRepository> gitRepository = resource->gitRepository();
    m_userSettings = gitRepository ? gitRepository->userSettings() : nullptr;
    m_headerView->setTitle(HeaderTitleFormat.arg(resource->displayName()));
    connect(m_fileHistory.get(), &TSLGitFileHistory::workingCopyHistoryItemChanged, this,
            [this] { fileArrayControllerDataDidChange(); });
    // The name is resolved on a worker, so items may arrive before the answer;
    // entriesForHistoryItems then uses the name as chosen.
    resolveReferenceName();
    m_fileHistory->updateIfNeeded();
}

void TSLGitHistoryViewController::resolveReferenceName()
{
    // Cleared at once, so that the former reference's resolved name is not compared with items of
    // the new one while the worker runs.
    m_resolvedReferenceName.clear();
    const std::shared_ptr<TSLGitRepository> gitRepository = repository();
    if (!gitRepository)
        return;
    // Numbers the requests so that a late answer is dropped: if request 1 finishes after request 2
    // was made, its 1 no longer equals the stored 2 and the name is left as it is.
    const quint64 generation = ++m_resolveGeneration;
    const QString name = m_referenceName;
    QPointer<TSLGitHistoryViewController> guard(this);
    // The block holds the repository by shared pointer, which keeps it alive while the worker uses
    // it, but the controller only by guard. The answer is posted to qApp, which outlives the
    // controller, and the guard is tested there, on the main thread, before the member is written.
    gitRepository->workingQueue().addOperationWithBlock([guard, gitRepository, name, generation] {
        const QString resolved = gitRepository->references().resolvedReferenceNameForReferenceName(name);
        QMetaObject::invokeMethod(qApp, [guard, resolved, generation] {
            if (guard && guard->m_resolveGeneration == generation)
                guard->m_resolvedReferenceName = resolved;
        });
    });
}

void TSLGitHistoryViewController::selectReferenceNamed(const QString &name)
{
    // HEAD is stored as the empty name, so choosing HEAD while the default is in force counts as
    // no change, and the picker's button is checked for other references only.
    const QString reference = name == QLatin1String("HEAD") ? QString() : name;
    if (reference == m_referenceName)
        return;
    m_referenceName = reference;
    if (QToolButton *button = m_referencePicker->button())
        button->setChecked(!m_referenceName.isEmpty());
    resolveReferenceName();
    if (m_fileHistory)
        m_fileHistory->setSelectedReference(m_referenceName);
}

// Builds the entries for a list of versions, followed through two caches: m_itemEntries for the
// history's own items and m_insertedEntries for versions open in the document that the history
// lacks. Returning the same objects for the same versions lets the next step see that a list was
// merely extended, and lets entries keep their marks.
TSLGitHistoryViewController::EntryList
TSLGitHistoryViewController::entriesForHistoryItems(const QList<TSLGitHistoryItem> &items,
                                                    bool resolveUnknownReferences)
{
    const std::shared_ptr<TSFile> shown = file();
    const std::shared_ptr<TSLGitRepository> gitRepository = repository();
    std::optional<TSLGitReference> resolvedReference;
    if (gitRepository) {
        // Resolved on the repository's worker when the reference was chosen; until then the name as given.
        const QString name = !m_resolvedReferenceName.isEmpty()
            ? m_resolvedReferenceName
            : (m_referenceName.isEmpty() ? QStringLiteral("HEAD") : m_referenceName);
        resolvedReference = TSLGitReference(gitRepository, name);
    }
    // Interim lists repeat the items of the one before: their entries are made once.
    qsizetype reused = 0;
    const qsizetype reusable = std::min(items.size(), m_itemEntries.size());
    // With 100 items before and 150 now, the first 100 equal, reused ends at 100 and 50 entries
    // are made. A difference at index 0 stops the loop at once, and all 150 are made anew.
    while (reused < reusable && m_itemEntries.at(reused)->historyItem() == items.at(reused))
        ++reused;
    m_itemEntries.resize(reused);
    m_itemEntries.reserve(items.size());
    for (qsizetype index = reused; index < items.size(); ++index)
        m_itemEntries.append(TSLGitHistoryTableEntry::entryWithHistoryItem(items.at(index)));
    if (!m_fileArrayController || !shown) {
        m_insertedEntries.clear();
        return m_itemEntries;
    }
    // Versions of the document that the list lacks come first, so that a longer list of the
    // same items extends the one before; the date order places them.
    const EntryList previousInserted = std::exchange(m_insertedEntries, {});
    EntryList &entries = m_insertedEntries;
    // Passed over are files that are not history versions, versions of another file than the one
    // shown, and versions the history already lists, which would otherwise appear twice.
    for (const std::shared_ptr<TSFile> &documentFile : m_fileArrayController->arrangedObjects()) {
        const std::shared_ptr<TSGitResource> resource = gitResourceOfHistoryFile(documentFile);
        if (!resource || resource->parentResource() != shown->resource() || items.contains(resource->historyItem()))
            continue;
        const TSLGitHistoryItem &item = resource->historyItem();
        // An entry inserted into the list before is taken over with its mark; a new object here
        // would make the front of the list differ and force a rebuild.
        const auto previous = std::find_if(previousInserted.begin(), previousInserted.end(),
                                           [&](const EntryPointer &entry) { return entry->historyItem() == item; });
        const EntryPointer entry
            = previous != previousInserted.end() ? *previous : TSLGitHistoryTableEntry::entryWithHistoryItem(item);
        if (item.branchReference()) {
            const bool sameBranch
                = resolvedReference && item.branchReference()->isEqualToReference(&*resolvedReference);
            entry->setType(sameBranch ? TSLGitHistoryTableEntry::InsertedForCommit
                                      : TSLGitHistoryTableEntry::InsertedFromBranch);
        } else {
            entry->setType(TSLGitHistoryTableEntry::InsertedForCommit);
            // Asked for the final list alone, so that the many interim lists do not each start a
            // search. Until an answer comes the entry stays InsertedForCommit.
            if (resolveUnknownReferences && item.commit() && item.commit()->repository()) {
                const std::shared_ptr<TSLGitRepository> commitRepository = item.commit()->repository();
                QList<TSLGitReference> hints;
                if (resolvedReference)
                    hints.append(*resolvedReference);
                QPointer<TSLGitHistoryViewController> guard(this);
                const std::weak_ptr<TSGitResource> weakResource = resource;
                commitRepository->references().requestBranchReferenceSearchForCommit(
                    item.commit(), hints, [=](const std::optional<TSLGitReference> &found) {
                        // The commit lies on the chosen branch, so the type already set is right
                        // and nothing needs redrawing.
                        if (found && resolvedReference && found->isEqualToReference(&*resolvedReference))
                            return;
                        QMetaObject::invokeMethod(guard, [=] {
                            const std::shared_ptr<TSGitResource> held = weakResource.lock();
                            if (!guard || !held)
                                return;
                            TSLGitHistoryItem updated = held->historyItem();
                            updated.setBranchReference(found);
                            // A commit that is not on the chosen branch is not enough: the type
                            // changes only if this version is among the commit's own changes. One
                            // that leaves the file alone stays InsertedForCommit.
                            commitRepository->allChangesForCommit(
                                item.commit(), [=](const QList<TSLGitHistoryItem> &changes) {
                                    if (!changes.contains(item))
                                        return;
                                    QMetaObject::invokeMethod(guard, [=] {
                                        if (!guard)
                                            return;
                                        // The entry object is captured itself, so the change
                                        // reaches the table even if the list was rebuilt
                                        // meanwhile; the row is looked up afresh by version, and
                                        // an entry without a row is skipped.
                                        entry->setType(TSLGitHistoryTableEntry::InsertedFromBranch);
                                        guard->updateRowsForEntries({entry});
                                        guard->reloadEntries({entry});
                                    });
                                });
                        });
                    });
            }
        }
        entries.append(entry);
    }
    return entries + m_itemEntries;
}

void TSLGitHistoryViewController::setFileHistoryEntries(const EntryList &entries)
{
    // An unchanged list needs no work. An empty one goes on even when nothing changed, because the
    // reload sets the message for an empty table.
    if (m_hasEntries && entries == m_fileHistoryEntries && !entries.isEmpty())
        return;
    const qsizetype shownCount = m_fileHistoryEntries.size();
    // Entries are compared by pointer: 120 shown and 150 new ones that begin with the same 120
    // leave a tail of 30. When an inserted version turns up in the history itself, it leaves the
    // front of the list, the comparison fails and the table is rebuilt.
    const bool extendsShownList = m_hasEntries && shownCount > 0 && entries.size() > shownCount
        && std::equal(m_fileHistoryEntries.begin(), m_fileHistoryEntries.end(), entries.begin());
    if (extendsShownList && appendFileHistoryEntries(entries.mid(shownCount))) {
        m_fileHistoryEntries = entries;
        return;
    }
    m_fileHistoryEntries = entries;
    m_hasEntries = true;
    updateFilteredHistory();
    reloadTableViewAnimated(true);
}

void TSLGitHistoryViewController::setSearchString(const QString &searchString)
{
    if (searchString == m_searchString)
        return;
    m_searchString = searchString;
    updateFilteredHistory();
    reloadTableViewAnimated(true);
}

// Recomputes m_filteredFileHistory from the complete list, which stays untouched, so clearing the
// search brings every entry back without reading the history again. The table is not changed here:
// a caller has to reload it afterwards.
void TSLGitHistoryViewController::updateFilteredHistory()
{
    EntryList entries;
    if (m_searchString.isEmpty()) {
        entries = m_fileHistoryEntries;
    } else {
        std::copy_if(m_fileHistoryEntries.begin(), m_fileHistoryEntries.end(), std::back_inserter(entries),
                     [this](const EntryPointer &entry) { return entry->matchesFilterString(m_searchString); });
    }
    // Newest first; equal dates (and entries without one) keep their incoming order.
    QList<QDateTime> dates;
    // Read once for each entry, since date() may have to ask the file system for a modification
    // date and a sort would call it many times over.
    dates.reserve(entries.size());
    for (const EntryPointer &entry : std::as_const(entries))
        dates.append(entry->date());
    // Positions are sorted rather than entries, so that the entries and their dates can be put in
    // the same order afterwards.
    QList<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return dates.at(a).isValid() && dates.at(b).isValid() && dates.at(a) > dates.at(b);
    });
    EntryList sorted;
    QList<QDateTime> sortedDates;
    for (qsizetype index : std::as_const(order)) {
        sorted.append(entries.at(index));
        sortedDates.append(dates.at(index));
    }
    m_filteredFileHistory.clear();
    m_sectioned = false;
    QList<QDateTime> validDates;
    std::copy_if(sortedDates.begin(), sortedDates.end(), std::back_inserter(validDates),
                 [](const QDateTime &date) { return date.isValid(); });
    const TSLGitHistorySectionGranularity granularity = sorted.size() < SectionedEntryCount
        ? TSLGitHistorySectionGranularity::None
        : TSLGitHistorySectioning::granularityForDates(validDates);
    m_granularity = granularity;
    // One untitled section holds everything, even when nothing matched, and m_sectioned stays
    // false, so the reload adds no header row.
    if (granularity == TSLGitHistorySectionGranularity::None) {
        m_filteredFileHistory.append({QString(), sorted});
        return;
    }
    QStringList titles;
    // A null title marks an entry without a date, which sectionsForSortedEntries keeps in the
    // section being filled instead of opening one for it.
    for (const QDateTime &date : std::as_const(sortedDates))
        titles.append(date.isValid() ? TSLGitHistorySectioning::titleForDate(date, granularity) : QString());
    m_filteredFileHistory = sectionsForSortedEntries(sorted, titles);
    m_sectioned = true;
}

// Adds a tail below the rows shown and returns true, or returns false before anything has changed,
// so that the caller can rebuild from the same state. Keep every refusal ahead of the first change
// to the sections.
bool TSLGitHistoryViewController::appendFileHistoryEntries(const EntryList &addedEntries)
{
    // Only a tail that sorts after every row shown, in the sections as they are, is added in
    // place; anything else (a newer version, another granularity, a list still too short to
    // be sectioned) rebuilds the list.
    view();
    qsizetype shownCount = 0;
    for (const Section &section : std::as_const(m_filteredFileHistory))
        shownCount += section.entries.size();
    if (shownCount < SectionedEntryCount)
        return false;
    // The sections run from newest to oldest, so the last entry of the last one bounds what may
    // follow.
    const QDateTime oldestShown = m_filteredFileHistory.constLast().entries.constLast()->date();
    if (!oldestShown.isValid())
        return false;
    EntryList added;
    QList<QDateTime> addedDates;
    for (const EntryPointer &entry : addedEntries) {
        // Hidden entries do not count against the tail. If the filter drops all of them, no row is
        // added and the result is still true, so the caller records the longer list.
        if (!m_searchString.isEmpty() && !entry->matchesFilterString(m_searchString))
            continue;
        const QDateTime date = entry->date();
        // An equal date is accepted: the stable sort of a rebuild would also put the later arrival
        // below. A newer date belongs further up, and a missing one has no certain place.
        if (!date.isValid() || date > oldestShown)
            return false;
        added.append(entry);
        addedDates.append(date);
    }
    QList<qsizetype> order(added.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return addedDates.at(a) > addedDates.at(b); });
    const TSLGitHistorySectionGranularity addedGranularity
        = TSLGitHistorySectioning::granularityForDates(QList<QDateTime>{oldestShown} + addedDates);
    // True when the tail calls for a higher granularity than the one in use: 2 against 1 gives a
    // maximum of 2 and a rebuild, whereas 1 against 2 keeps the present titles.
    if (std::max(int(addedGranularity), int(m_granularity)) != int(m_granularity))
        return false;

    QList<TSLGitHistoryTableModel::Row> rows;
    QList<int> headerRows;
    EntryList sorted;
    for (qsizetype index : std::as_const(order)) {
        const EntryPointer &entry = added.at(index);
        sorted.append(entry);
        if (m_sectioned) {
            const QString title = TSLGitHistorySectioning::titleForDate(addedDates.at(index), m_granularity);
            // Compared with the last section shown, so a tail that starts under the same title
            // continues that section without a second header.
            if (title != m_filteredFileHistory.constLast().title) {
                m_filteredFileHistory.append({title, {}});
                // The model has not grown yet, so its row count plus the rows gathered so far is
                // the header's future row: 130 in the model and 4 gathered give 134.
                headerRows.append(int(m_model->rowCount() + rows.size()));
                rows.append({title, nullptr});
            }
        }
        m_filteredFileHistory.last().entries.append(entry);
        rows.append({QString(), entry});
    }
    // The rows must exist in the model before a height can be set for them.
    m_model->appendRows(rows);
    // Only the new headers: setting the default height again would reset the headers shown.
    for (int row : std::as_const(headerRows))
        m_tableView->setRowHeight(row, TSLGitHistoryTableModel::HeaderRowHeight);
    setStatus(QString(), false, m_historyInProgress);
    // Only the new entries are searched, which leaves marks on the rows above as they are; a
    // version in A or B that has just arrived gets its mark here.
    EntryList changed
        = findTableEntries(sorted, m_fileArrayController ? m_fileArrayController->selectionA() : nullptr, 1);
    changed += findTableEntries(sorted, m_fileArrayController ? m_fileArrayController->selectionB() : nullptr, 2);
    updateRowsForEntries(changed);
    m_tableView->fillVisibleCells();
    return true;
}

// Groups neighbouring entries by title, so the input has to be sorted already. Titles May, May,
// null, April give May with three entries and April with one. Null titles at the start join the
// first titled section, and if all are null the result is one untitled section.
QList<TSLGitHistoryViewController::Section>
TSLGitHistoryViewController::sectionsForSortedEntries(const EntryList &entries, const QStringList &titles)
{
    QList<Section> sections;
    std::optional<QString> currentTitle;
    EntryList current;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const QString &title = titles.at(index);
        if (!title.isNull()) {
            if (!currentTitle)
                currentTitle = title;
            if (!current.isEmpty() && title != *currentTitle) {
                sections.append({*currentTitle, current});
                current.clear();
                currentTitle = title;
            }
        }
        current.append(entries.at(index));
    }
    if (!current.isEmpty())
        sections.append({currentTitle.value_or(QString()), current});
    return sections;
}

// Without a model the table counts as empty; the two lookups below likewise answer -1 and null.
int TSLGitHistoryViewController::rowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

int TSLGitHistoryViewController::rowForEntry(const EntryPointer &entry) const
{
    return m_model ? m_model->rowForEntry(entry) : -1;
}

TSLGitHistoryViewController::EntryPointer TSLGitHistoryViewController::entryForRow(int row) const
{
    return m_model ? m_model->entryForRow(row) : nullptr;
}

void TSLGitHistoryViewController::reloadTableViewAnimated(bool animated)
{
    view();
    // The selection is remembered as an entry, not as a row: a newer version or a new header above
    // it moves the row, and the reset drops the selection.
    const int previousRow = selectedRow();
    const EntryPointer previousEntry = entryForRow(previousRow);
    QList<TSLGitHistoryTableModel::Row> rows;
    EntryList snapshotEntries;
    for (const Section &section : std::as_const(m_filteredFileHistory)) {
        if (m_sectioned)
            rows.append({section.title, nullptr});
        for (const EntryPointer &entry : section.entries) {
            rows.append({QString(), entry});
            snapshotEntries.append(entry);
        }
    }
    EntryList changed
        = findTableEntries(snapshotEntries, m_fileArrayController ? m_fileArrayController->selectionA() : nullptr, 1);
    for (const EntryPointer &entry :
         findTableEntries(snapshotEntries, m_fileArrayController ? m_fileArrayController->selectionB() : nullptr, 2))
        if (!changed.contains(entry))
            changed.append(entry);
    // Read while the model still has its old rows, to take in marked entries that neither search
    // returned. Those whose version the new list lacks are skipped later for want of a row.
    for (const EntryPointer &entry : m_model->entries())
        if (entry->selectionSpot() != 0 && !changed.contains(entry))
            changed.append(entry);

    // A new list keeps the scroll position and the selected version.
    const int scrollValue = m_tableView->verticalScrollBar()->value();
    // Widgets are found by their row in the present model, so they have to be dropped before the
    // rows are replaced.
    m_tableView->dropCells();
    m_model->setRows(rows);
    QList<int> headerRows;
    for (int row = 0; row < rows.size(); ++row)
        if (!rows.at(row).entry)
            headerRows.append(row);
    m_tableView->setRowHeights(TSLGitHistoryTableModel::EntryRowHeight, headerRows,
                               TSLGitHistoryTableModel::HeaderRowHeight);
    m_tableView->verticalScrollBar()->setValue(scrollValue);
    // The message tells a filter that matches nothing from a history that has no entries.
    if (snapshotEntries.isEmpty()) {
        setStatus(m_searchString.isEmpty() ? NoEntriesTitle : NoFilterResultsTitle, true, false);
    } else {
        setStatus(QString(), false, m_historyInProgress);
        // Looked up by version, since the new list may hold another object for it. If the filter
        // has hidden the version, the selection is cleared.
        const int row = previousEntry ? m_model->rowForHistoryItem(previousEntry->historyItem()) : -1;
        if (row >= 0)
            selectRow(row);
        else
            m_tableView->clearSelection();
    }
    // Comes after setRows, because the rows of A and B are stored from the model's new numbering.
    updateRowsForEntries(changed);
    m_tableView->fillVisibleCells();
    Q_UNUSED(animated);
}

// Moves one side's mark: clears it where it was, sets it on the entry whose version aFile shows,
// and returns the entries touched, so that their rows can be redrawn. An entry that keeps its mark
// is returned twice. Each entry holds a single mark, so when A and B show the same version the
// side searched last wins.
TSLGitHistoryViewController::EntryList
TSLGitHistoryViewController::findTableEntries(const EntryList &entries, const std::shared_ptr<TSFile> &aFile,
                                              quint64 spot)
{
    // Stays empty when the file is neither a history version nor the file shown; the loop then
    // clears old marks and sets none.
    std::optional<TSLGitHistoryItem> item;
    if (const std::shared_ptr<TSGitResource> resource = gitResourceOfHistoryFile(aFile))
        item = resource->historyItem();
    else if (aFile && aFile == file() && m_fileHistory)
        item = m_fileHistory->workingCopyHistoryItem();
    EntryList collected;
    for (const EntryPointer &entry : entries) {
        const quint64 current = entry->selectionSpot();
        if (current == spot || (current == quint64(-1) && spot != 0)) {
            entry->setSelectionSpot(0);
            collected.append(entry);
        }
        if (item && entry->historyItem() == *item) {
            entry->setSelectionSpot(spot);
            if (spot == 1) {
                m_viewSelection.entryA = entry;
                // The row is unknown until updateRowsForEntries looks it up; -1 keeps the former
                // row from being taken for the new entry's.
                m_viewSelection.rowA = -1;
            } else {
                m_viewSelection.entryB = entry;
                m_viewSelection.rowB = -1;
            }
            collected.append(entry);
        }
    }
    return collected;
}

// Brings the marks in line with the controller. The key path narrows the work: selectionA searches
// for side A, selectionB for side B, and arrangedObjects for both.
void TSLGitHistoryViewController::fileArrayControllerDataDidChange(const QString &keyPath)
{
    if (!m_hasEntries || !m_fileArrayController)
        return;
    const std::shared_ptr<TSFile> shown = file();
    // The shown file has left the document, so the panel is emptied; that sets a new list, and the
    // marks need no further work.
    if (shown && !m_fileArrayController->arrangedObjects().contains(shown)) {
        setFile(nullptr);
        return;
    }
    EntryList changed;
    const auto collect = [&](const EntryList &entries) {
        for (const EntryPointer &entry : entries)
            if (!changed.contains(entry))
                changed.append(entry);
    };
    // Searches the complete list, not the filtered one, so that an entry hidden by the search has
    // the right mark when it comes back.
    if (keyPath != QLatin1String("selectionB"))
        collect(findTableEntries(m_fileHistoryEntries, m_fileArrayController->selectionA(), 1));
    if (keyPath != QLatin1String("selectionA"))
        collect(findTableEntries(m_fileHistoryEntries, m_fileArrayController->selectionB(), 2));
    reloadEntries(changed);
}

void TSLGitHistoryViewController::reloadEntries(const EntryList &entries)
{
    for (const EntryPointer &entry : entries)
        if (!m_pendingReloadEntries.contains(entry))
            m_pendingReloadEntries.append(entry);
    if (m_pendingReloadEntries.isEmpty() || m_reloadScheduled)
        return;
    // Changes of A and B arrive one side at a time (a swap is two); one later turn redraws their rows once.
    m_reloadScheduled = true;
    // Qt discards the queued call if the controller is deleted first.
    QMetaObject::invokeMethod(this, &TSLGitHistoryViewController::applyPendingReloads, Qt::QueuedConnection);
}

void TSLGitHistoryViewController::applyPendingReloads()
{
    // The flag and the list are reset before any row is touched, so that a reload asked for during
    // the loop schedules a turn of its own instead of being lost.
    m_reloadScheduled = false;
    const EntryList pending = std::exchange(m_pendingReloadEntries, {});
    if (!m_model)
        return;
    EntryList kept;
    for (const EntryPointer &entry : pending) {
        // Looked up now, not when the reload was asked for, because the table may have been
        // rebuilt in between and the row moved or gone.
        const int row = m_model->rowForEntry(entry);
        if (row < 0)
            continue;
        kept.append(entry);
        m_model->reloadRow(row);
        ++m_reloadedRowCount;
    }
    updateRowsForEntries(kept);
}

// Brings existing widgets up to date and stores the rows of A and B. A row that has not come into
// view has no widget to update, yet its number is stored all the same.
void TSLGitHistoryViewController::updateRowsForEntries(const EntryList &entries)
{
    for (const EntryPointer &entry : entries) {
        const int row = rowForEntry(entry);
        if (row < 0)
            continue;
        if (auto *rowView = qobject_cast<TSLGitHistoryEntryRowView *>(m_tableView->existingCellForRow(row)))
            rowView->configureForEntry(entry);
        if (auto *cell = m_tableView->existingCellForRow(row)
                ? m_tableView->existingCellForRow(row)->findChild<TSLGitHistoryCellView *>()
                : nullptr)
            cell->setShownIn(entry->selectionSpot());
        if (entry->selectionSpot() == 1)
            m_viewSelection.rowA = row;
        else if (entry->selectionSpot() == 2)
            m_viewSelection.rowB = row;
    }
}

int TSLGitHistoryViewController::selectedRow() const
{
    return m_tableView ? m_tableView->selectedRow() : -1;
}

void TSLGitHistoryViewController::selectRow(int row)
{
    if (m_tableView && row >= 0 && row < rowCount())
        m_tableView->selectRowAlone(row);
}

void TSLGitHistoryViewController::fileHistoryWillUpdateWorkingCopy(TSLGitFileHistory *)
{
    setStatus(LoadingStatusTitle, false, true);
}

void TSLGitHistoryViewController::fileHistoryDidUpdateWorkingCopy(TSLGitFileHistory *)
{
    setStatus(QString(), false, false);
}

void TSLGitHistoryViewController::fileHistoryWillUpdateItems(TSLGitFileHistory *)
{
    // Set before the status, which passes it on to the table as an incomplete list; rebuilds and
    // appends while items stream in also read it to keep the progress bar visible.
    m_historyInProgress = true;
    m_userDidScroll = false;
    setStatus(LoadingHistoryTitle, false, true);
}

void TSLGitHistoryViewController::fileHistoryFoundItems(TSLGitFileHistory *,
                                                        const std::optional<QList<TSLGitHistoryItem>> &items)
{
    // An absent list is treated as an empty one. False keeps interim lists from starting branch
    // searches.
    const EntryList entries = entriesForHistoryItems(items.value_or(QList<TSLGitHistoryItem>()), false);
    setStatus(QString(), false, true);
    setFileHistoryEntries(entries);
}

void TSLGitHistoryViewController::fileHistoryDidUpdateItems(TSLGitFileHistory *,
                                                            const std::optional<QList<TSLGitHistoryItem>> &items)
{
    const EntryList entries = entriesForHistoryItems(items.value_or(QList<TSLGitHistoryItem>()), true);
    // Has to change before the two calls below: setStatus tells the table that the list is
    // complete, and the reload would otherwise show the progress bar again.
    m_historyInProgress = false;
    setStatus(QString(), false, false);
    setFileHistoryEntries(entries);
    // Once the user has scrolled during loading, the list is left where it is.
    if (m_userDidScroll || !m_fileArrayController)
        return;
    const EntryList inA = findTableEntries(entries, m_fileArrayController->selectionA(), 1);
    const EntryList inB = findTableEntries(entries, m_fileArrayController->selectionB(), 2);
    updateRowsForEntries(inA + inB);
    const auto rowRect = [this](const EntryList &found) {
        const int row = found.isEmpty() ? -1 : rowForEntry(found.first());
        return row < 0 ? QRect() : m_tableView->visualRect(m_model->index(row, 0));
    };
    const QRect a = rowRect(inA);
    const QRect b = rowRect(inB);
    // With both sides listed the middle between them is the target: at 70 pixels a row without
    // headers, rows 10 and 20 span 700 to 1469, whose centre 1084 lies in row 15. With one side
    // listed its own row is taken, and with none nothing scrolls.
    const QRect target = !a.isEmpty() && !b.isEmpty() ? a.united(b) : (a.isEmpty() ? b : a);
    if (!target.isEmpty())
        scrollToRow(m_tableView->rowAt(target.center().y()));
}

void TSLGitHistoryViewController::userSettingsDidChange(const QVariantMap &userInfo)
{
    const std::shared_ptr<TSLGitRepository> gitRepository = repository();
    // The notification is shared by all repositories, so those for other URLs are ignored.
    if (!gitRepository
        || userInfo.value(TSLGitNotifications::RepositoryURLKey).toUrl() != gitRepository->repositoryURL())
        return;
    m_userSettings = gitRepository->userSettings();
    reloadTableViewAnimated(false);
}

// Switches between the table and the status page. Null text hides the page unless forceShow is
// set, while an empty string that is not null shows it blank. The picker's button gives way to the
// progress bar.
void TSLGitHistoryViewController::setStatus(const QString &status, bool forceShow, bool progress)
{
    view();
    m_tableView->setListComplete(!m_historyInProgress);
    const bool show = !status.isNull() || forceShow;
    m_statusTextField->setText(show ? status : QString());
    // The page is switched only on a change, so the frequent calls during loading do not touch the
    // stack.
    if (show != m_isShowingStatus) {
        m_isShowingStatus = show;
        m_contentStack->setCurrentIndex(show ? 1 : 0);
    }
    if (progress != m_progressShown) {
        m_progressShown = progress;
        m_loadingIndicator->setVisible(progress);
        if (QToolButton *button = m_referencePicker->button())
            button->setHidden(progress);
    }
}

QString TSLGitHistoryViewController::statusText() const
{
    return m_statusTextField ? m_statusTextField->text() : QString();
}
