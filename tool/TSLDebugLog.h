#pragma once

#include <string_view>

// The tool's diagnostic log: written to the system log and to standard error
// only when the tool's setting "debug-logging" is on (read once per process);
// otherwise nothing happens. UTF-8 text; any thread.
void TSLDebugLog(std::string_view text);
bool TSLDebugLogIsEnabled();
