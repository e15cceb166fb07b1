#include "TSCLIInterpreter.h"

#include "TSLDebugLog.h"
#include "TSPrintFormatted.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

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

static bool readToEnd(int fileDescriptor, QByteArray *data)
{
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fileDescriptor, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data->append(buffer, count);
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
    QByteArray data;
    const bool read = readToEnd(fileDescriptor, &data);
    if (!read || data.isEmpty()) {
        QDir().rmdir(folder);
        return std::nullopt;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        m_interpretError = TSCLIError(file.errorString());
        QDir().rmdir(folder);
        return std::nullopt;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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

static bool showsDataOrEnd(int fileDescriptor, std::chrono::milliseconds wait)
{
    pollfd request{fileDescriptor, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&request, 1, int(wait.count()));
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

void TSCLIInterpreter::readStandardInputForParser(const QStringList &arguments)
{
    static const QStringList standardInputNames = {QStringLiteral("-"), QStringLiteral("/dev/stdin"), QStringLiteral("/dev/fd/0")};
    const bool named = std::any_of(standardInputNames.begin(), standardInputNames.end(),
                                   [&](const QString &name) { return arguments.mid(1).contains(name); });
    if (!named && !showsDataOrEnd(STDIN_FILENO, ImplicitStandardInputWait)) {
        TSLDebugLog(QStringLiteral("Standard input stayed idle; not read"));
        return;
    }
    m_parser->setStdinTempFile(tempFileFromFileDescriptor(STDIN_FILENO));
}
