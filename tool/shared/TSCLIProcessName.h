#pragma once

#include <QString>

// The name under which the running program was started (the last component of
// its argv[0]); the tool's messages and usage texts name it.
QString TSCLIProcessName();
