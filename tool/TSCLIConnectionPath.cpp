/*
 * Works out where the tool finds the application's socket and tells whether a folder is for this
 * user alone. The socket path is built on the folder path, so a change to the folder moves both.
 * Nothing here creates the folder.
 */
#include "TSCLIConnectionPath.h"

#include "TSCLIClientProtocol.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace TSCLIConnectionPath {

static std::string withoutTrailingSlashes(std::string path)
{
    // Stopping at one character keeps "/" as it is, while "/run/user//" becomes "/run/user".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Keep in step with the application's private temporary folder, which the
// tool cannot link.
std::string privateFolderPath()
{
    const char *runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    struct stat status
    {
    };
    if (runtimeFolder && *runtimeFolder && ::stat(runtimeFolder, &status) == 0 && S_ISDIR(status.st_mode))
        return withoutTrailingSlashes(runtimeFolder) + "/app.tessellarium";
    const char *temporary = std::getenv("TMPDIR");
    const std::string temporaryFolder
        = temporary && *temporary ? withoutTrailingSlashes(temporary) : std::string("/tmp");
    return temporaryFolder + "/app.tessellarium-" + std::to_string(geteuid());
}

std::string socketPath()
{
    return privateFolderPath() + '/' + TSCLIClientProtocol::ConnectionName;
}

bool isPrivateFolder(const std::string &path)
{
    struct stat status
    {
    };
    // lstat does not follow a link, so a link to a folder fails S_ISDIR below.
    if (lstat(path.c_str(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace TSCLIConnectionPath
