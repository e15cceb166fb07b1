/*
 * Carries out an export of a difference, either through a save panel or straight to a caller's
 * completion handler. In the panel flow the accessory's type choice feeds the panel's filters and
 * file name, the accepted name's extension then decides the output type, and the resulting bytes
 * go to that file. Both flows call window() first so that the progress panel is there when the
 * first report comes in. A small handler passes the request's status and progress to the
 * controller, which queues them onto its own thread before touching the panel. The controller ends
 * each flow with deleteLater, so callers must not keep a plain pointer to it.
 */
#include "TSExportSheetController.h"

#include "TSExportOperationRequest.h"
#include "TSExportSavePanelAccessoryViewController.h"
#include "TSExportWrapper.h"
#include "TSPluginController.h"
#include "TSProcessingRequest.h"
#include "TSProcessingRequestHandler.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

// Compared by code alone, without the error's domain. An error with this code raises no message
// box, and with null bytes the flow then ends quietly.
constexpr qint64 kUserCanceledErrorCode = -128;

// Hands the export request's reports to the controller while it lives.
class ExportRequestHandler : public TSProcessingRequestHandler
{
public:
    explicit ExportRequestHandler(TSExportSheetController *controller)
        : m_controller(controller)
    {
    }

    void processRequestDidChangeStatus(TSProcessingRequest &request) override
    {
        // The request can outlive the controller, since it holds this handler by shared pointer.
        // The QPointer is then null and the report is dropped.
        if (m_controller)
            m_controller->processRequestDidChangeStatus(request.status());
    }
    void processRequestDidUpdateProgress(TSProcessingRequest &request) override
    {
        if (m_controller)
            m_controller->processRequestDidUpdateProgress(request.progress());
    }
    // Result and error are left alone here because both flows take them from the callback given to
    // TSExportWrapper::exportUsingRequest. Acting on them here too would handle the outcome twice.
    void processRequestDidReceiveResult(TSProcessingRequest &) override { }
    void processRequestDidReceiveError(TSProcessingRequest &) override { }

private:
    QPointer<TSExportSheetController> m_controller;
};

// Builds one entry of the file dialog's filter list. A type titled "Web Page" with the extensions
// html and htm becomes "Web Page (*.html *.htm)".
QString nameFilterForType(const UTType &type)
{
    QStringList patterns;
    for (const QString &extension : type.filenameExtensions())
        patterns.append(QStringLiteral("*.") + extension);
    // Both values go into a single arg call, so a percent sequence inside the title is not
    // mistaken for the second placeholder.
    return QStringLiteral("%1 (%2)").arg(TSExportSavePanelAccessoryViewController::titleForContentType(type),
                                         patterns.join(u' '));
}

} // namespace

// Sets up the panel flow. m_contentType stays at its default because the type comes from the
// chosen file name, and the options stay empty unless setExportOptions is called before the panel
// is accepted.
TSExportSheetController::TSExportSheetController(TSWindowController *presentingWindowController,
                                                 const QString &initialName, std::shared_ptr<TSDifference> difference,
                                                 const QString &dataType, const QList<UTType> &restrictToContentTypes)
    : m_presentingWindowController(presentingWindowController)
    , m_difference(std::move(difference))
    , m_dataType(dataType)
    , m_initialFileName(initialName)
    , m_restrictedContentTypes(restrictToContentTypes)
{
}

// Sets up the flow without panel: the type and options are fixed here, and no initial name or
// restriction is kept.
TSExportSheetController::TSExportSheetController(TSWindowController *presentingWindowController,
                                                 std::shared_ptr<TSDifference> difference, const QString &dataType,
                                                 const UTType &destinationUTI, const QVariantMap &exportSettings)
    : m_presentingWindowController(presentingWindowController)
    , m_difference(std::move(difference))
    , m_dataType(dataType)
    , m_contentType(destinationUTI)
    , m_exportOptions(exportSettings)
{
}

TSExportSheetController::~TSExportSheetController() = default;

// The result keeps the plug-in controller's order, not that of the restriction. With A, B, C
// supported and a restriction of C, A, D the result is A, C: a restricted type that no plug-in
// supports is not offered.
QList<UTType> TSExportSheetController::availableContentTypes() const
{
    const QList<UTType> types
        = TSPluginController::sharedController().supportedOutputContentTypesForInputDataType(m_dataType);
    if (m_restrictedContentTypes.isEmpty())
        return types;
    QList<UTType> kept;
    for (const UTType &type : types) {
        if (m_restrictedContentTypes.contains(type))
            kept.append(type);
    }
    return kept;
}

TSExportSavePanelAccessoryViewController *TSExportSheetController::accessoryViewController()
{
    // Created on first use and then kept. The type list is read once at that moment, so the
    // restriction and data type must be settled before the first call; the constructors see to
    // that.
    if (!m_accessoryViewController) {
        m_accessoryViewController = new TSExportSavePanelAccessoryViewController(availableContentTypes(), this);
        m_accessoryViewController->setDelegate(this);
        addViewController(m_accessoryViewController);
    }
    return m_accessoryViewController;
}

