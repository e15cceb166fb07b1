#pragma once

#include <QByteArray>

inline const QByteArray CrashChildArgument = "--crash-child";
inline const QByteArray CrashChildDiagnosticsOff = "diagnostics-off";

// Starts the facade with "DisableDiagnostics" as asked, captures an error and
// a message, then dereferences a null pointer. Never returns normally.
int runCrashChild(bool diagnosticsOff);
