#pragma once

#include <QString>

// String tests that recognise a commit hash among revision arguments.

// Every character is one of 0-9, a-f, A-F; the empty string counts as hexadecimal.
bool TSLHexUtilsIsHexString(const QString &string);
// One to 40 hexadecimal characters: an abbreviated or full SHA-1 commit hash.
bool TSLHexUtilsIsPotentialGitSHA1CommitHash(const QString &string);
