#pragma once

#include <string>

// Where the application's connection for the tool lives: a socket named
// after the connection in the application's private folder
// ("$XDG_RUNTIME_DIR/app.tessellarium", else "app.tessellarium-<uid>" in the
// system's temporary folder), never a bare name in a folder that other users
// share. The application makes the folder; the tool only uses it when it is a
// real folder of the user with no access for others. Paths in the system's
// bytes; any thread.
namespace TSCLIConnectionPath {

std::string privateFolderPath();
std::string socketPath();
// The folder exists, is no link, belongs to this user and only this user may use it.
bool isPrivateFolder(const std::string &path);

} // namespace TSCLIConnectionPath
