#pragma once

#include "TSActionProcessingOperation.h"
#include "TSProcessingRequestHandler.h"
#include "UTType.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class TSDifference;
class TSExportOperationRequest;
class TSFile;

// Runs one export request: waits until the difference has its data of the
// data type, then runs the exporter for the data type and destination type
// on the pipeline, with both files' data and their headers in the options,
// and reports the exporter's progress, bytes and error on the export
// request (progress 0, 50, then 50 plus half the exporter's). Asynchronous:
// it ends when the exporter's request ends. The files and the difference
// are observed on the main thread, where their data change; every report to
// the export request is made there too.
class TSExportOperation : public TSActionProcessingOperation, public TSProcessingRequestHandler
{
    Q_OBJECT

public:
    // The general domain's cancellation code that export callers treat as silent.
    static constexpr qint64 UserCanceledErrorCode = -128;

    TSExportOperation(std::shared_ptr<TSExportOperationRequest> request, TSProcessingPipeline *pipeline);
    ~TSExportOperation() override;

    bool isAsynchronous() const override { return true; }
    // Main thread. A started export that is still waiting ends at once.
    void cancel() override;
    // Starts the export (the pipeline's worker calls it through start()).
    void main() override;

    // When the operation was cancelled: reports the -128 error, progress
    // 100.0 and Failed, ends the operation and answers true.
    bool checkCanceled();

    // "A" header for index "A": "A/<file name>" for a local file, else "A".
    static QString headerForDisplayURL(const QUrl &displayURL, const QString &index);

    // Changeset documents live in a library above this one: they say how a
    // comparison of theirs is labelled (the document, and the selected item's
    // name or an empty one), or nullopt for a document of another kind.
    using SuggestedLabelProvider
        = std::function<std::optional<QString>(QObject *document, const QString &selectedItemName)>;
    static void setSuggestedLabelProvider(SuggestedLabelProvider provider);
    // The label of an export of the two files: asked of the provider for file
    // A's document, with the name both files' resources share; else empty.
    static QString suggestedLabelForFiles(const std::shared_ptr<TSFile> &fileA, const std::shared_ptr<TSFile> &fileB);

    // As handler of the exporter's request; main thread.
    void processRequestDidChangeStatus(TSProcessingRequest &request) override;
    void processRequestDidUpdateProgress(TSProcessingRequest &request) override;
    void processRequestDidReceiveResult(TSProcessingRequest &request) override;
    void processRequestDidReceiveError(TSProcessingRequest &request) override;

    void taskFinishedWithUserInfo(const QVariantMap &userInfo);

private:
    void observe(const std::shared_ptr<TSFile> &file, int side);
    void observeDifference();
    void stopObserving();
    void _exportDifferenceData(const QVariant &data);
    QVariantMap exporterOptions() const;
    // Runs the block on the main thread later, in order, while the operation lives.
    void onMainThread(std::function<void()> block);

    std::shared_ptr<TSExportOperationRequest> m_request;
    QString m_dataType;
    UTType m_exportedUTType;
    std::shared_ptr<TSFile> m_files[2];
    std::shared_ptr<TSDifference> m_difference;
    QVariant m_plainTextReps[2];
    bool m_started = false;
    bool m_exporting = false;
    bool m_ended = false;
};
