#pragma once

#include "PLUserDefaults.h"
#include "TSImageViewTestSupport.h"
#include "TSLImageComparisonAlignment.h"
#include "TSLImageComparisonView.h"
#include "TSLPreferences.h"

#include <QList>

#include <functional>

// A comparison view whose alignment requests are counted and, when asked,
// held until the test answers them.
class HeldAlignmentComparisonView : public TSLImageComparisonView
{
public:
    struct Held
    {
        RequestPointer request;
        TSLImageProcessor::AlignCompletion completion;
    };

    int requestCount = 0;
    bool holdRequests = false;
    QList<Held> held;
    // When set, answers every request at once instead of the processor.
    std::function<void(const Held &)> answer;

protected:
    void alignImagesWithRequest(const RequestPointer &request, TSLImageProcessor::AlignCompletion completion) override
    {
        ++requestCount;
        if (answer)
            answer({request, std::move(completion)});
        else if (holdRequests)
            held.append({request, std::move(completion)});
        else
            TSLImageComparisonView::alignImagesWithRequest(request, std::move(completion));
    }
};

// Sets the automatic-alignment preference for the life of the object.
class AutomaticAlignmentSetting
{
public:
    explicit AutomaticAlignmentSetting(bool enabled)
    {
        TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().setValue(enabled);
    }
    ~AutomaticAlignmentSetting()
    {
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().name());
    }
    void set(bool enabled) { TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().setValue(enabled); }
};

// An anchor result for the request, as the processor makes it.
inline TSLImageProcessor::ResultPointer anchorResultFor(const TSLImageProcessor::RequestPointer &request)
{
    return TSLImageProcessor::anchorAlignmentResultForRequest(request, request->anchorAlignment);
}

// A translational result moving B by the offset (extent coordinates, y up).
inline TSLImageProcessor::ResultPointer translationalResultFor(const TSLImageProcessor::RequestPointer &request,
                                                               QPointF offset, double score)
{
    auto result = std::make_shared<TSLImageAlignmentResult>(request);
    result->alignmentMode = TSLImageAlignmentModeTranslational;
    result->alignmentQualityScore = score;
    result->alignmentObservation
        = TSLTranslationalAlignmentObservation{QTransform::fromTranslate(offset.x(), offset.y())};
    TSLImageProcessor::createRegisteredAlignedImages(
        request->imageA, request->imageB, result->alignmentObservation, request->manualTransform,
        [&](const TSLCIImage &a, const TSLCIImage &b, const PLError &, double) {
            result->imageA = a;
            result->imageB = b;
        });
    return result;
}
