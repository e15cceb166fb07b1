#pragma once

#include "PipelineTestSupport.h"

#include "TSPluginProcessingRequest.h"
#include "TSProcessingPipeline.h"

#include <QString>
#include <QUrl>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

// The folder of the importers' checked-in sample files.
inline QString importerFixturePath(const QString &name)
{
    return QStringLiteral(TS_IMPORTER_FIXTURES "/") + name;
}

// Runs one task through a pipeline of its own until the request has ended;
// the finished request and the journal of what its handler heard.
struct PipelineRun
{
    std::shared_ptr<TSProcessingRequest> request;
    QStringList journal;
};

// The request belongs to the document, when one is given.
inline PipelineRun runTaskThroughPipeline(const std::shared_ptr<TSProcessingTask> &task, const QVariantList &inputs,
                                          const QString &dataType, const QVariantMap &requestOptions = {},
                                          QObject *document = nullptr)
{
    TSProcessingPipeline pipeline;
    auto handler = std::make_shared<JournalHandler>();
    const auto request
        = TSPluginProcessingRequest::processRequestWithInputObjects(inputs, dataType, document, task, QVariant());
    request->setOptions(requestOptions);
    request->addHandler(handler);
    pipeline.addProcessingRequest(request);
    const bool ended = spinMainLoopUntil([&] { return request->handlers().isEmpty(); });
    EXPECT_TRUE(ended);
    return {request, handler->journal};
}

inline PipelineRun importFile(const std::shared_ptr<TSProcessingTask> &importer, const QString &path,
                              const QString &dataType, const QVariantMap &options = {})
{
    return runTaskThroughPipeline(importer, {options, QUrl::fromLocalFile(path)}, dataType);
}
