#include "TSImportTask.h"

#include "TSAbstractOperation.h"
#include "TSProcessingRequest.h"

void TSImportTask::main()
{
    const std::shared_ptr<TSProcessingRequest> request = processingRequest();
    if (!request)
        return;
    const QVariantList inputs = request->inputObjects();
    if (inputs.size() < 2)
        return;
    importURL(inputs[1].toUrl(), inputs[0]);
}

void TSImportTask::importURL(const QUrl &, const QVariant &)
{
    TSRaiseAbstractOperation(typeid(*this), "importURL");
}
