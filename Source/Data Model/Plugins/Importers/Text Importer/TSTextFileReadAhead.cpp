#include "TSTextFileReadAhead.h"

#include "TSTextFileReader.h"
#include "VLStringLineRanges.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

#include <future>
#include <mutex>

namespace {

// What tells one state of a file from another without reading it again. The
// change time is left out: linking a file to a second name changes it.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    bool operator==(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::optional<FileIdentity> identityOfFile(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

// A file being read, and the copy of it that will be asked for instead, if any.
struct ReadingAhead
{
    QString readPath;
    FileIdentity readIdentity;
    std::optional<FileIdentity> copyIdentity;
    std::shared_future<std::optional<TSTextFileReading>> reading;
};

std::mutex &tableLock()
{
    static std::mutex lock;
    return lock;
}

// Keyed by the path the importer will read.
QHash<QString, ReadingAhead> &table()
{
    static QHash<QString, ReadingAhead> readings;
    return readings;
}

// Resources read a symbolic link through its target: both ends name the target.
QString keyOfPath(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The reading, its lines counted while the application still starts up: the
// import then hands the table on instead of counting the lines itself.
std::optional<TSTextFileReading> readAndCountLines(const QString &path)
{
    std::optional<TSTextFileReading> reading = TSTextFileReader::readUTF8TextFileAtPath(path);
    if (reading && !reading->mutatedString.isNull())
        reading->mutatedLineRanges = std::make_shared<VLLineRangeTable>(getLineRanges(reading->mutatedString));
    return reading;
}

} // namespace

void TSTextFileReadAhead::start(const QString &path)
{
    const QString key = keyOfPath(path);
    const std::optional<FileIdentity> identity = identityOfFile(key);
    if (!identity || !TSTextFileReader::readsAsPlainText(key))
        return;
    std::lock_guard lock(tableLock());
    if (table().contains(key))
        return;
    table().insert(key, {key, *identity, std::nullopt, std::async(std::launch::async, [key] {
                                                           return readAndCountLines(key);
                                                       }).share()});
}

void TSTextFileReadAhead::fileWasCopied(const QString &source, const QString &copy)
{
    const QString sourceKey = keyOfPath(source);
    const QString copyKey = keyOfPath(copy);
    std::lock_guard lock(tableLock());
    if (table().isEmpty() || sourceKey.isEmpty() || copyKey.isEmpty() || !table().contains(sourceKey))
        return;
    ReadingAhead ahead = table().take(sourceKey);
    // A file changed before it was copied: the copy is not what is being read.
    if (identityOfFile(sourceKey) != ahead.readIdentity)
        return;
    ahead.copyIdentity = identityOfFile(copyKey);
    if (ahead.copyIdentity)
        table().insert(copyKey, std::move(ahead));
}

std::optional<TSTextFileReading> TSTextFileReadAhead::take(const QString &path)
{
    {
        std::lock_guard lock(tableLock());
        if (table().isEmpty())
            return std::nullopt;
    }
    const QString key = keyOfPath(path);
    ReadingAhead ahead;
    {
        std::lock_guard lock(tableLock());
        ahead = table().take(key);
    }
    if (!ahead.reading.valid())
        return std::nullopt;
    std::optional<TSTextFileReading> reading = ahead.reading.get();
    // Read from the file as it was when reading began; a file changed since is read again.
    if (identityOfFile(ahead.readPath) != ahead.readIdentity)
        return std::nullopt;
    if (ahead.copyIdentity && identityOfFile(key) != ahead.copyIdentity)
        return std::nullopt;
    return reading;
}

void TSTextFileReadAhead::discardUntaken()
{
    QHash<QString, ReadingAhead> untaken;
    {
        std::lock_guard lock(tableLock());
        untaken.swap(table());
    }
    for (const ReadingAhead &ahead : std::as_const(untaken))
        ahead.reading.wait();
}
