#pragma once

#include <QString>

// The tool's diagnostic log: written to the system log and to standard error
// only when the tool's setting "debug-logging" is on (read once per process);
// otherwise nothing happens. Any thread.
void TSLDebugLog(const QString &text);
bool TSLDebugLogIsEnabled();
