#pragma once

#include "TSLGitServiceLauncher.h"
#include "TSTestHome.h"

// Test programs are not built beside the Git service program: they start the
// one the build made (its path is given to every test program by CMake).
inline void TSUseBuiltGitService()
{
    TSLGitServiceLauncher::setProgramPath(QStringLiteral(TS_GIT_SERVICE_PROGRAM));
}

// A Git test program's surroundings: its own home, the built service, and
// git reading no configuration of the user or the system.
inline void TSUseGitTestEnvironment(const QTemporaryDir &home)
{
    TSUseTemporaryHome(home);
    TSUseBuiltGitService();
    qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
}
