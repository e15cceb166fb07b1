#pragma once

#include "TGICommitInformation.h"

#include <git2.h>

// Builds the record of one commit, its message turned into text from the
// encoding the commit names (UTF-8 when it names none). Any thread that may
// use the commit.
namespace TGICommitRecord {

TGICommitInformation fromCommit(const git_commit *commit);
QString hashOf(const git_oid *oid);

} // namespace TGICommitRecord
