#include "PLFileBookmark.h"

#include <QCborMap>
#include <QCborValue>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static constexpr qint64 NoSuchFileErrorCode = 4;
static constexpr qint64 FileReadNoSuchFileErrorCode = 260;
static constexpr qint64 CorruptFileErrorCode = 259;

static const QString PathKey = QStringLiteral("path");
static const QString DeviceKey = QStringLiteral("device");
static const QString InodeKey = QStringLiteral("inode");

static int openPathHandle(const QString &path, struct stat *status)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    if (::fstat(descriptor, status) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

std::unique_ptr<PLFileBookmark> PLFileBookmark::create(const QString &path, PLError *error)
{
    struct stat status {};
    const int descriptor = openPathHandle(path, &status);
    if (descriptor < 0) {
        if (error) {
            *error = errno == ENOENT || errno == ENOTDIR
                         ? PLError(PLError::CocoaDomain, FileReadNoSuchFileErrorCode)
                         : PLError(PLError::POSIXDomain, errno);
        }
        return nullptr;
    }
    return std::unique_ptr<PLFileBookmark>(new PLFileBookmark(descriptor, path, status.st_dev, status.st_ino));
}

PLFileBookmark::PLFileBookmark(int fileDescriptor, QString path, quint64 device, quint64 inode)
    : m_fileDescriptor(fileDescriptor), m_path(std::move(path)), m_device(device), m_inode(inode)
{
}

PLFileBookmark::~PLFileBookmark()
{
    if (m_fileDescriptor >= 0)
        ::close(m_fileDescriptor);
}

QByteArray PLFileBookmark::data() const
{
    QCborMap record;
    record.insert(PathKey, m_path);
    record.insert(DeviceKey, static_cast<qint64>(m_device));
    record.insert(InodeKey, static_cast<qint64>(m_inode));
    return QCborValue(record).toCbor();
}

QString PLFileBookmark::pathOfData(const QByteArray &data)
{
    return QCborValue::fromCbor(data).toMap().value(PathKey).toString();
}

QByteArray PLFileBookmark::dataForPath(const QString &path, PLError *error)
{
    const std::unique_ptr<PLFileBookmark> bookmark = create(path, error);
    return bookmark ? bookmark->data() : QByteArray();
}

QString PLFileBookmark::resolveData(const QByteArray &data, PLError *error)
{
    const QString path = pathOfData(data);
    if (path.isEmpty()) {
        if (error)
            *error = PLError(PLError::CocoaDomain, CorruptFileErrorCode);
        return {};
    }
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        if (error)
            *error = PLError(PLError::CocoaDomain, NoSuchFileErrorCode);
        return {};
    }
    return path;
}

bool PLFileBookmark::reopen(const QString &path)
{
    struct stat status {};
    const int descriptor = openPathHandle(path, &status);
    if (descriptor < 0)
        return false;
    if (m_fileDescriptor >= 0)
        ::close(m_fileDescriptor);
    m_fileDescriptor = descriptor;
    m_path = path;
    m_device = status.st_dev;
    m_inode = status.st_ino;
    return true;
}

QString PLFileBookmark::resolve(PLError *error)
{
    struct stat status {};
    const bool handleAlive = m_fileDescriptor >= 0 && ::fstat(m_fileDescriptor, &status) == 0 && status.st_nlink > 0;
    if (handleAlive) {
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fileDescriptor);
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
        if (length > 0) {
            m_path = QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(length)));
            return m_path;
        }
    }
    if (reopen(m_path))
        return m_path;
    if (error)
        *error = PLError(PLError::CocoaDomain, NoSuchFileErrorCode);
    return {};
}
