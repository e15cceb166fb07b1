#include "TSDocumentFileWriting.h"

#include "TSCLIFileName.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QVariantMap>

#include <unicode/ucnv.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

PLError TSFileError(qint64 code, const QString &format, const QString &path, const QString &reason)
{
    QVariantMap userInfo{{PLError::LocalizedDescriptionKey, format.arg(QFileInfo(path).fileName())},
                         {TSFilePathErrorKey, path}};
    if (!reason.isEmpty())
        userInfo.insert(TSFailureReasonErrorKey, reason);
    return PLError(PLError::CocoaDomain, code, userInfo);
}

namespace {

struct WritingConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

struct WideByteOrder
{
    QByteArray encodingName;
    QByteArray mark;
    const char *unmarkedEncodingName;
};

// Longest marks first: UTF-32 little-endian begins with UTF-16 little-endian's mark.
const std::array<WideByteOrder, 4> kWritingByteOrders{{
    {QByteArrayLiteral("UTF-32"), QByteArrayLiteral("\xFF\xFE\x00\x00"), "UTF-32LE"},
    {QByteArrayLiteral("UTF-32"), QByteArrayLiteral("\x00\x00\xFE\xFF"), "UTF-32BE"},
    {QByteArrayLiteral("UTF-16"), QByteArrayLiteral("\xFF\xFE"), "UTF-16LE"},
    {QByteArrayLiteral("UTF-16"), QByteArrayLiteral("\xFE\xFF"), "UTF-16BE"},
}};

const QByteArray kUTF8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

std::optional<QByteArray> strictlyEncoded(const QString &text, const char *encodingName)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, WritingConverterCloser> converter(ucnv_open(encodingName, &status));
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const int32_t needed = ucnv_fromUChars(converter.get(), nullptr, 0, source, int32_t(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    QByteArray bytes(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    ucnv_fromUChars(converter.get(), bytes.data(), needed, source, int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QByteArray> TSEncodedText(const QString &text, const TSStringEncoding &encoding,
                                        bool withUTF8ByteOrderMark, QByteArrayView replacedFileStart)
{
    const QByteArray name = encoding.isValid() ? encoding.name() : QByteArrayLiteral("UTF-8");
    for (const WideByteOrder &order : kWritingByteOrders) {
        if (name != order.encodingName || !replacedFileStart.startsWith(order.mark))
            continue;
        std::optional<QByteArray> bytes = strictlyEncoded(text, order.unmarkedEncodingName);
        if (bytes)
            bytes->prepend(order.mark);
        return bytes;
    }
    std::optional<QByteArray> bytes = strictlyEncoded(text, name.constData());
    if (bytes && withUTF8ByteOrderMark && name == "UTF-8" && !bytes->startsWith(kUTF8Mark))
        bytes->prepend(kUTF8Mark);
    return bytes;
}

namespace {

// The system's failure in the words a user can act on, and the error code that goes with it.
QString writeFailureReason(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("There isn’t enough space left on the disk.");
    case EROFS:
        return QStringLiteral("The disk is read-only.");
    case EACCES:
    case EPERM:
        return QStringLiteral("You don’t have permission to write it.");
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

qint64 writeErrorCode(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return TSFileWriteOutOfSpaceError;
    case EROFS:
        return TSFileWriteVolumeReadOnlyError;
    case EACCES:
    case EPERM:
        return TSFileWriteNoPermissionError;
    default:
        return TSFileWriteUnknownError;
    }
}

// A callback that failed without a failure of the system (a source it could not read) reports its own error.
constexpr int CallbackFailed = -1;

class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1)
        : m_descriptor(descriptor)
    {
    }
    Descriptor(Descriptor &&other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    {
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { close(); }
    int get() const { return m_descriptor; }
    bool isValid() const { return m_descriptor >= 0; }
    // 0, or what the system said: a delayed write failure shows here on some file systems.
    int close()
    {
        const int descriptor = std::exchange(m_descriptor, -1);
        return descriptor < 0 || ::close(descriptor) == 0 ? 0 : errno;
    }

private:
    int m_descriptor;
};

// The callback's writes go straight to the descriptor; the first failure keeps its cause.
class DescriptorWriter : public QIODevice
{
public:
    explicit DescriptorWriter(int descriptor)
        : m_descriptor(descriptor)
    {
        open(WriteOnly | Unbuffered);
    }
    int failure() const { return m_failure; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        for (qint64 written = 0; written < size;) {
            const ssize_t count = ::write(m_descriptor, data + written, size_t(size - written));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                m_failure = errno;
                return -1;
            }
            written += count;
        }
        return size;
    }

private:
    int m_descriptor;
    int m_failure = 0;
};

// 0 once the callback wrote everything and it reached the disk.
int writeThrough(int descriptor, const std::function<bool(QIODevice &)> &write)
{
    DescriptorWriter writer(descriptor);
    if (!write(writer))
        return writer.failure() != 0 ? writer.failure() : CallbackFailed;
    return ::fsync(descriptor) == 0 ? 0 : errno;
}

int copyContents(int from, int to)
{
    if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0 || ::ftruncate(to, 0) != 0)
        return errno;
    std::vector<char> buffer(1 << 20);
    DescriptorWriter writer(to);
    for (;;) {
        const ssize_t count = ::read(from, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        if (count == 0)
            return ::fsync(to) == 0 ? 0 : errno;
        if (writer.write(buffer.data(), count) != count)
            return writer.failure();
    }
}

// The folder of a native path, for opening: "." for a bare name.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// A new file beside the target, hidden, that nothing else has opened. Paths
// are bytes: the name need not be UTF-8.
Descriptor createBeside(const QByteArray &target, const QByteArray &suffix, mode_t mode, QByteArray *path)
{
    const qsizetype slash = target.lastIndexOf('/');
    for (int attempt = 0; attempt < 100; ++attempt) {
        *path = target.left(slash + 1) + '.' + target.mid(slash + 1) + '.'
            + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + suffix;
        Descriptor created(::open(path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (created.isValid() || errno != EEXIST)
            return created;
    }
    return Descriptor();
}

// Every extended attribute of the original, ACLs among them; false when one cannot be set.
bool copyExtendedAttributes(const QByteArray &from, int to)
{
    ssize_t size = ::listxattr(from.constData(), nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;
    QByteArray names(size, '\0');
    size = ::listxattr(from.constData(), names.data(), names.size());
    if (size < 0)
        return false;
    for (const QByteArray &name : names.left(size).split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t length = ::getxattr(from.constData(), name.constData(), nullptr, 0);
        QByteArray value(std::max<ssize_t>(length, 0), '\0');
        if (length < 0 || ::getxattr(from.constData(), name.constData(), value.data(), value.size()) != length
            || ::fsetxattr(to, name.constData(), value.constData(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

// Owner and group first (a change of owner clears the set-ID bits), then the
// extended attributes, then the mode. False when any of it cannot be kept.
bool takeIdentity(int descriptor, const QByteArray &original, const struct stat &status)
{
    return ::fchown(descriptor, status.st_uid, status.st_gid) == 0 && copyExtendedAttributes(original, descriptor)
        && ::fchmod(descriptor, status.st_mode & 07777) == 0;
}

void syncFolderOf(const QByteArray &path)
{
    const Descriptor folder(::open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isValid())
        ::fsync(folder.get());
}

// The written copy takes the file's place, with its identity; the file stays
// as it was until the rename. Empty once done; the cause otherwise, or
// nothing when the identity cannot be kept this way.
std::optional<int> replaceByRename(const QByteArray &targetPath, const struct stat *original,
                                   const std::function<bool(QIODevice &)> &write)
{
    QByteArray copyPath;
    Descriptor copy = createBeside(targetPath, QByteArray(), original ? 0600 : 0666, &copyPath);
    if (!copy.isValid())
        return errno;
    const auto discard = [&](std::optional<int> result) {
        copy.close();
        ::unlink(copyPath.constData());
        return result;
    };
    if (original && !takeIdentity(copy.get(), targetPath, *original))
        return discard(std::nullopt);
    if (const int failure = writeThrough(copy.get(), write); failure != 0)
        return discard(failure);
    if (const int failure = copy.close(); failure != 0)
        return discard(failure);
    if (::rename(copyPath.constData(), targetPath.constData()) != 0)
        return discard(errno);
    syncFolderOf(targetPath);
    return 0;
}

// The file itself is rewritten, after a backup beside it that puts the old
// bytes back when the write fails and goes once the write is complete.
int rewriteInPlace(const QByteArray &targetPath, const std::function<bool(QIODevice &)> &write, QString *keptBackup)
{
    const Descriptor original(::open(targetPath.constData(), O_RDONLY | O_CLOEXEC));
    Descriptor file(::open(targetPath.constData(), O_WRONLY | O_CLOEXEC));
    if (!original.isValid() || !file.isValid())
        return errno;
    QByteArray backupPath;
    Descriptor backup = createBeside(targetPath, QByteArrayLiteral(".backup"), 0600, &backupPath);
    if (!backup.isValid())
        return errno;
    if (const int failure = copyContents(original.get(), backup.get()); failure != 0) {
        backup.close();
        ::unlink(backupPath.constData());
        return failure;
    }
    int failure = ::ftruncate(file.get(), 0) == 0 ? writeThrough(file.get(), write) : errno;
    if (failure == 0)
        failure = file.close();
    if (failure != 0) {
        const Descriptor restoring(::open(backupPath.constData(), O_RDONLY | O_CLOEXEC));
        const Descriptor reopened(file.isValid() ? -1 : ::open(targetPath.constData(), O_WRONLY | O_CLOEXEC));
        const int into = file.isValid() ? file.get() : reopened.get();
        if (!restoring.isValid() || into < 0 || copyContents(restoring.get(), into) != 0) {
            *keptBackup = TSCLIFileName::fromNative(backupPath);
            return failure;
        }
    }
    backup.close();
    ::unlink(backupPath.constData());
    return failure;
}

} // namespace

bool TSWriteFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write, PLError *error)
{
    // A link is followed: the file it names is the one saved. The link that
    // stands for a name Qt cannot reach is resolved to that name's bytes, so
    // that the new copy or the backup lies beside the file, not in the
    // private folder of links; a link that leads nowhere is written through,
    // which fails with the cause.
    const QFileInfo existing(path);
    bool throughLink = TSCLIFileName::isAlias(existing.filePath());
    QByteArray target = QFile::encodeName(existing.exists() && !throughLink ? existing.canonicalFilePath() : path);
    if (throughLink) {
        if (char *resolved = ::realpath(target.constData(), nullptr)) {
            target = resolved;
            std::free(resolved);
            throughLink = false;
        }
    }
    struct stat status
    {
    };
    const bool replacing = ::stat(target.constData(), &status) == 0;
    QString keptBackup;
    std::optional<int> failure;
    // A second name of the file would keep the old bytes after a rename.
    if (!throughLink && (!replacing || status.st_nlink == 1))
        failure = replaceByRename(target, replacing ? &status : nullptr, write);
    if (!failure)
        failure = rewriteInPlace(target, write, &keptBackup);
    if (*failure == 0)
        return true;
    if (error && *failure != CallbackFailed) {
        QString reason = writeFailureReason(*failure);
        if (!keptBackup.isEmpty())
            reason += QStringLiteral(" Its earlier content is kept in “%1”.").arg(keptBackup);
        *error = TSFileError(writeErrorCode(*failure), TSFileWriteErrorFormat, path, reason);
    } else if (error) {
        *error = TSFileError(TSFileWriteUnknownError, TSFileWriteErrorFormat, path);
    }
    return false;
}

bool TSWriteTextFileAtomically(const QString &path, const QString &text, const TSStringEncoding &encoding,
                               bool withUTF8ByteOrderMark, PLError *error)
{
    QByteArray replacedFileStart;
    if (QFile replaced(path); replaced.open(QIODevice::ReadOnly))
        replacedFileStart = replaced.read(4);
    const std::optional<QByteArray> bytes = TSEncodedText(text, encoding, withUTF8ByteOrderMark, replacedFileStart);
    if (!bytes) {
        if (error)
            *error = TSFileError(TSFileWriteInapplicableStringEncodingError, TSFileWriteErrorFormat, path,
                                 TSInapplicableEncodingFormat.arg(QString::fromLatin1(encoding.name())));
        return false;
    }
    return TSWriteFileAtomically(
        path, [&](QIODevice &file) { return file.write(*bytes) == bytes->size(); }, error);
}
