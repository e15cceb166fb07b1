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

    // The filter with its defaults answers a mask whenever both images are
    // there. The image scope paints its own masks, so this one is made only
    // when something reads it (an export): an image-sized buffer otherwise.
    const TSLCIImage a = imageOf(inputs[1]);
    const TSLCIImage b = imageOf(inputs[2]);
    std::shared_ptr<TSDataRep> result;
    if (!a.isNull() && !b.isNull())
        result = TSCoreImageRep::makeDeferred([a, b] {
            TSLDifferenceFilter filter;
            filter.setInputImage(a);
            filter.setInputBackgroundImage(b);
            return filter.outputImage().pixels();
        });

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
