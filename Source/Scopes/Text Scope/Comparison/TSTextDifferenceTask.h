#pragma once

#include "TSProcessingTask.h"

#include <memory>

class TSDataRep;

// The text difference generator's principal class: one comparison on the
// processing pipeline. Its request's inputs are [difference options, text
// A, text B] and, for a three-way merge, the base as a fourth; the options
// choose the algorithm. Runs on a pipeline worker; every change of the
// request (status, progress, interim and final result) is applied on the
// main thread, in order. The worker waits for each but the first: the
// comparison starts while the main thread is still busy.
class TSTextDifferenceTask : public TSProcessingTask
{
    Q_OBJECT

public:
    void main() override;
    void calculateDifference();

    // Result, progress 1 and status Finished.
    void completeWithResult(const std::shared_ptr<TSDataRep> &result);
    // Progress 0 and status Canceled when the task was cancelled, else
    // Failed; the result (the last interim one, if any) stays.
    void fail();
};
