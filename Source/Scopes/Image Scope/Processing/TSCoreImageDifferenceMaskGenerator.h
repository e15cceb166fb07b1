#pragma once

#include "TSProcessingTask.h"

// The difference generator of image data on the processing pipeline: its
// request's inputs are [difference options (not read), image A, image B] and
// its result a new image rep holding the absolute mask of A against B, black
// where they agree and white where they differ, made when first read. Runs
// on a pipeline worker;
// every change of the request is applied on the main thread while the
// worker waits.
class TSCoreImageDifferenceMaskGenerator : public TSProcessingTask
{
    Q_OBJECT

public:
    void main() override;
};
