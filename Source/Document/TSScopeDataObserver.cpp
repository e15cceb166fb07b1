/*
 * Follows two files and their difference through the processing of one data type and tells a
 * delegate what happens. setFileA() drops the old registrations, stores the new objects and
 * reports their present state; after that, statusDidChange() and progressDidChange() receive
 * changes and route them by role. A file's change can lead to another data type being agreed on,
 * and to the difference being requested once both files have data. Registrations are made under a
 * data type, so they have to be removed before m_fileDataType changes. Delegate calls may re-enter
 * the observer.
 */
#include "TSScopeDataObserver.h"

#include "TSAsyncData.h"
#include "TSDataRep.h"
#include "TSDifference.h"
#include "TSDifferenceOptions.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDocumentFileLoading.h"
#include "TSFile.h"
#include "TSPlainTextRep.h"
#include "VLComparisonIndex.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

TSScopeDataUpdateStatus TSScopeDataUpdateStatusForProcessingStatus(TSStatusType status)
{
    switch (status) {
    case TSStatus_Unknown:
        return TSScopeDataUpdateStatusNothing;
    case TSStatus_BasicStructureAvailable:
        return TSScopeDataUpdateStatusFirstUsableData;
    case TSStatus_StructureContentAvailable:
        return TSScopeDataUpdateStatusInterim;
    // Unavailable counts as Complete although it normally brings no data; the notify methods drop
    // a Complete for which no data is present.
    case TSStatus_Finished:
    case TSStatus_Unavailable:
        return TSScopeDataUpdateStatusComplete;
    case TSStatus_Failed:
        return TSScopeDataUpdateStatusFailed;
    case TSStatus_Canceled:
        return TSScopeDataUpdateStatusCanceled;
    default:
        // Ready, Waiting, Processing and values nobody defined.
        return TSScopeDataUpdateStatusStarted;
    }
}

// Only looks up what is already there and starts no work. A variant that holds no such pointer
// yields null.
static std::shared_ptr<TSDataRep> presentData(TSAsyncObject &object, const QString &dataType)
{
    return object.dataForDataTypeIfPresent(dataType).value<std::shared_ptr<TSDataRep>>();
}

// The comparison alone would also admit Canceled (8) and Failed (9), which lie above
// BasicStructureAvailable (4), so the data itself must be present as well.
static bool hasUsableData(TSFile &file, const QString &dataType)
{
    return file.statusForDataType(dataType) >= TSStatus_BasicStructureAvailable
        && presentData(file, dataType) != nullptr;
}

static bool isLoadingStatus(TSStatusType status)
{
    return status == TSStatus_BasicStructureAvailable || status == TSStatus_StructureContentAvailable;
}

// Null when the file has no document or its document is of another class, so callers test the
// result.
static TSDocument *documentOfFile(const TSFile &file)
{
    return qobject_cast<TSDocument *>(file.document());
}

TSScopeDataObserver::TSScopeDataObserver() = default;

// The registered callbacks capture this, so they must be unregistered before the object goes.
TSScopeDataObserver::~TSScopeDataObserver()
{
    removeObservations();
}

// Clears the bookkeeping of the file that leaves the slot but unregisters nothing, which is why
// setFileA() stops the observations first.
void TSScopeDataObserver::replaceObservedFile(std::shared_ptr<TSFile> &slot, const std::shared_ptr<TSFile> &file)
{
    if (file == slot)
        return;
    if (slot) {
        // The keys are bare addresses. An entry left behind could match a later object at the same
        // address, and that object would then be taken as already observed.
        m_statusObservations.remove(slot.get());
        m_progressObservations.remove(slot.get());
        m_lastStatus.remove(slot.get());
    }
    slot = file;
}

void TSScopeDataObserver::setDifference(const std::shared_ptr<TSDifference> &difference)
{
    const auto previous = m_difference.lock();
    if (difference == previous)
        return;
    // Needs m_fileDataType to be still the type the previous difference was registered under.
    if (previous)
        stopObservingDifference(previous.get());
    m_difference = difference;
}

