#include "TSCLIInterpreter.h"

#include "TSLDebugLog.h"
#include "TSPrintFormatted.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

static QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The user's private folder for temporary items, shared with the application:
// $XDG_RUNTIME_DIR/app.tessellarium, else a folder of the user's own under the
// system temporary folder. Answers an empty path with the reason when the
// folder is missing, not a folder, not the user's, or open to others.
static QString privateFolder(QString *reason)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() ? runtime + QStringLiteral("/app.tessellarium")
                                              : QDir::tempPath() + QStringLiteral("/app.tessellarium-%1").arg(geteuid());
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        *reason = systemErrorText(errno);
        return {};
    }
    struct stat status;
    if (::lstat(native.constData(), &status) != 0) {
        *reason = systemErrorText(errno);
        return {};
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid() || (status.st_mode & 077) != 0) {
        *reason = QStringLiteral("%1 is not a private folder of this user").arg(folder);
        return {};
    }
    return folder;
}

// A new folder of its own for each copy, as the application expects.
static QString newReplacementFolder(QString *reason)
{
    const QString folder = privateFolder(reason);
    if (folder.isEmpty())
        return {};
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/tsdiff-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        *reason = systemErrorText(errno);
        return {};
    }
    return QFile::decodeName(pattern);
}

// Copies the stream into the file as it comes, up to the bound. The number
// of bytes copied, or nothing with the reason.
static std::optional<qint64> copyStream(int from, int to, QString *reason)
{
    std::vector<char> buffer(1 << 16);
    qint64 copied = 0;
    for (;;) {
        const ssize_t count = ::read(from, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            *reason = systemErrorText(errno);
            return std::nullopt;
        }
        if (count == 0)
            return copied;
        if (copied + count > TSCLIInterpreter::StreamCopyLimit) {
            *reason = TSCLIInterpreter::StreamTooLongFormat.arg(TSCLIInterpreter::StreamCopyLimit / (1024 * 1024));
            return std::nullopt;
        }
        for (ssize_t written = 0; written < count;) {
            const ssize_t step = ::write(to, buffer.data() + written, size_t(count - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step < 0) {
                *reason = systemErrorText(errno);
                return std::nullopt;
            }
            written += step;
        }
        copied += count;
    }
}

std::optional<QString> TSCLIInterpreter::readFileDescriptorPathIntoTempFile(int fileDescriptor)
{
    QString reason;
    const QString folder = newReplacementFolder(&reason);
    if (folder.isEmpty()) {
        TSPrintFormatted(stderr, QStringLiteral("Error creating temporary file: %1\n").arg(reason));
        return std::nullopt;
    }
    const quint32 random = QRandomGenerator::system()->generate();
    const QString path = folder + QStringLiteral("/tsdiff-%1%2.stdin")
                                      .arg(random & 0xff, 2, 16, QLatin1Char('0'))
                                      .arg((random >> 8) & 0xff, 2, 16, QLatin1Char('0'));
    const QByteArray native = QFile::encodeName(path);
    // Written as it is read, never held whole: the copy is handed over only once complete.
    const int copy = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    std::optional<qint64> copied;
    if (copy < 0)
        reason = systemErrorText(errno);
    else
        copied = copyStream(fileDescriptor, copy, &reason);
    if (copy >= 0 && ::close(copy) != 0 && copied) {
        reason = systemErrorText(errno);
        copied.reset();
    }
    if (!copied || *copied == 0) {
        ::unlink(native.constData());
        QDir().rmdir(folder);
        if (!copied)
            m_interpretError = TSCLIError(StreamCopyErrorFormat.arg(reason));
        return std::nullopt;
    }
    TSLDebugLog(QStringLiteral("Wrote to: %1").arg(path));
    return path;
}

std::optional<TSCLIFileArgument> TSCLIInterpreter::tempFileFromFileDescriptor(int fileDescriptor)
{
    const auto path = readFileDescriptorPathIntoTempFile(fileDescriptor);
    if (!path)
        return std::nullopt;
    return TSCLIFileArgument{*path, std::nullopt, true};
}

std::optional<TSCLIFileArgument> TSCLIInterpreter::tempFileFromFileDescriptorPath(const QString &path)
{
    TSLDebugLog(QStringLiteral("Reading from file descriptor path %1").arg(path));
    const int fileDescriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fileDescriptor < 0)
        return std::nullopt;
    auto file = tempFileFromFileDescriptor(fileDescriptor);
    ::close(fileDescriptor);
    return file;
}

QList<TSCLIFileArgument> TSCLIInterpreter::readFileDescriptorPathsIntoTempFiles(const QList<TSCLIFileArgument> &files)
{
    QList<TSCLIFileArgument> result;
    for (const TSCLIFileArgument &file : files) {
        if (file.path != u"/dev/stdin" && !file.path.startsWith(QLatin1String("/dev/fd/"))) {
            result.append(file);
            continue;
        }
        if (auto copy = tempFileFromFileDescriptorPath(file.path))
            result.append(*copy);
        else
            TSPrintFormatted(stderr, QStringLiteral("bad file descriptor: %1\n").arg(file.path));
    }
    return result;
}

void TSCLIInterpreter::readStandardInputForParser(const QStringList &arguments)
{
    // Only a file argument that names it: a pipe the caller merely left open is not the user's input.
    static const QStringList standardInputNames = {QStringLiteral("-"), QStringLiteral("/dev/stdin"), QStringLiteral("/dev/fd/0")};
    const bool named = std::any_of(standardInputNames.begin(), standardInputNames.end(),
                                   [&](const QString &name) { return arguments.mid(1).contains(name); });
    if (!named) {
        TSLDebugLog(QStringLiteral("Standard input is not named; not read"));
        return;
    }
    m_parser->setStdinTempFile(tempFileFromFileDescriptor(STDIN_FILENO));
}
