#pragma once

#include "TGICommitInformation.h"

#include <git2.h>

#include <span>
#include <string_view>

// Builds the record of one commit, its message turned into text from the
// encoding the commit names (UTF-8 when it names none). Any thread that may
// use the commit.
namespace TGICommitRecord {

// A commit's author or committer as its text has it, before decoding; a null name for none.
struct Signature
{
    std::string_view name;
    std::string_view email;
    git_time_t time = 0;
    int offsetMinutes = 0;
};

// A commit read either way, libgit2's parsed commit or its own reading of the text, makes the same record.
struct Parts
{
    const git_oid *id = nullptr;
    std::span<const git_oid> parentIds;
    Signature author;
    Signature committer;
    // Empty when the commit names none.
    std::string_view encoding;
    // Without the blank lines that may start it.
    std::string_view message;
};

TGICommitInformation fromParts(const Parts &parts);
TGICommitInformation fromCommit(const git_commit *commit);
QString hashOf(const git_oid *oid);

} // namespace TGICommitRecord