void TSScopeDataObserver::setFileA(const std::shared_ptr<TSFile> &fileA, const std::shared_ptr<TSFile> &fileB,
                                   const std::shared_ptr<TSDifference> &difference, const QString &fileDataType)
{
    // Must come first: it finds the registrations through the old files, the old difference and
    // the old data type, all of which are replaced below.
    stopObservingCurrentFilesAndDifferenceForDataType(m_fileDataType);
    replaceObservedFile(m_fileA, fileA);
    // With one file on both sides B stays null, so bIsReady is false below and no difference is
    // requested.
    replaceObservedFile(m_fileB, fileB == fileA ? nullptr : fileB);
    setDifference(difference);
    setFileDataType(fileDataType);

    // Held here: a report may make the delegate point the observer elsewhere.
    const auto a = m_fileA;
    const auto b = m_fileB;
    const bool aIsReady = configureObservationsAndNotifyDelegateForInitialStatusOfFile(a, m_fileDataType);
    const bool bIsReady = configureObservationsAndNotifyDelegateForInitialStatusOfFile(b, m_fileDataType);
    // If only one side has data, the difference waits: fileStatusDidChange() requests it when the
    // other side catches up.
    if (aIsReady && bIsReady)
        configureObservationsAndNotifyDelegateForInitialStatusOfDifference(m_difference.lock());
}

void TSScopeDataObserver::updateFileDataType(const QString &fileDataType)
{
    setFileA(m_fileA, m_fileB, m_difference.lock(), fileDataType);
}

void TSScopeDataObserver::removeObservations()
{
    stopObservingCurrentFilesAndDifferenceForDataType(m_fileDataType);
}

// Returns true only when the file's data is already present, which tells the caller that this side
// is ready for the difference. A null, deleted, failed or canceled file gives false, as does one
// whose data has just been requested.
bool TSScopeDataObserver::configureObservationsAndNotifyDelegateForInitialStatusOfFile(
    const std::shared_ptr<TSFile> &file, const QString &dataType)
{
    if (!file)
        return false;
    if (file->isDeleted()) {
        notifyDelegateOfDeletionOfFile(file);
        return false;
    }
    startObservingDeletionOfFile(file);
    // Registering makes a first report at once, so fileStatusDidChange() has already run for this
    // file when the switch below is reached.
    startObservingStatusForObject(file, dataType);
    startObservingProgressForObject(file, dataType);

    // fileStatusDidChange() passes failure and cancellation to the document and not to the
    // delegate, so a file that is already in one of these states is reported to the delegate here.
    switch (file->statusForDataType(dataType)) {
    case TSStatus_Canceled:
        notifyDelegateOfStatusUpdateForFile(TSScopeDataUpdateStatusCanceled, file);
        return false;
    case TSStatus_Failed:
        notifyDelegateOfStatusUpdateForFile(TSScopeDataUpdateStatusFailed, file);
        return false;
    default:
        break;
    }
    // Presence of the data decides here, whatever the status says.
    if (presentData(*file, dataType)) {
        notifyDelegateOfStatusUpdateForFile(TSScopeDataUpdateStatusComplete, file);
        return true;
    }
    file->requestDataForDataType(dataType);
    return false;
}

// Takes one of three ways: an earlier failure or cancellation is reported and not retried, present
// data is reported as Complete, and otherwise the work is requested. The first two register no
// observation.
void TSScopeDataObserver::configureObservationsAndNotifyDelegateForInitialStatusOfDifference(
    const std::shared_ptr<TSDifference> &difference)
{
    if (!difference)
        return;
    switch (difference->statusForDataType(m_fileDataType)) {
    case TSStatus_Canceled:
        notifyDelegateOfStatusUpdateForDifference(TSScopeDataUpdateStatusCanceled, difference);
        return;
    case TSStatus_Failed:
        notifyDelegateOfStatusUpdateForDifference(TSScopeDataUpdateStatusFailed, difference);
        return;
    default:
        break;
    }
    if (presentData(*difference, m_fileDataType)) {
        notifyDelegateOfStatusUpdateForDifference(TSScopeDataUpdateStatusComplete, difference);
        return;
    }
    // Registered before the request, so that changes made by the request itself are seen. If a
    // file's report has already started this observation, the call does nothing.
    startObservingStatusForObject(difference, m_fileDataType);
    startObservingProgressForObject(difference, m_fileDataType);
    difference->requestDataForDataType(m_fileDataType);
}

