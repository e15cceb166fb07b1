#pragma once

#include <string>

// Whether a clean absolute path lies inside one of the desktop's trash
// folders: the home trash under the data home, or ".Trash/<uid>" and
// ".Trash-<uid>" at a volume's top. Whole path components only, so a folder
// that merely looks like a trash is not one. Shared by the tool and the
// application; the path in the system's bytes.
bool TSPathIsInTrashFolder(const std::string &cleanAbsolutePath);
