/*
 * Runs an export in two stages. main() watches both files and their difference on the main thread;
 * once the difference has data, _exportDifferenceData() wraps it in a second request for the
 * exporter plugin and queues that on the pipeline with this operation as its handler. The
 * exporter's progress, result, error and status come back through the processRequestDid methods
 * and are copied to the export's own request on the main thread. m_exporting lets the exporter
 * start only once, and m_ended lets the operation end only once.
 */
#include "TSExportOperation.h"

#include "TSAsyncData.h"
#include "TSDifference.h"
#include "TSExportFormatHelpers.h"
#include "TSExportOperationRequest.h"
#include "TSExporterPluginDescriptor.h"
#include "TSFile.h"
#include "TSMainThreadHop.h"
#include "TSPluginClassRegistry.h"
#include "TSPluginController.h"
#include "TSPluginProcessingRequest.h"
#include "TSPluginProcessingRequestOptions.h"
#include "TSProcessingPipeline.h"
#include "TSProcessingTask.h"
#include "TSResource.h"
#include "VLMainThread.h"

#include <QPointer>

namespace {

const QString kSideIndex[2] = {QStringLiteral("A"), QStringLiteral("B")};

} // namespace

// The base is initialised before m_request, so the pointer is still set when it is passed on and
// is moved from only afterwards.
TSExportOperation::TSExportOperation(std::shared_ptr<TSExportOperationRequest> request, TSProcessingPipeline *pipeline)
    : TSActionProcessingOperation(request, pipeline)
    , m_request(std::move(request))
{
}

TSExportOperation::~TSExportOperation() = default;

// Side A showing the local file notes.txt gives "A/notes.txt"; a remote URL, or one without a file
// name, gives just "A".
QString TSExportOperation::headerForDisplayURL(const QUrl &displayURL, const QString &index)
{
    if (displayURL.isLocalFile() && !displayURL.fileName().isEmpty())
        return QStringLiteral("%1/%2").arg(index, displayURL.fileName());
    return index;
}

// Returns without waiting. Blocks capture a bare this, so the QPointer drops a block whose
// operation was deleted before its turn came. Anything else a block needs must be captured by
// value.
void TSExportOperation::onMainThread(std::function<void()> block)
{
    QPointer<TSExportOperation> self(this);
    VL_dispatchAsyncOnMainThread([self, block = std::move(block)] {
        if (self)
            block();
    });
}

// Before main() has started, reporting is left to its own check. After that the operation may only
// be waiting for data, with no further check sure to come, so the cancellation is reported here.
void TSExportOperation::cancel()
{
    TSActionProcessingOperation::cancel();
    if (m_started)
        checkCanceled();
}

void TSExportOperation::main()
{
    if (checkCanceled())
        return;
    m_started = true;
    // Kept for the whole run, because observers are registered and later removed under this same
    // data type.
    m_dataType = m_request->dataType();
    m_exportedUTType = m_request->destinationUTI();
    // Files and differences keep their data on the main thread: watch them there.
    mainThreadHop()->performAndWait([this] {
        m_request->setProgress(0);
        m_request->setStatus(TSStatus_Processing);
        const std::shared_ptr<TSDifference> difference = m_request->difference();
        // Without a difference there is nothing to export: the request fails with no error set.
        if (!difference) {
            m_request->setProgress(100.0);
            m_request->setStatus(TSStatus_Failed);
            taskFinishedWithUserInfo({});
            return;
        }
        // The files come before the difference, because the difference's data starts the export
        // and exporterOptions() then reads the files and texts kept here.
        observe(difference->fileA(), 0);
        observe(difference->fileB(), 1);
        m_difference = difference;
        observeDifference();
    });
}

// A missing file leaves its side null; the export goes on and that side's header is the bare
// letter.
void TSExportOperation::observe(const std::shared_ptr<TSFile> &file, int side)
{
    m_files[side] = file;
    if (!file)
        return;
    file->registerDataObserver(
        this, m_dataType, TSAsyncData::DataKeyPath,
        [this, side](TSAsyncData &) {
            // Asked again at each notification, so the side holds the latest text when the export
            // starts.
            if (m_files[side])
                m_plainTextReps[side] = m_files[side]->requestDataForDataType(m_dataType);
        },
        TSAsyncObject::New | TSAsyncObject::Initial, false);
}