// The data type must be the one used when registering, because the observers are removed by
// object, type and key path. Objects that aren't observed are skipped by the stop methods, so
// calling this repeatedly does no harm.
void TSScopeDataObserver::stopObservingCurrentFilesAndDifferenceForDataType(const QString &dataType)
{
    for (const auto &file : {m_fileA, m_fileB}) {
        if (!file)
            continue;
        stopObservingDeletionOfFile(file.get());
        stopObservingStatusForObject(file.get(), dataType);
        stopObservingProgressForObject(file.get(), dataType);
    }
    // The difference is held weakly, but while it is observed the observation tables own a
    // reference, so the lock succeeds for as long as there is something to stop.
    if (const auto difference = m_difference.lock()) {
        stopObservingProgressForObject(difference.get(), dataType);
        stopObservingStatusForObject(difference.get(), dataType);
    }
}

void TSScopeDataObserver::stopObservingDifference(const TSDifference *difference)
{
    stopObservingProgressForObject(difference, m_fileDataType);
    stopObservingStatusForObject(difference, m_fileDataType);
}

// No callback is registered; the set only records which files fileDeletedDidChange() may report.
void TSScopeDataObserver::startObservingDeletionOfFile(const std::shared_ptr<TSFile> &file)
{
    m_deletionSet.insert(file.get());
}

void TSScopeDataObserver::stopObservingDeletionOfFile(const TSFile *file)
{
    m_deletionSet.remove(file);
}

void TSScopeDataObserver::fileDeletedDidChange(const std::shared_ptr<TSFile> &file)
{
    if (file && m_deletionSet.contains(file.get()) && file->isDeleted())
        notifyDelegateOfDeletionOfFile(file);
}

// Compares with isEqual() and not by address, and tries A first, so an object equal to both files
// counts as A. No value means the object is not part of the current pair and must not be observed.
std::optional<TSScopeDataObserver::Role> TSScopeDataObserver::roleForObject(const TSAsyncObject *object) const
{
    if (!object)
        return std::nullopt;
    if (m_fileA && m_fileA->isEqual(object))
        return Role::FileA;
    if (m_fileB && m_fileB->isEqual(object))
        return Role::FileB;
    if (const auto difference = m_difference.lock(); difference && difference->isEqual(object))
        return Role::Difference;
    return std::nullopt;
}

// The callbacks carry a role and look the object up here, so they keep no object alive themselves.
// A report for an empty slot or a vanished difference finds null and is ignored.
std::shared_ptr<TSAsyncObject> TSScopeDataObserver::objectForRole(Role role) const
{
    switch (role) {
    case Role::FileA:
        return m_fileA;
    case Role::FileB:
        return m_fileB;
    case Role::Difference:
        return m_difference.lock();
    }
    return nullptr;
}

void TSScopeDataObserver::startObservingStatusForObject(const std::shared_ptr<TSAsyncObject> &object,
                                                        const QString &dataType)
{
    if (!object || dataType.isEmpty() || m_statusObservations.contains(object.get()))
        return;
    const auto role = roleForObject(object.get());
    if (!role)
        return;
    // Entered before registering, because the registration reports at once and that report can
    // lead back here for the same object; the entry then prevents a second registration.
    m_statusObservations.insert(object.get(), object);
    // Without a last status, the next report counts as the initial one.
    m_lastStatus.remove(object.get());
    const Role observedRole = *role;
    object->registerDataObserver(this, dataType, TSAsyncData::StatusKeyPath,
                                 [this, observedRole](TSAsyncData &entry) { statusDidChange(observedRole, entry); });
}

void TSScopeDataObserver::stopObservingStatusForObject(const TSAsyncObject *object, const QString &dataType)
{
    // take() hands over the table's reference, so the object outlives the removal of its observer
    // even if the table was its last owner.
    const auto held = m_statusObservations.take(object);
    if (!held)
        return;
    m_lastStatus.remove(object);
    held->removeDataObserver(this, dataType, TSAsyncData::StatusKeyPath);
}

void TSScopeDataObserver::startObservingProgressForObject(const std::shared_ptr<TSAsyncObject> &object,
                                                          const QString &dataType)
{
    if (!object || dataType.isEmpty() || m_progressObservations.contains(object.get()))
        return;
    const auto role = roleForObject(object.get());
    if (!role)
        return;
    // Entered first for the same reason as in startObservingStatusForObject().
    m_progressObservations.insert(object.get(), object);
    const Role observedRole = *role;
    object->registerDataObserver(this, dataType, TSAsyncData::ProgressKeyPath,
                                 [this, observedRole](TSAsyncData &entry) { progressDidChange(observedRole, entry); });
}

void TSScopeDataObserver::stopObservingProgressForObject(const TSAsyncObject *object, const QString &dataType)
{
    if (const auto held = m_progressObservations.take(object))
        held->removeDataObserver(this, dataType, TSAsyncData::ProgressKeyPath);
}

