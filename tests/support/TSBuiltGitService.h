#pragma once

#include "TSLGitServiceLauncher.h"

// Test programs are not built beside the Git service program: they start the
// one the build made (its path is given to every test program by CMake).
inline void TSUseBuiltGitService()
{
    TSLGitServiceLauncher::setProgramPath(QStringLiteral(TS_GIT_SERVICE_PROGRAM));
}
