/*
 * Picks out names beginning with GIT_, except two that steer which configuration files are read.
 */
#include "TSGitVariables.h"

namespace TSGitEnvironment {

bool isCallerGitVariable(std::string_view key)
{
    return key.starts_with("GIT_") && key != "GIT_CONFIG_GLOBAL" && key != "GIT_CONFIG_NOSYSTEM";
}

} // namespace TSGitEnvironment