// Works out the previous status, records the new one and hands both on by role. An object without
// a recorded status is making its first report, and its old status is taken as Unknown.
void TSScopeDataObserver::statusDidChange(Role role, const TSAsyncData &entry)
{
    const auto object = objectForRole(role);
    if (!object)
        return;
    const TSStatusType status = entry.status();
    const auto last = m_lastStatus.constFind(object.get());
    const bool initial = last == m_lastStatus.constEnd();
    const TSStatusType oldStatus = initial ? TSStatus_Unknown : *last;
    // Stored before the report is handled, since handling may re-enter. The old value was copied
    // above because inserting can invalidate the iterator.
    m_lastStatus.insert(object.get(), status);

    if (role == Role::Difference)
        differenceStatusDidChange(std::static_pointer_cast<TSDifference>(object), status, initial);
    else
        fileStatusDidChange(std::static_pointer_cast<TSFile>(object), entry, oldStatus);
}

// Handles one file report in a fixed order: the document's accounting, the choice of data type,
// the delegate's update and last the difference. The steps that return early leave the rest to a
// restart or have nothing to show.
void TSScopeDataObserver::fileStatusDidChange(const std::shared_ptr<TSFile> &file, const TSAsyncData &entry,
                                              TSStatusType oldStatus)
{
    const TSStatusType status = entry.status();
    const TSScopeDataUpdateStatus update = TSScopeDataUpdateStatusForProcessingStatus(status);
    TSDocument *document = documentOfFile(*file);
    switch (status) {
    case TSStatus_Unknown:
        // Nobody has asked for this type yet; the request will bring further reports.
        file->requestDataForDataType(m_fileDataType);
        return;
    case TSStatus_Failed:
        // The document accounts for it (and removes the file); the scope hears nothing.
        if (document)
            document->fileLoading().fileDidFinishLoading(file, true, entry.error());
        return;
    case TSStatus_Canceled:
        if (document)
            document->fileLoading().fileDidFinishLoading(file, false, PLError());
        return;
    case TSStatus_Finished:
    case TSStatus_Unavailable:
        if (document)
            document->fileLoading().fileDidFinishLoading(file, false, PLError());
        break;
    default:
        break;
    }
    if (status == TSStatus_Unavailable) {
        if (m_delegate)
            m_delegate->dataObserverUnavailableDataType(*this, m_fileDataType);
        // A true result means everything was restarted under another type and reported there, so
        // this report is out of date.
        if (renegotiateDataTypes())
            return;
    }

    // Only a move away from usable data counts as a change: 4 to 5 does, while 0 to 4 is the first
    // data and 5 to 5 is no move. An initial report never counts, because its old status is
    // Unknown.
    const bool hadUsableData = oldStatus >= TSStatus_BasicStructureAvailable && oldStatus <= TSStatus_Finished;
    const bool dataDidChange = hadUsableData && oldStatus != status;
    const bool mayBegin = shouldBeginGenerationOfDifferenceData(dataDidChange);
    // The types are settled before the difference is requested, so no work is started for a type
    // that is about to be dropped. After a restart the new run looks after the difference itself.
    if (mayBegin && renegotiateDataTypes())
        return;
    if (shouldNotifyDelegateOfStatusUpdateForFile(update, file.get()))
        notifyDelegateOfStatusUpdateForFile(update, file);
    // Comes after the file's own update, so the delegate hears of the file data before the
    // difference made from it.
    if (mayBegin)
        beginGenerationOfDifferenceData(m_difference.lock(), dataDidChange);
}

// Reuses the difference's present data if the files have not moved on since. Otherwise it is
// discarded and requested anew, as when a file goes from 4 to 5 after a first difference was made.
void TSScopeDataObserver::beginGenerationOfDifferenceData(const std::shared_ptr<TSDifference> &difference,
                                                          bool dataDidChange)
{
    if (!difference)
        return;
    if (presentData(*difference, m_fileDataType)) {
        if (!dataDidChange) {
            notifyDelegateOfStatusUpdateForDifference(TSScopeDataUpdateStatusComplete, difference);
            return;
        }
        // Made from older file data: made again.
        stopObservingDifference(difference.get());
        // The observation was stopped first, so that the start below registers afresh and its
        // first report counts as initial; with the old entry in place the start would do nothing.
        difference->cleanUp();
    }
    postWhitespaceHintIfNeeded(difference);
    startObservingStatusForObject(difference, m_fileDataType);
    startObservingProgressForObject(difference, m_fileDataType);
    difference->requestDataForDataType(m_fileDataType);
}