QList<UTType> TSExportSheetController::allowedContentTypes()
{
    return accessoryViewController()->allowedContentTypes();
}

QWidget *TSExportSheetController::savePanelAccessoryView()
{
    // With one type there is nothing to choose, so the panel gets no accessory. The null result is
    // what _runExportSheet tests before adding a row.
    if (accessoryViewController()->availableContentTypes().size() < 2)
        return nullptr;
    return accessoryViewController()->view();
}

std::shared_ptr<TSExportOperationRequest>
TSExportSheetController::newExportOperationRequestForDestinationURL(const QUrl &url, const QString &dataType) const
{
    // The type follows the extension in the final name, not the accessory's selection, so a user
    // who types another extension gets that type. Only the part after the last dot counts:
    // "a.b.html" is looked up as "html". The result can be null, and the caller tests for it.
    return TSExportOperationRequest::make(m_difference, dataType,
                                          UTType::typeWithFilenameExtension(QFileInfo(url.toLocalFile()).suffix()),
                                          m_exportOptions);
}

void TSExportSheetController::loadWindow()
{
    // The presenting window becomes the parent so that window modality blocks that window and no
    // other. Without a presenter the panel has no parent.
    auto *panel = new QDialog(m_presentingWindowController ? m_presentingWindowController->window() : nullptr);
    panel->setObjectName(NibName);
    panel->setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(panel);
    m_progressIndicatorLabel = new QLabel(SavePanelTitle, panel);
    m_progressIndicator = new QProgressBar(panel);
    // Progress is taken as a percentage, so the bar's range matches the values
    // _updateExportProgress sets.
    m_progressIndicator->setRange(0, 100);
    layout->addWidget(m_progressIndicatorLabel);
    layout->addWidget(m_progressIndicator);
    m_progressIndicatorPanel = panel;
    setWindow(panel);
}

void TSExportSheetController::presentError(const PLError &error)
{
    // This call waits in a nested event loop until the user dismisses the box. Callers therefore
    // ask for deletion after it returns.
    QMessageBox::warning(m_presentingWindowController ? m_presentingWindowController->window() : nullptr,
                         SavePanelTitle, error.localizedDescription());
}

void TSExportSheetController::showExportSheet()
{
    // The result is not needed. The call has loadWindow build the progress panel before any status
    // report can ask for it.
    window();
    _runExportSheet();
}

// Brings the filters, the default suffix and the name in the panel into line with the accessory.
// It runs once before the panel opens and again after each change of type.
void TSExportSheetController::applyAllowedTypesToPanel()
{
    // The pointer is null before the panel is made and again once it has finished, and a selection
    // change at those times has nothing to update.
    if (!m_exportSavePanel)
        return;
    QStringList filters;
    for (const UTType &type : allowedContentTypes())
        filters.append(nameFilterForType(type));
    m_exportSavePanel->setNameFilters(filters);
    const UTType selected = accessoryViewController()->selectedContentType();
    m_exportSavePanel->setDefaultSuffix(selected.preferredFilenameExtension());
    // The name keeps its stem and takes the chosen type's extension.
    const QStringList names = m_exportSavePanel->selectedFiles();
    if (!names.isEmpty() && selected.isValid()) {
        // With "main.cpp" in the panel and html selected, the name becomes "main.html". Only the
        // last extension is replaced, so "a.b.txt" becomes "a.b.html". The folder part is dropped,
        // which leaves the panel in its current folder.
        const QFileInfo name(names.first());
        if (!name.completeBaseName().isEmpty())
            m_exportSavePanel->selectFile(name.completeBaseName() + u'.' + selected.preferredFilenameExtension());
    }
}