void TSExportOperation::observeDifference()
{
    m_difference->registerDataObserver(
        this, m_dataType, TSAsyncData::DataKeyPath,
        [this](TSAsyncData &) {
            const QVariant data = m_difference ? m_difference->requestDataForDataType(m_dataType) : QVariant();
            // Invalid data starts nothing; the observer stays registered for a later notification.
            if (data.isValid())
                _exportDifferenceData(data);
        },
        TSAsyncObject::New | TSAsyncObject::Initial, false);
}

// Must name the same observer, data type and key path as the registrations. The callbacks hold a
// bare this, so they must be gone before the operation is.
void TSExportOperation::stopObserving()
{
    for (const auto &file : m_files) {
        if (file)
            file->removeDataObserver(this, m_dataType, TSAsyncData::DataKeyPath);
    }
    if (m_difference)
        m_difference->removeDataObserver(this, m_dataType, TSAsyncData::DataKeyPath);
}

// Answers at once but reports later, on the main thread. Several callers may find the same
// cancellation and each queue a report; m_ended makes only the first one end the operation.
bool TSExportOperation::checkCanceled()
{
    if (!isCancelled())
        return false;
    onMainThread([this] {
        m_request->setError(PLError(PLError::CocoaDomain, UserCanceledErrorCode));
        m_request->setProgress(100.0);
        m_request->setStatus(TSStatus_Failed);
        taskFinishedWithUserInfo({});
    });
    return true;
}

static TSExportOperation::SuggestedLabelProvider &suggestedLabelProvider()
{
    // Built on first use, so a provider can be set at any point of startup. One provider serves
    // every export.
    static TSExportOperation::SuggestedLabelProvider provider;
    return provider;
}

void TSExportOperation::setSuggestedLabelProvider(SuggestedLabelProvider provider)
{
    suggestedLabelProvider() = std::move(provider);
}

// The provider gets a name only when both sides display the same one: main.c against main.c passes
// "main.c", main.c against old.c passes an empty name. No provider, no first file or no document
// gives an empty label, as does a provider that answers nothing.
QString TSExportOperation::suggestedLabelForFiles(const std::shared_ptr<TSFile> &fileA,
                                                  const std::shared_ptr<TSFile> &fileB)
{
    const SuggestedLabelProvider &provider = suggestedLabelProvider();
    if (!provider || !fileA || !fileA->document())
        return QString();
    const auto resourceA = fileA->resource();
    const auto resourceB = fileB ? fileB->resource() : nullptr;
    const QString name = resourceA && resourceB && resourceA->displayName() == resourceB->displayName()
        ? resourceA->displayName()
        : QString();
    return provider(fileA->document(), name).value_or(QString());
}

QVariantMap TSExportOperation::exporterOptions() const
{
    QList<std::shared_ptr<TSFileDisplayInfo>> files;
    QString headers[2];
    for (int side = 0; side < 2; ++side) {
        // Null files are appended too, so that index 0 stays side A and index 1 side B.
        files.append(m_files[side]);
        headers[side]
            = m_files[side] ? headerForDisplayURL(m_files[side]->displayURL(), kSideIndex[side]) : kSideIndex[side];
    }
    QVariantList displayComponents;
    for (const QVariantMap &components : TSExportFormatHelpers::displayComponentsForFiles(files))
        displayComponents.append(components);
    return {
        {TSPluginProcessingRequestOptionsKeyDestinationUTType, QVariant::fromValue(m_exportedUTType)},
        {TSPluginProcessingRequestOptionsKeyExportSettings, m_request->exportSettings()},
        {TSPluginProcessingRequestOptionsKeyPlainTextRepA, m_plainTextReps[0]},
        {TSPluginProcessingRequestOptionsKeyPlainTextRepB, m_plainTextReps[1]},
        {TSPluginProcessingRequestOptionsKeyUniHeaderA, headers[0]},
        {TSPluginProcessingRequestOptionsKeyUniHeaderB, headers[1]},
        {TSPluginProcessingRequestOptionsKeySuggestedLabel, suggestedLabelForFiles(m_files[0], m_files[1])},
        {TSPluginProcessingRequestOptionsKeyDisplayComponents, displayComponents},
    };
}

