/*
 * Works out the socket's path inside a folder of the user's own, and tests whether a folder is
 * private. The paths are only computed; neither path function makes the folder or runs the test.
 */
#include "TSCLIConnectionPath.h"

#include "TSCLIProxyProtocol.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace TSCLIConnectionPath {

// Keep in step with the application's private temporary folder, which the
// tool cannot link.
QString privateFolderPath()
{
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeFolder.isEmpty() && QDir(runtimeFolder).exists())
        return QDir(runtimeFolder).filePath(QStringLiteral("app.tessellarium"));
    // The temporary folder may be shared, so the user number keeps users' folders apart.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("app.tessellarium-%1").arg(geteuid()));
}

QString socketPath()
{
    return QDir(privateFolderPath()).filePath(TSCLIProxyProtocol::ConnectionName);
}

bool isPrivateFolder(const QString &path)
{
    struct stat status {};
    // lstat does not follow a final link, so a link to a private folder fails the test.
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // Mode 0700 passes; 0750 does not.
    return S_ISDIR(status.st_mode) && status.st_uid == geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace TSCLIConnectionPath
