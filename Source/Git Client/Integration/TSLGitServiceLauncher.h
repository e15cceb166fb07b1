#pragma once

#include <QString>

// Starts the Git service program on first use: the one beside this program
// (never one found through PATH), tied to this process's life, without the
// GIT_* variables this process was started with (a calling git's GIT_DIR
// must not steer it). Any thread; one start at a time.
namespace TSLGitServiceLauncher {

// Where the service listens: its name in the user's private runtime folder.
QString socketPath();
// The program to start; by default "TessellariumGitService" beside this program.
void setProgramPath(const QString &path);
// The service answers at the socket path, started now when it did not;
// false with the reason when it could not be started in time.
bool ensureRunning(QString *error);

} // namespace TSLGitServiceLauncher
