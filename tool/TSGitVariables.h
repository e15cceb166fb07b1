#pragma once

#include <string_view>

namespace TSGitEnvironment {

// A variable of a calling git (its repository, work tree, index,
// configuration overrides, external diff) that must not reach a program
// started on the user's behalf; the user's own choice of global
// configuration file does. Any thread.
bool isCallerGitVariable(std::string_view key);

} // namespace TSGitEnvironment
