#pragma once

#include <functional>

// A set of characters, as a membership test on Unicode code points (a
// surrogate pair counts as one character). Reentrant.
using VLCharacterSet = std::function<bool(char32_t)>;

// The set holding only the character tabulation.
VLCharacterSet tabCharacterSet();
