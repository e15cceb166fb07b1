#include "TSContentSniffer.h"

#include "TSCoreImageRep.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <magic.h>
#include <unicode/ucnv.h>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>

namespace {

struct SnifferConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

} // namespace

static const QByteArray kDebianMagicFilePath = QByteArrayLiteral("/usr/share/misc/magic.mgc");

// MAGIC_ERROR makes libmagic report a file it cannot open or read as an
// error; without it the answer would be the text "cannot open `…'", which
// the steps below would take for a named encoding, that is for text.
static constexpr int kTypeFlags = MAGIC_MIME_TYPE | MAGIC_ERROR;
static constexpr int kEncodingFlags = MAGIC_MIME_ENCODING | MAGIC_ERROR;

// ICU's detector names some encoding for any bytes at all, machine code
// included (rated 5 to 40 of 100 on the binaries we tried); a guess rated
// below this is no evidence of text.
static constexpr int32_t kMinimumDetectionConfidence = 50;

static std::mutex &snifferLock()
{
    static std::mutex lock;
    return lock;
}

static QString errorText(const char *text)
{
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("(null)");
}

// Decoded start to end without one malformed or unmappable sequence. Decodes
// through a small buffer, so a large file costs no large allocation.
static bool decodesCleanly(const char *encodingName, std::span<const char> bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, SnifferConverterCloser> converter(ucnv_open(encodingName, &status));
    if (U_FAILURE(status))
        return false;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return false;
    std::array<UChar, 16384> buffer;
    const char *source = bytes.data();
    const char *const sourceEnd = bytes.data() + bytes.size();
    do {
        status = U_ZERO_ERROR;
        UChar *target = buffer.data();
        ucnv_toUnicode(converter.get(), &target, buffer.data() + buffer.size(), &source, sourceEnd, nullptr, true,
                       &status);
    } while (status == U_BUFFER_OVERFLOW_ERROR);
    return U_SUCCESS(status);
}

// The encoding ICU's detector rates highest, when it rates it high enough.
static QByteArray detectedEncoding(std::span<const char> bytes)
{
    return TSStringEncoding::detectedEncodingOfBytes(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                                     kMinimumDetectionConfidence)
        .name();
}

// Whether the bytes read as text: whole and valid in UTF-8, as the system's
// own text reading tries first, else in the encoding ICU detects.
static bool bytesReadAsText(std::span<const char> bytes)
{
    if (decodesCleanly("UTF-8", bytes))
        return true;
    const QByteArray encoding = detectedEncoding(bytes);
    return !encoding.isEmpty() && decodesCleanly(encoding.constData(), bytes);
}

static bool fileReadsAsText(const QString &path, qint64 size)
{
    if (size == 0)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const uchar *mapped = file.map(0, size);
    if (!mapped)
        return false;
    return bytesReadAsText({reinterpret_cast<const char *>(mapped), static_cast<size_t>(size)});
}

static std::optional<TSContentClassification> classificationForMimeType(const QString &mimeType, const QString &path)
{
    if (mimeType == QLatin1String("application/x-directory") || mimeType == QLatin1String("inode/directory"))
        return TSContentClassificationFolder;
    if (mimeType.startsWith(QLatin1String("image/")))
        return TSContentClassificationImage;
    if (mimeType.startsWith(QLatin1String("text/")))
        return TSContentClassificationText;
    if (mimeType.startsWith(QLatin1String("application/vnd.openxmlformats")))
        return TSContentClassificationText;
    if (mimeType.startsWith(QLatin1String("application/pdf")))
        return TSCoreImageRep::pdfIsImageAtPath(path) ? TSContentClassificationImage : TSContentClassificationText;
    if (mimeType.startsWith(QLatin1String("application/json")))
        return TSContentClassificationJSON;
    return std::nullopt;
}

TSContentSniffer &TSContentSniffer::sharedContentSniffer()
{
    // Never destroyed: its handle stays open for the life of the process.
    static TSContentSniffer *const shared = new TSContentSniffer();
    return *shared;
}

TSContentClassification TSContentSniffer::sharedClassificationForFilePath(const QString &path)
{
    return sharedContentSniffer().classificationForFilePath(path);
}

