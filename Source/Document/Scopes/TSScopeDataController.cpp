/*
 * Keeps the state a scope shows, as a descriptor of the chosen files, their difference and the
 * data loaded so far. Signals of the file list lead to a new descriptor and a request to the data
 * observer, or just to a new difference in the current one. The observer reports back through the
 * delegate methods, which put the data into a copy of the descriptor, make it current and refresh
 * the user interface. Reports that arrive before the first descriptor exists are dropped.
 */
#include "TSScopeDataController.h"

#include "TSDataType.h"
#include "TSDifference.h"
#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSScopeViewController.h"
#include "VLComparisonIndex.h"

// Takes ownership of the observer; null is replaced by a plain one, so the other methods use it
// without a check.
TSScopeDataController::TSScopeDataController(TSScopeViewController *scopeViewController,
                                             std::unique_ptr<TSScopeDataObserver> dataObserver)
    : m_scopeViewController(scopeViewController)
    , m_dataObserver(dataObserver ? std::move(dataObserver) : std::make_unique<TSScopeDataObserver>())
{
    m_dataObserver->setDelegate(this);
}

TSScopeDataController::~TSScopeDataController()
{
    removeObservations();
}

void TSScopeDataController::setFileArrayController(TSFileArrayController *fileArrayController)
{
    if (fileArrayController == m_fileArrayController)
        return;
    // The order matters: the old connections go first, and the member is set before observing
    // starts, because observing calls differenceDidChange at once and that reads the member. Null
    // just ends the observation and leaves the current descriptor as it is.
    stopObservingArrayController();
    m_fileArrayController = fileArrayController;
    observeArrayController(fileArrayController);
}

void TSScopeDataController::removeObservations()
{
    // The delegate is cleared first, so that stopping the observer cannot call back into this
    // object, which may be in its destructor.
    m_dataObserver->setDelegate(nullptr);
    m_dataObserver->removeObservations();
    stopObservingArrayController();
}

void TSScopeDataController::observeArrayController(TSFileArrayController *controller)
{
    if (!controller)
        return;
    m_arrayControllerConnections << connect(controller, &TSFileArrayController::selectionAChanged, this,
                                            [this, controller] { selectionADidChange(controller->selectionA()); })
                                 << connect(controller, &TSFileArrayController::selectionBChanged, this,
                                            [this, controller] { selectionBDidChange(controller->selectionB()); })
                                 << connect(controller, &TSFileArrayController::differenceChanged, this,
                                            [this, controller] { differenceDidChange(controller->difference()); });
    // The difference is also read once at once.
    differenceDidChange(controller->difference());
}

void TSScopeDataController::stopObservingArrayController()
{
    for (const auto &connection : std::as_const(m_arrayControllerConnections))
        disconnect(connection);
    m_arrayControllerConnections.clear();
}

std::unique_ptr<TSScopeStateDescriptor> TSScopeDataController::makeStateDescriptor() const
{
    return std::make_unique<TSScopeStateDescriptor>();
}

void TSScopeDataController::differenceDidChange(const std::shared_ptr<TSDifference> &difference)
{
    TSFileArrayController *files = m_fileArrayController;
    if (!files)
        return;
    // A pair whose difference is still to be made: its arrival calls this again.
    if (!difference && files->hasAAndBSelection())
        return;
    // An empty selection keeps the last descriptor, and with it what is shown.
    if (files->hasNoSelection())
        return;
    const std::shared_ptr<TSFile> a = files->selectionA();
    // The same file on both sides counts as a single file: with f as A and B, the descriptor gets
    // f and null.
    const std::shared_ptr<TSFile> b = files->selectionB() == a ? nullptr : files->selectionB();

    const TSScopeStateDescriptor *current = m_currentStateDescriptor.get();
    // A held null matches nothing, so the shortcut below needs a file on both sides. With a single
    // file, each call goes on to build a new descriptor.
    const auto isEqualFile = [](const std::shared_ptr<TSFile> &held, const std::shared_ptr<TSFile> &given) {
        return held && held->isEqual(given.get());
    };
    // The held difference is weak, so one that has expired reads as null and differs from a live
    // one. The same pair with the very same difference object fails this test and is loaded anew.
    if (current && isEqualFile(current->selectionA, a) && isEqualFile(current->selectionB, b)
        && current->difference.lock() != difference) {
        // Same pair, new difference object: the data already loaded stays.
        m_currentStateDescriptor->difference = difference;
        m_dataObserver->setDifference(difference);
        return;
    }
    auto descriptor = makeStateDescriptor();
    descriptor->selectionA = a;
    descriptor->selectionB = b;
    descriptor->difference = difference;
    // Made current before the observer is asked, so that a report sent during that call would land
    // in the new descriptor and not the old one.
    m_currentStateDescriptor = std::move(descriptor);
    m_dataObserver->setFileA(a, b, difference, m_dataObserver->fileDataType());
    updateUserInterfaceToReflectCurrentState();
}

void TSScopeDataController::dataObserverStatusDidUpdateForFile(TSScopeDataObserver &, TSScopeDataUpdateStatus status,
                                                               const std::shared_ptr<TSDataRep> &data,
                                                               const std::shared_ptr<TSFile> &,
                                                               const QString &comparisonIndex)
{
    // The observer sends nothing outside 0 to 5; should it ever, the report
    // is dropped rather than taking the application down.
    if (status < TSScopeDataUpdateStatusStarted || status > TSScopeDataUpdateStatusCanceled)
        qWarning("%s: unexpected status %lld", Q_FUNC_INFO, static_cast<long long>(status));
    // Only statuses from first usable data to complete carry data on; started and canceled leave
    // the state untouched.
    if (status < TSScopeDataUpdateStatusFirstUsableData || status > TSScopeDataUpdateStatusComplete
        || !m_currentStateDescriptor)
        return;
    // The copy keeps what the other side has loaded: a report for A leaves dataB alone. An index
    // other than the A key counts as B.
    auto copy = m_currentStateDescriptor->copy();
    (comparisonIndex == VLComparisonIndexAKey ? copy->dataA : copy->dataB) = data;
    // Difference data belongs to the earlier file data, so it is cleared until the next difference
    // report. If A, the difference and then B report, the difference data is empty again after B.
    copy->differenceData = nullptr;
    m_currentStateDescriptor = std::move(copy);
    updateUserInterfaceToReflectCurrentState();
}

void TSScopeDataController::dataObserverStatusDidUpdateForDifference(TSScopeDataObserver &,
                                                                     TSScopeDataUpdateStatus status,
                                                                     const std::shared_ptr<TSDataRep> &differenceData,
                                                                     const std::shared_ptr<TSDifference> &)
{
    if (status < TSScopeDataUpdateStatusFirstUsableData || status > TSScopeDataUpdateStatusComplete
        || !m_currentStateDescriptor)
        return;
    auto copy = m_currentStateDescriptor->copy();
    copy->differenceData = differenceData;
    m_currentStateDescriptor = std::move(copy);
    updateUserInterfaceToReflectCurrentState();
    if (!m_fileArrayController)
        return;
    // Set from the first usable difference data on, not only at completion, and again with each
    // later report.
    if (auto *document = dynamic_cast<TSDocument *>(m_fileArrayController->document()))
        document->setHasLoadedInitially(true);
}

QString TSScopeDataController::dataObserverUseDataType(TSScopeDataObserver &, const QString &, const QSet<QString> &)
{
    // The answer is the same for either side and whatever types are offered.
    return TSDataTypeTSFileSystemItemRep;
}
