#include "PLPrivateTemporaryDirectory.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

static PLError posixError(int code, const QString &path)
{
    return PLError(PLError::POSIXDomain, code,
                   {{PLError::LocalizedDescriptionKey,
                     QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code)))}});
}

// Makes the folder, or accepts an existing one only when it is safe.
static bool preparePrivateFolder(const QString &path, PLError *error)
{
    const QByteArray nativePath = QFile::encodeName(path);
    if (::mkdir(nativePath.constData(), 0700) != 0 && errno != EEXIST) {
        *error = posixError(errno, path);
        return false;
    }
    struct stat status {};
    if (::lstat(nativePath.constData(), &status) != 0) {
        *error = posixError(errno, path);
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        *error = posixError(EPERM, path);
        return false;
    }
    return true;
}

static QString candidatePath()
{
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QDir(QFile::decodeName(runtimeDir)).exists())
        return QFile::decodeName(runtimeDir) + QLatin1Char('/') + PLPrivateTemporaryDirectory::FolderName;
    return QDir::tempPath() + QLatin1Char('/') + PLPrivateTemporaryDirectory::FolderName + QLatin1Char('-')
           + QString::number(::geteuid());
}

QString PLPrivateTemporaryDirectory::path(PLError *error)
{
    static std::mutex mutex;
    static QString preparedPath;
    static PLError preparationError;
    std::lock_guard lock(mutex);
    if (preparedPath.isEmpty()) {
        const QString candidate = candidatePath();
        PLError failure;
        if (preparePrivateFolder(candidate, &failure))
            preparedPath = candidate;
        else
            preparationError = failure;
    }
    if (preparedPath.isEmpty() && error)
        *error = preparationError;
    return preparedPath;
}

QString PLPrivateTemporaryDirectory::globallyUniqueString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
