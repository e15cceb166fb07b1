#include "TSCoreImageDifferenceMaskGenerator.h"

#include "TSCoreImageRep.h"
#include "TSLDifferenceFilter.h"
#include "TSProcessingRequest.h"

static TSLCIImage imageOf(const QVariant &input)
{
    const auto rep = std::dynamic_pointer_cast<TSCoreImageRep>(input.value<std::shared_ptr<TSDataRep>>());
    return rep ? TSLCIImage(rep->ciImage()) : TSLCIImage();
}

void TSCoreImageDifferenceMaskGenerator::main()
{
    const std::shared_ptr<TSProcessingRequest> request = processingRequest();
    if (!request)
        return;
    reportOnMainThread([&] {
        request->setStatus(TSStatus_Processing);
        request->setProgress(1.0);
    });
    const QVariantList inputs = request->inputObjects();
    if (inputs.size() < 3) {
        reportOnMainThread([&] {
            request->setResult(QVariant());
            request->setStatus(TSStatus_Failed);
        });
        return;
    }

    TSLDifferenceFilter filter;
    filter.setInputImage(imageOf(inputs[1]));
    filter.setInputBackgroundImage(imageOf(inputs[2]));
    const TSLCIImage mask = filter.outputImage();
    std::shared_ptr<TSDataRep> result;
    if (!mask.isNull())
        result = std::make_shared<TSCoreImageRep>(mask.pixels());

    reportOnMainThread([&] {
        if (result) {
            request->setResult(QVariant::fromValue(result));
            request->setProgress(100.0);
            request->setStatus(TSStatus_Finished);
            return;
        }
        qWarning("Failed to create difference mask %s", "(null)");
        request->setResult(QVariant());
        request->setStatus(TSStatus_Failed);
    });
}
