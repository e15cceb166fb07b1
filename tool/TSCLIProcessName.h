#pragma once

// The name under which the running program was started (the last component of
// its argv[0]); the tool's messages and usage texts name it.
const char *TSCLIProcessName();
