#pragma once

#include "TSExportSavePanelAccessoryDelegate.h"
#include "TSWindowController.h"
#include "UTType.h"

#include "PLError.h"
#include "TSStatusType.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class TSDifference;
class TSExportOperationRequest;
class TSExportSavePanelAccessoryViewController;
class TSProcessingRequestHandler;

// What the user sees of an export: a save panel, window-modal on the
// comparison window, in which the user picks the file's place, name and
// type; then a progress sheet while the export runs; the bytes are written
// to the chosen file. Also runs an export without panel for a caller that
// takes the bytes. Deletes itself when its flow has ended. Main thread.
class TSExportSheetController : public TSWindowController, public TSExportSavePanelAccessoryDelegate
{
    Q_OBJECT

public:
    static inline const QString NibName = QStringLiteral("TSExportSheetController");
    static inline const QString SavePanelIdentifier = QStringLiteral("app.tessellarium.export");
    static inline const QString SavePanelTitle = QStringLiteral("Export Difference");
    static inline const QString SavePanelMessage = QStringLiteral("Choose a location to export the difference.");
    static inline const QString SavePanelNameFieldLabel = QStringLiteral("Export As:");
    static inline const QString SavePanelPrompt = QStringLiteral("Export");
    static inline const QString NoExportFormatsMessage
        = QStringLiteral("No export formats are available for this file type.");
    static constexpr qint64 NoExportFormatsErrorCode = 4;

    using CompletionHandler = std::function<void(const QByteArray &result, const PLError &error)>;

    // The save-panel flow; restrictToContentTypes empty for no restriction.
    TSExportSheetController(TSWindowController *presentingWindowController, const QString &initialName,
                            std::shared_ptr<TSDifference> difference, const QString &dataType,
                            const QList<UTType> &restrictToContentTypes = {});
    // The flow without panel, to the destination type with the settings.
    TSExportSheetController(TSWindowController *presentingWindowController, std::shared_ptr<TSDifference> difference,
                            const QString &dataType, const UTType &destinationUTI, const QVariantMap &exportSettings);
    ~TSExportSheetController() override;

    void setExportOptions(const QVariantMap &options) { m_exportOptions = options; }
    const QVariantMap &exportOptions() const { return m_exportOptions; }

    void showExportSheet();
    void exportWithCompletionHandler(CompletionHandler completion);

    // The plug-in table's output types of the data type, kept to the restriction when there is one.
    QList<UTType> availableContentTypes() const;
    QList<UTType> allowedContentTypes();
    TSExportSavePanelAccessoryViewController *accessoryViewController();
    // The accessory's view when at least two types are offered.
    QWidget *savePanelAccessoryView();
    std::shared_ptr<TSExportOperationRequest> newExportOperationRequestForDestinationURL(const QUrl &url,
                                                                                         const QString &dataType) const;

    QFileDialog *exportSavePanel() const { return m_exportSavePanel; }
    QDialog *progressIndicatorPanel() const { return m_progressIndicatorPanel; }
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    const QUrl &exportedFileURL() const { return m_exportedFileURL; }

    void
    accessoryViewControllerDidChangeFileTypeSelection(TSExportSavePanelAccessoryViewController *controller) override;

    // The export request's reports, each deferred to a later turn of the main loop.
    void processRequestDidChangeStatus(TSStatusType status);
    void processRequestDidUpdateProgress(double progress);

protected:
    void loadWindow() override;

private:
    void _runExportSheet();
    void _runProgressSheet();
    void _updateExportProgress(float progress);
    void _endProgressSheet();
    void presentError(const PLError &error);
    void applyAllowedTypesToPanel();
    std::shared_ptr<TSProcessingRequestHandler> makeRequestHandler();

    QPointer<TSWindowController> m_presentingWindowController;
    std::shared_ptr<TSDifference> m_difference;
    QString m_dataType;
    QString m_initialFileName;
    QList<UTType> m_restrictedContentTypes;
    UTType m_contentType;
    QVariantMap m_exportOptions;
    TSExportSavePanelAccessoryViewController *m_accessoryViewController = nullptr;
    QPointer<QFileDialog> m_exportSavePanel;
    QPointer<QDialog> m_progressIndicatorPanel;
    QPointer<QProgressBar> m_progressIndicator;
    QPointer<QLabel> m_progressIndicatorLabel;
    std::shared_ptr<TSExportOperationRequest> m_exportOperationRequest;
    QUrl m_exportedFileURL;
};
