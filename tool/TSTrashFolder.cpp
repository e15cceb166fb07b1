/*
 * Decides from the text of the path, the environment and the user number, without looking at the
 * disk. The home trash is tried first as a prefix, then the path is split into components to find
 * a volume's trash.
 */
#include "TSTrashFolder.h"

#include "TSCLIRequest.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <unistd.h>

bool TSPathIsInTrashFolder(const std::string &cleanAbsolutePath)
{
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    const char *home = std::getenv("HOME");
    const std::string trash = TSCLICleanPath(
        (dataHome && *dataHome ? std::string(dataHome) : std::string(home ? home : "") + "/.local/share") + "/Trash");
    // The closing slash keeps a sibling such as "Trash2" from matching, and the trash folder
    // itself too.
    if (cleanAbsolutePath.starts_with(trash.ends_with('/') ? trash : trash + '/'))
        return true;
    const std::string uid = std::to_string(::getuid());
    std::vector<std::string> components;
    for (size_t start = 0; start < cleanAbsolutePath.size();) {
        const size_t end = std::min(cleanAbsolutePath.find('/', start), cleanAbsolutePath.size());
        if (end > start)
            components.push_back(cleanAbsolutePath.substr(start, end - start));
        start = end + 1;
    }
    for (size_t index = 0; index < components.size(); ++index) {
        // For user 1000, "/mnt/.Trash-1000/files/a" is inside, but "/mnt/.Trash-1000" is the trash
        // itself and gives false.
        if (components[index] == ".Trash-" + uid)
            return index + 1 < components.size();
        if (components[index] == ".Trash" && index + 1 < components.size() && components[index + 1] == uid)
            return index + 2 < components.size();
    }
    return false;
}