// Posts the hint only when whitespace still counts, both sides are large plain texts and their
// guessed line endings differ. The casts give null for absent data or another kind of data, which
// ends the check.
void TSScopeDataObserver::postWhitespaceHintIfNeeded(const std::shared_ptr<TSDifference> &difference)
{
    if (difference->differenceOptions().value(TSDifferenceOptionKeyIgnoreWhitespace).toBool() || !m_fileA || !m_fileB)
        return;
    const auto a = std::dynamic_pointer_cast<TSPlainTextRep>(presentData(*m_fileA, m_fileDataType));
    const auto b = std::dynamic_pointer_cast<TSPlainTextRep>(presentData(*m_fileB, m_fileDataType));
    if (!a || !b || !a->isLargeFile() || !b->isLargeFile() || a->guessedLineEnding() == b->guessedLineEnding())
        return;
    // Queued, so it runs from the event loop and not in the middle of this status handling. The
    // lambda's copy of the pointer keeps the difference alive until then.
    QMetaObject::invokeMethod(
        &TSDocumentController::sharedDocumentController(),
        [difference] {
            TSDocumentController::sharedDocumentController().postDocumentMightConsiderIgnoringWhitespaceForDifference(
                difference);
        },
        Qt::QueuedConnection);
}

// Asks the difference's own files, not the slots of this observer. Status 4 or 5 on either side
// means more data is coming.
bool TSScopeDataObserver::differenceFilesAreStillLoading(const TSDifference &difference) const
{
    return isLoadingStatus(difference.fileA()->statusForDataType(m_fileDataType))
        || isLoadingStatus(difference.fileB()->statusForDataType(m_fileDataType));
}

// Reports the update first and then decides whether to go on watching. A fresh difference starts
// with Unknown, which is not reported, and keeps its observation; once it is Finished and both
// files are too, the observation ends.
void TSScopeDataObserver::differenceStatusDidChange(const std::shared_ptr<TSDifference> &difference,
                                                    TSStatusType status, bool initial)
{
    const TSScopeDataUpdateStatus update = TSScopeDataUpdateStatusForProcessingStatus(status);
    if (update != TSScopeDataUpdateStatusNothing)
        notifyDelegateOfStatusUpdateForDifference(update, difference);
    // The report that the registration itself makes comes just before the
    // data is requested: the status it shows (none yet, or the end of an
    // earlier run) is not the end of the work about to start.
    if (initial)
        return;
    const bool isFinalOrNone = status == TSStatus_Unknown || status == TSStatus_Finished
        || status == TSStatus_Unavailable || status == TSStatus_Canceled || status == TSStatus_Failed;
    // While a file is still at 4 or 5 the difference will be generated again, so its observation
    // stays. If it was stopped and a file changes later, beginGenerationOfDifferenceData() starts
    // it again.
    if (isFinalOrNone && !differenceFilesAreStillLoading(*difference))
        stopObservingDifference(difference.get());
}

void TSScopeDataObserver::progressDidChange(Role role, const TSAsyncData &entry)
{
    const auto object = objectForRole(role);
    if (!object || !m_delegate)
        return;
    const double value = entry.progress();
    // NaN is tested first because clamp would pass it through; it counts as done. Other values are
    // limited, so 1.2 becomes 1.0 and -0.5 becomes 0.0.
    const double progress = std::isnan(value) ? 1.0 : std::clamp(value, 0.0, 1.0);
    if (role == Role::Difference) {
        m_delegate->dataObserverProgressDidChangeForDifference(*this, progress,
                                                               std::static_pointer_cast<TSDifference>(object));
        return;
    }
    const auto file = std::static_pointer_cast<TSFile>(object);
    // A deleted file is announced through its deletion, so late progress is dropped.
    if (file->isDeleted())
        return;
    const QString index = comparisonIndexForFile(file.get());
    if (!index.isNull())
        m_delegate->dataObserverProgressDidChangeForFile(*this, progress, file, index);
}

