#pragma once

#include <QProcessEnvironment>

// The one rule for the environment of a program that the application or the
// tool starts on its own behalf: none of a calling git's variables (its
// repository, work tree, index, configuration overrides, external diff)
// reach it, while the user's own choice of global configuration file does.
// Pure functions; any thread.
namespace TSGitEnvironment {

QProcessEnvironment withoutCallerGitVariables(const QProcessEnvironment &environment);
// For running git itself: also untranslated messages, which callers match.
QProcessEnvironment forGitProgram(const QProcessEnvironment &environment);

} // namespace TSGitEnvironment