QByteArray TSContentSniffer::_magicFilePath()
{
    return QFile::exists(QFile::decodeName(kDebianMagicFilePath)) ? kDebianMagicFilePath : QByteArray();
}

TSContentSniffer::TSContentSniffer()
    : TSContentSniffer(_magicFilePath())
{
}

TSContentSniffer::TSContentSniffer(const QByteArray &magicFilePath)
    : m_sniffer(magic_open(kTypeFlags))
{
    static const QString method = QStringLiteral("init");
    if (magicFilePath.isEmpty()) {
        qInfo().noquote() << UnableToFindMagicFileMessage.arg(description(), method);
        return;
    }
    m_didLoadMagicFile = m_sniffer && magic_load(m_sniffer, magicFilePath.constData()) == 0;
    if (!m_didLoadMagicFile)
        qInfo().noquote() << UnableToLoadMagicFileMessage.arg(description(), method,
                                                              QString::fromLocal8Bit(magicFilePath));
}

TSContentSniffer::~TSContentSniffer()
{
    if (m_sniffer)
        magic_close(m_sniffer);
}

TSContentClassification TSContentSniffer::classificationForFilePath(const QString &path) const
{
    if (!m_didLoadMagicFile)
        return TSContentClassificationError;
    std::lock_guard lock(snifferLock());

    const QByteArray nativePath = QFile::encodeName(path);
    magic_setflags(m_sniffer, kTypeFlags);
    const char *type = magic_file(m_sniffer, nativePath.constData());
    const char *error = magic_error(m_sniffer);
    if (!type || error) {
        qInfo().noquote() << SniffingErrorMessage.arg(path, errorText(error));
        return TSContentClassificationError;
    }
    if (const std::optional<TSContentClassification> decided = classificationForMimeType(QString::fromUtf8(type), path))
        return *decided;
    return classificationOfUndecidedType(path, nativePath);
}

// The steps after a MIME type that settles nothing; runs under the lock.
TSContentClassification TSContentSniffer::classificationOfUndecidedType(const QString &path,
                                                                        const QByteArray &nativePath) const
{
    magic_setflags(m_sniffer, kEncodingFlags);
    const char *answer = magic_file(m_sniffer, nativePath.constData());
    if (!answer)
        return TSContentClassificationError;
    const QString encoding = QString::fromUtf8(answer);
    if (magic_error(m_sniffer))
        return TSContentClassificationError;
    if (!encoding.contains(QLatin1String("binary")))
        return TSContentClassificationText;

    // Only a regular file has a size; a pipe or a device would never end.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > LargestReadableBinaryFileSize)
        return TSContentClassificationBinary;
    return fileReadsAsText(path, info.size()) ? TSContentClassificationText : TSContentClassificationBinary;
}

QList<TSContentClassification> TSContentSniffer::classificationForFilePaths(const QStringList &paths) const
{
    QList<TSContentClassification> classifications;
    classifications.reserve(paths.size());
    for (const QString &path : paths)
        classifications.append(classificationForFilePath(path));
    return classifications;
}

TSStringEncoding TSContentSniffer::getCFStringEncodingForFile(const QString &path) const
{
    std::lock_guard lock(snifferLock());
    if (!m_didLoadMagicFile)
        return {};
    magic_setflags(m_sniffer, kEncodingFlags);
    const char *answer = magic_file(m_sniffer, QFile::encodeName(path).constData());
    if (!answer)
        return {};
    return TSStringEncoding::fromIANACharSetName(answer);
}

TSStringEncoding TSContentSniffer::getCFStringEncodingForURL(const QUrl &url) const
{
    if (!url.isLocalFile()) {
        const QString reason
            = NotAFileURLMessage.arg(description(), QStringLiteral("getCFStringEncodingForURL"), url.toString());
        throw std::invalid_argument(reason.toStdString());
    }
    return getCFStringEncodingForFile(url.toLocalFile());
}

QString TSContentSniffer::description() const
{
    return QStringLiteral("<TSContentSniffer: %1>").arg(QString::asprintf("%p", static_cast<const void *>(this)));
}
