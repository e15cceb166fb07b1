#pragma once

#include "PLError.h"
#include "TSProcessingTask.h"

// The difference generator of two folder listings: its request's inputs are
// [difference options, folder data A, folder data B]. Runs on a pipeline
// worker and reports through its request on the main thread, progress 0 to 1.
class TSFolderDifferenceGenerator : public TSProcessingTask
{
    Q_OBJECT

public:
    void main() override;

private:
    // Status 9 with the error, progress 1, when the request has a status yet.
    void reportFailure(TSProcessingRequest &request, const PLError &error);
};
