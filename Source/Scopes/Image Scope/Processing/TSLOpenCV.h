#pragma once

#include "../OpenCV/TSLOpenCVFunctions.h"

// The OpenCV module's table, loaded on the first call (from any thread) and
// kept until the program ends. A module that cannot be loaded is a broken
// installation: the program stops with the loader's reason.
const TSLOpenCVFunctions &TSLOpenCV();