void TSExportSheetController::_runExportSheet()
{
    // An empty list would give a panel with no filter and no type to export to, so the flow ends
    // here with a message.
    if (availableContentTypes().isEmpty()) {
        presentError(PLError(PLError::CocoaDomain, NoExportFormatsErrorCode,
                             {{PLError::LocalizedDescriptionKey, NoExportFormatsMessage}}));
        deleteLater();
        return;
    }
    // Qt's own dialog: it takes the message and the accessory into its layout.
    auto *panel = new QFileDialog(m_presentingWindowController ? m_presentingWindowController->window() : nullptr);
    panel->setObjectName(SavePanelIdentifier);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    // The panel frees itself after closing. The finished handler must therefore read the chosen
    // URL while it runs and not keep the panel.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(SavePanelTitle);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setLabelText(QFileDialog::FileName, SavePanelNameFieldLabel);
    panel->setLabelText(QFileDialog::Accept, SavePanelPrompt);
    panel->setWindowModality(Qt::WindowModal);
    // Must be set before applyAllowedTypesToPanel, which returns at once while this pointer is
    // null. The initial name goes in before that call too, so that its extension can be replaced.
    m_exportSavePanel = panel;
    panel->selectFile(m_initialFileName);
    applyAllowedTypesToPanel();
    if (auto *grid = qobject_cast<QGridLayout *>(panel->layout())) {
        auto *message = new QLabel(SavePanelMessage, panel);
        message->setObjectName(QStringLiteral("message"));
        // rowCount() is the index just past the last row, so the message lands below the dialog's
        // own widgets across the full width. The accessory then takes the row after it.
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
        if (QWidget *accessory = savePanelAccessoryView())
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    }
    connect(panel, &QFileDialog::finished, this, [this, panel](int result) {
        m_exportSavePanel = nullptr;
        // Cancelling, or accepting with no URL, ends the flow without a message.
        if (result != QDialog::Accepted || panel->selectedUrls().isEmpty()) {
            deleteLater();
            return;
        }
        m_exportedFileURL = panel->selectedUrls().first();
        m_exportOperationRequest = newExportOperationRequestForDestinationURL(m_exportedFileURL, m_dataType);
        if (!m_exportOperationRequest) {
            deleteLater();
            return;
        }
        m_exportOperationRequest->addHandler(makeRequestHandler());
        // The callback may run after the controller is gone, so it tests this guarded pointer
        // before using any member. The destination is copied for it as well.
        const QPointer<TSExportSheetController> self(this);
        const QUrl destination = m_exportedFileURL;
        TSExportWrapper::exportUsingRequest(
            m_exportOperationRequest, [self, destination](const QByteArray &bytes, const PLError &error) {
                if (!self)
                    return;
                if (!error.isNull() && error.code() != kUserCanceledErrorCode) {
                    self->presentError(error);
                } else if (!bytes.isNull()) {
                    // QSaveFile writes to a temporary file and replaces the destination only on
                    // commit. A failed open, a short write or a failed commit leaves an existing
                    // file as it was.
                    QSaveFile file(destination.toLocalFile());
                    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
                        self->presentError(PLError(PLError::CocoaDomain, 512,
                                                   {{PLError::LocalizedDescriptionKey, file.errorString()}}));
                    }
                }
                self->deleteLater();
            });
    });
    // Returns at once; the rest of the flow happens in the finished handler above.
    panel->open();
}

std::shared_ptr<TSProcessingRequestHandler> TSExportSheetController::makeRequestHandler()
{
    return std::make_shared<ExportRequestHandler>(this);
}

void TSExportSheetController::exportWithCompletionHandler(CompletionHandler completion)
{
    window();
    // The request is held in a local, so m_exportOperationRequest stays null in this flow.
    const auto request = TSExportOperationRequest::make(m_difference, m_dataType, m_contentType, m_exportOptions);
    if (!request) {
        // When no request can be made, the caller still gets its one answer, with null bytes and a
        // null error. Callers must treat that pair as no export.
        completion({}, {});
        deleteLater();
        return;
    }
    request->addHandler(makeRequestHandler());
    const QPointer<TSExportSheetController> self(this);
    TSExportWrapper::exportUsingRequest(request, [self, completion](const QByteArray &bytes, const PLError &error) {
        // The completion is called even if the controller is already gone, because the caller
        // waits for it. Errors are passed on unfiltered, including a user cancellation.
        completion(bytes, error);
        if (self)
            self->deleteLater();
    });
}

void TSExportSheetController::accessoryViewControllerDidChangeFileTypeSelection(
    TSExportSavePanelAccessoryViewController *)
{
    applyAllowedTypesToPanel();
}

void TSExportSheetController::processRequestDidChangeStatus(TSStatusType status)
{
    // The queued call runs on the controller's thread and is discarded if the controller is
    // destroyed first. Status and progress use the same queue, so they are handled in the order
    // they were posted. Other status values change nothing.
    QMetaObject::invokeMethod(
        this,
        [this, status] {
            if (status == TSStatus_Processing)
                _runProgressSheet();
            else if (status == TSStatus_Finished || status == TSStatus_Failed)
                _endProgressSheet();
        },
        Qt::QueuedConnection);
}

void TSExportSheetController::processRequestDidUpdateProgress(double progress)
{
    QMetaObject::invokeMethod(
        this, [this, progress] { _updateExportProgress(float(progress)); }, Qt::QueuedConnection);
}

void TSExportSheetController::_runProgressSheet()
{
    if (!m_progressIndicatorPanel)
        return;
    // Clears the value of an earlier run before the panel becomes visible.
    m_progressIndicator->setValue(0);
    m_progressIndicatorPanel->open();
}

void TSExportSheetController::_updateExportProgress(float progress)
{
    if (m_progressIndicator)
        m_progressIndicator->setValue(int(progress));
}

// Runs for a failed export as well as a finished one. Both pointers are tested because the panel
// may be gone by the time the queued call arrives.
void TSExportSheetController::_endProgressSheet()
{
    if (m_progressIndicator)
        m_progressIndicator->setValue(100);
    if (m_progressIndicatorPanel)
        m_progressIndicatorPanel->hide();
    m_exportOperationRequest.reset();
}
