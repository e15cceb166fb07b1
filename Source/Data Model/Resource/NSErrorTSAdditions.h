#pragma once

#include "PLError.h"

// The general domain's "no such file" errors: code 4 (no such file) or 260
// (no such file to read).
bool isFileNotFound(const PLError &error);
