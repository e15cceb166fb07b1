#pragma once

#include "PLError.h"
#include "TSProcessingTask.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TSTextDifferenceRep;
class TSPlainTextRep;
class VLOperationQueue;

// The common run of the two text exporters (patch and HTML): the request's
// input object 0 is the text difference, its options carry both sides'
// plain text reps and the rest; the exporter's text goes out as UTF-8
// bytes, progress 100.0 and Finished, or Failed with the exporter's error
// or the user-cancelled error (general domain, 3072). cancel() may come
// from any thread and stops the work queued on registered queues.
class TSTextExportTask : public TSProcessingTask
{
    Q_OBJECT

public:
    void main() override;
    void cancel() override;

    // Adds the queue to those that cancel() stops; false, adding nothing,
    // once the task is cancelled.
    bool registerQueue(const std::shared_ptr<VLOperationQueue> &queue);

protected:
    // The exported text; nothing with error set when the generation failed,
    // nothing without error when the task was cancelled. Runs on the worker.
    virtual std::optional<QString> exportedText(const std::shared_ptr<TSTextDifferenceRep> &difference,
                                                const QVariantMap &options, PLError &error)
        = 0;

    // The plain text rep under an option key; null when the option holds none.
    static std::shared_ptr<TSPlainTextRep> plainTextRepOption(const QVariantMap &options, const QString &key);

private:
    std::mutex m_queuesLock;
    std::vector<std::shared_ptr<VLOperationQueue>> m_operationQueues;
};
