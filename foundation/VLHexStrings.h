#pragma once

#include "VLCharacterSetAdditions.h"

#include <QString>

// The hexadecimal digits, in both cases.
const VLCharacterSet &hexCharacterSet();
// Every character is a hexadecimal digit; the empty string counts as hexadecimal.
bool isHexString(const QString &string);
// One to 40 hexadecimal digits: an abbreviated or full SHA-1 commit hash.
bool isPotentialGitSHA1CommitHash(const QString &string);
