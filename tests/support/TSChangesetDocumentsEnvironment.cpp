#include "TSChangesetDocument.h"

#include <gtest/gtest.h>

namespace {

// Test programs run git difftool and track the changeset documents it opens
// without the application's start-up, which tells the git command line how
// to recognise a changeset document; this does the same once, before the
// first test runs.
class TSChangesetDocumentsEnvironment : public testing::Environment
{
public:
    void SetUp() override { TSChangesetDocument::installDifftoolTracking(); }
};

[[maybe_unused]] testing::Environment *const changesetDocumentsEnvironment
    = testing::AddGlobalTestEnvironment(new TSChangesetDocumentsEnvironment);

} // namespace
