#include "TSDocumentWindowMakers.h"

#include <gtest/gtest.h>

namespace {

// Test programs make documents with windows and comparisons with path bars
// without the application's start-up, which installs their makers; this
// installs the same makers once, before the first test runs.
class TSDocumentWindowsEnvironment : public testing::Environment
{
public:
    void SetUp() override { installDocumentWindowMakers(); }
};

[[maybe_unused]] testing::Environment *const documentWindowsEnvironment
    = testing::AddGlobalTestEnvironment(new TSDocumentWindowsEnvironment);

} // namespace
