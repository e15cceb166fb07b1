#pragma once

#include <QtGlobal>

// A module of the program's own: a library that is loaded by path the first
// time it is needed instead of linked, so that what it links costs nothing at
// start. An installed program finds it at installedPath, relative to the
// running program's folder (among its private libraries); programs run from
// the build tree (the application, tests, benchmarks) find it at buildPath,
// where the build made it. Answers the module's exported function symbol. The
// module is never unloaded: threads it starts may outlive any one caller. A
// module that cannot be loaded is a broken installation: the program stops
// with the loader's reason, naming the module by what. Any thread.
QFunctionPointer PLLoadableModuleFunction(const char *what, const char *installedPath, const char *buildPath,
                                          const char *symbol);