bool TSScopeDataObserver::renegotiateDataTypes()
{
    // Only types offered by both sides remain: {x, y} and {y, z} leave {y}. A missing file offers
    // nothing, so the result is then empty.
    QSet<QString> offered = m_fileA ? m_fileA->dataTypes() : QSet<QString>();
    offered.intersect(m_fileB ? m_fileB->dataTypes() : QSet<QString>());
    // The delegate is asked once for each change of the set. This also ends the recursion when the
    // restart below brings file reports that lead back here with the same set. Before the first
    // call there is no stored set, so even an empty one counts as new.
    if (m_availableDataTypes == offered)
        return false;
    m_availableDataTypes = offered;
    if (!m_delegate)
        return false;
    const QString chosen = m_delegate->dataObserverUseDataType(*this, m_fileDataType, offered);
    if (chosen == m_fileDataType)
        return false;

    // Must precede the assignment, as the registrations are found under the old type.
    stopObservingCurrentFilesAndDifferenceForDataType(m_fileDataType);
    m_fileDataType = chosen;
    // Local copies, because a report to the delegate may replace the members during the restart.
    const auto a = m_fileA;
    const auto b = m_fileB;
    const bool aIsReady = configureObservationsAndNotifyDelegateForInitialStatusOfFile(a, m_fileDataType);
    const bool bIsReady = configureObservationsAndNotifyDelegateForInitialStatusOfFile(b, m_fileDataType);
    if (aIsReady && bIsReady)
        configureObservationsAndNotifyDelegateForInitialStatusOfDifference(m_difference.lock());
    return true;
}

// Needs a living difference and two files that are present, not deleted and have usable data.
// Partial data is enough, so the difference may be requested while the files are still loading.
bool TSScopeDataObserver::shouldBeginGenerationOfDifferenceData(bool)
{
    if (!m_difference.lock() || !m_fileA || !m_fileB)
        return false;
    if (m_fileA->isDeleted() || m_fileB->isDeleted())
        return false;
    return hasUsableData(*m_fileA, m_fileDataType) && hasUsableData(*m_fileB, m_fileDataType);
}

bool TSScopeDataObserver::shouldNotifyDelegateOfStatusUpdateForFile(TSScopeDataUpdateStatus status,
                                                                    const TSFile *file) const
{
    return file && !file->isDeleted() && status != TSScopeDataUpdateStatusNothing;
}

// Relies on the numeric order of the update values: 1 to 3 carry data, while -1, 0, 4 and 5 do
// not.
static bool carriesData(TSScopeDataUpdateStatus status)
{
    return status >= TSScopeDataUpdateStatusFirstUsableData && status <= TSScopeDataUpdateStatusComplete;
}

void TSScopeDataObserver::notifyDelegateOfStatusUpdateForFile(TSScopeDataUpdateStatus status,
                                                              const std::shared_ptr<TSFile> &file)
{
    const QString index = comparisonIndexForFile(file.get());
    if (!m_delegate || index.isNull())
        return;
    std::shared_ptr<TSDataRep> data;
    if (carriesData(status)) {
        data = presentData(*file, m_fileDataType);
        // The delegate is promised data with these values, so an update without it is dropped, as
        // for an Unavailable type. Started, Failed and Canceled go out with null data.
        if (!data)
            return;
    }
    m_delegate->dataObserverStatusDidUpdateForFile(*this, status, data, file, index);
}

// Follows the same data rule as the file version but has no comparison index, since there is only
// one difference.
void TSScopeDataObserver::notifyDelegateOfStatusUpdateForDifference(TSScopeDataUpdateStatus status,
                                                                    const std::shared_ptr<TSDifference> &difference)
{
    if (!m_delegate || !difference)
        return;
    std::shared_ptr<TSDataRep> data;
    if (carriesData(status)) {
        data = presentData(*difference, m_fileDataType);
        if (!data)
            return;
    }
    m_delegate->dataObserverStatusDidUpdateForDifference(*this, status, data, difference);
}

void TSScopeDataObserver::notifyDelegateOfDeletionOfFile(const std::shared_ptr<TSFile> &file)
{
    const QString index = comparisonIndexForFile(file.get());
    if (m_delegate && !index.isNull())
        m_delegate->dataObserverFileWasDeleted(*this, file, index);
}

// A file that doesn't equal A is taken as B without a check against m_fileB, so callers should
// pass only files of the current pair.
QString TSScopeDataObserver::comparisonIndexForFile(const TSFile *file) const
{
    if (!file)
        return QString();
    return m_fileA && m_fileA->isEqual(file) ? VLComparisonIndexAKey : VLComparisonIndexBKey;
}
