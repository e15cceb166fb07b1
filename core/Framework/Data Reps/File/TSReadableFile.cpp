/*
 * Opens a file by its native path and reads it at given offsets through one POSIX descriptor,
 * owned by a single object at a time. Opening hands back an object even on failure, holding -1,
 * which isOpen() reports. Failures show in the return value, with the cause written through the
 * error pointer if there is one; the size of a path can be asked without opening it.
 */
#include "TSReadableFile.h"

#include "TSCoreAdditions.h"
#include "TSNonCryptoHashValue.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static void setError(PLError *error, const PLError &value)
{
    if (error)
        *error = value;
}

static PLError systemError(int number)
{
    return PLError(TSDispatchIOErrorDomain, number,
                   {{PLError::LocalizedDescriptionKey, QString::fromLocal8Bit(std::strerror(number))}});
}

static PLError missingURLError()
{
    return PLError(PLError::CocoaDomain, 0);
}

TSReadableFile TSReadableFile::open(const QUrl &url, PLError *error)
{
    const QByteArray path = TSNativePathOfFileURL(url);
    if (path.isEmpty()) {
        setError(error, missingURLError());
        return TSReadableFile(-1);
    }
    // Not blocking: a named pipe that slipped in must not hold a reader forever.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        setError(error, systemError(errno));
    return TSReadableFile(descriptor);
}

TSReadableFile::TSReadableFile(TSReadableFile &&other) noexcept
    : m_descriptor(other.m_descriptor)
{
    // Left at -1, other closes nothing when it is destroyed; otherwise both objects would close
    // the same descriptor.
    other.m_descriptor = -1;
}

TSReadableFile &TSReadableFile::operator=(TSReadableFile &&other) noexcept
{
    // The old descriptor passes to other and is closed when other goes, not here.
    std::swap(m_descriptor, other.m_descriptor);
    return *this;
}

TSReadableFile::~TSReadableFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

qint64 TSReadableFile::read(qint64 offset, char *buffer, qint64 length, PLError *error) const
{
    qint64 filled = 0;
    // pread may return less than asked: for 100 bytes at offset 50, a first count of 60 leads to a
    // request for 40 at offset 110.
    while (filled < length) {
        const ssize_t count = ::pread(m_descriptor, buffer + filled, size_t(length - filled), off_t(offset + filled));
        if (count == 0)
            break;
        if (count < 0) {
            // A signal came before any byte was read, so the same request is repeated.
            if (errno == EINTR)
                continue;
            setError(error, systemError(errno));
            return -1;
        }
        filled += count;
    }
    return filled;
}

std::optional<quint64> TSReadableFile::size(PLError *error) const
{
    struct stat status;
    // Asks the descriptor, so the answer is for the file that was opened even if its path now
    // names another.
    if (::fstat(m_descriptor, &status) != 0) {
        setError(error, systemError(errno));
        return std::nullopt;
    }
    return quint64(status.st_size);
}

std::optional<quint64> TSReadableFile::sizeOfFile(const QUrl &url, PLError *error)
{
    const QByteArray path = TSNativePathOfFileURL(url);
    if (path.isEmpty()) {
        setError(error, missingURLError());
        return std::nullopt;
    }
    struct stat status;
    if (::stat(path.constData(), &status) != 0) {
        setError(error, systemError(errno));
        return std::nullopt;
    }
    return quint64(status.st_size);
}
