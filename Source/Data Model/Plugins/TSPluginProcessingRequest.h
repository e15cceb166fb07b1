#pragma once

#include "TSProcessingRequest.h"

#include <QVariantMap>

#include <memory>

class TSProcessingTask;

// A processing request that runs one plug-in task (an importer, a difference
// generator or an exporter): files, differences and exports put them on the
// shared pipeline. The request owns its task; the task refers back to it
// weakly. Equality is the base's: the task and the options take no part.
// Main thread, like every request the pipeline carries.
class TSPluginProcessingRequest : public TSProcessingRequest
{
public:
    // Null without input objects or data type. The task may be null (no
    // plug-in serves the request): the pipeline then ends it as unavailable.
    static std::shared_ptr<TSPluginProcessingRequest>
    processRequestWithInputObjects(const QVariantList &inputObjects, const QString &dataType, QObject *document,
                                   const std::shared_ptr<TSProcessingTask> &processingTask,
                                   const QVariant &deduplicationIdentifier);

    const std::shared_ptr<TSProcessingTask> &processingTask() const { return m_processingTask; }

    // Extra inputs of the exporters, under the TSPluginProcessingRequestOptionsKey... keys.
    const QVariantMap &options() const { return m_options; }
    void setOptions(const QVariantMap &options) { m_options = options; }

    std::shared_ptr<TSProcessingOperation> operationForPipeline(TSProcessingPipeline &pipeline) override;
    // Shares this request's task and options; the task keeps referring to this request.
    std::shared_ptr<TSProcessingRequest> copy() const override;
    // The base description with " plugin:<task class>" before its closing ">".
    QString description() const;

private:
    friend class TSProcessingRequest;

    TSPluginProcessingRequest(QVariantList inputObjects, QString dataType, QObject *document,
                              std::shared_ptr<TSProcessingTask> processingTask, QVariant deduplicationIdentifier);
    TSPluginProcessingRequest(const TSPluginProcessingRequest &other) = default;

    std::shared_ptr<TSProcessingTask> m_processingTask;
    QVariantMap m_options;
};