void TSExportOperation::_exportDifferenceData(const QVariant &data)
{
    // A finished export does not run again when the difference's data changes later.
    if (m_exporting || m_ended || checkCanceled())
        return;
    // Set before the exporter is looked up, so that another data notification cannot start a
    // second export.
    m_exporting = true;
    // Waiting for the difference's data counts as the first half of the progress, the exporter as
    // the second.
    onMainThread([this] { m_request->setProgress(50.0); });
    const TSPluginController &plugins = TSPluginController::sharedController();
    const auto descriptor = plugins.exportPluginDescriptorForInputDataType(m_dataType, m_exportedUTType.identifier());
    const TSProcessingTaskFactory exporterClass = plugins.principalClassForPluginWithDescriptor(descriptor.get());
    // No plugin turns this data type into the destination type: the export fails without an error.
    if (!exporterClass) {
        onMainThread([this] {
            m_request->setProgress(100.0);
            m_request->setStatus(TSStatus_Failed);
            taskFinishedWithUserInfo({});
        });
        return;
    }
    const auto exporterRequest = TSPluginProcessingRequest::processRequestWithInputObjects({data}, m_dataType, nullptr,
                                                                                           exporterClass(), QVariant());
    if (!exporterRequest)
        return;
    exporterRequest->setOptions(exporterOptions());
    // The exporter's request holds the operation as its handler until it ends.
    exporterRequest->addHandler(std::shared_ptr<TSProcessingRequestHandler>(shared_from_this(), this));
    // Queued last, so the options and the handler are in place before the exporter can run.
    processingPipeline()->addProcessingRequest(exporterRequest);
}

void TSExportOperation::processRequestDidChangeStatus(TSProcessingRequest &request)
{
    // Status and error are read now, not in the queued blocks, which run later and must not rely
    // on the reference to the request. Statuses other than Finished and Failed change nothing
    // here.
    const TSStatusType status = request.status();
    const PLError error = request.error();
    if (status == TSStatus_Finished) {
        onMainThread([this] {
            m_request->setProgress(100.0);
            m_request->setStatus(TSStatus_Finished);
            taskFinishedWithUserInfo({});
        });
    } else if (status == TSStatus_Failed) {
        onMainThread([this, error] {
            if (!error.isNull())
                m_request->setError(error);
            m_request->setProgress(100.0);
            m_request->setStatus(TSStatus_Failed);
            // Listeners find the error under ErrorKey only when the exporter gave one; otherwise
            // the info is empty, just as after a success.
            taskFinishedWithUserInfo(error.isNull() ? QVariantMap()
                                                    : QVariantMap{{ErrorKey, QVariant::fromValue(error)}});
        });
    }
}

void TSExportOperation::processRequestDidUpdateProgress(TSProcessingRequest &request)
{
    const double progress = request.progress();
    // Maps the exporter's 0 to 100 onto 50 to 100: its 40 is shown as 70.
    onMainThread([this, progress] { m_request->setProgress(progress * 0.5 + 50.0); });
}

void TSExportOperation::processRequestDidReceiveResult(TSProcessingRequest &request)
{
    const QVariant result = request.result();
    // Only passes the result on; the operation ends when the Finished status arrives.
    onMainThread([this, result] { m_request->setResult(result); });
}

void TSExportOperation::processRequestDidReceiveError(TSProcessingRequest &request)
{
    const PLError error = request.error();
    onMainThread([this, error] { m_request->setError(error); });
}

// A cancellation and the exporter's own ending can both be queued; the first to arrive wins and
// later ones are ignored. The flag is set before anything else, so a call made while the operation
// is ending returns at once, and the observers are removed before completion is announced.
void TSExportOperation::taskFinishedWithUserInfo(const QVariantMap &userInfo)
{
    if (m_ended)
        return;
    m_ended = true;
    stopObserving();
    finish();
    TSActionProcessingOperation::taskFinishedWithUserInfo(userInfo);
}
