#include "TSCLIFileName.h"

#include "TSCLIConnectionPath.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace TSCLIFileName {

static constexpr char16_t FirstEscape = 0xDC80;
static constexpr char16_t LastEscape = 0xDCFF;

// The length of the valid UTF-8 sequence that starts at the index, with its
// code point; 0 when the byte there starts none (overlong forms and
// surrogates are not valid).
static qsizetype validSequenceAt(QByteArrayView bytes, qsizetype index, char32_t *codePoint)
{
    const auto byteAt = [&](qsizetype at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned char lead = byteAt(index);
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    qsizetype length = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, smallest = 0x80, *codePoint = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, smallest = 0x800, *codePoint = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, smallest = 0x10000, *codePoint = lead & 0x07;
    if (length == 0 || index + length > bytes.size())
        return 0;
    for (qsizetype next = index + 1; next < index + length; ++next) {
        if ((byteAt(next) & 0xC0) != 0x80)
            return 0;
        *codePoint = (*codePoint << 6) | (byteAt(next) & 0x3F);
    }
    const bool surrogate = *codePoint >= 0xD800 && *codePoint <= 0xDFFF;
    return *codePoint < smallest || *codePoint > 0x10FFFF || surrogate ? 0 : length;
}

bool isUTF8(QByteArrayView name)
{
    char32_t codePoint = 0;
    for (qsizetype index = 0; index < name.size();) {
        const qsizetype length = validSequenceAt(name, index, &codePoint);
        if (length == 0)
            return false;
        index += length;
    }
    return true;
}

QString fromNative(QByteArrayView name)
{
    if (isUTF8(name))
        return QString::fromUtf8(name);
    QString text;
    char32_t codePoint = 0;
    for (qsizetype index = 0; index < name.size();) {
        const qsizetype length = validSequenceAt(name, index, &codePoint);
        if (length == 0) {
            text += QChar(char16_t(FirstEscape - 0x80 + static_cast<unsigned char>(name[index])));
            ++index;
            continue;
        }
        text += QStringView(QChar::fromUcs4(codePoint));
        index += length;
    }
    return text;
}

QByteArray toNative(QStringView name)
{
    QByteArray bytes;
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) { bytes += name.sliced(runStart, end - runStart).toUtf8(); };
    for (qsizetype index = 0; index < name.size(); ++index) {
        const char16_t unit = name[index].unicode();
        if (QChar::isHighSurrogate(unit) && index + 1 < name.size() && name[index + 1].isLowSurrogate()) {
            ++index;
            continue;
        }
        if (unit < FirstEscape || unit > LastEscape)
            continue;
        flushRun(index);
        bytes += char(unit - FirstEscape + 0x80);
        runStart = index + 1;
    }
    flushRun(name.size());
    return bytes;
}

// Beside the application's private folder, not in it: what lies there is
// taken for the application's own snapshots.
static QString aliasFolderPath()
{
    return TSCLIConnectionPath::privateFolderPath() + QStringLiteral("-names");
}

// The name as shown, within the length a file name may have.
static QByteArray readableName(QByteArrayView name)
{
    QString readable = QString::fromUtf8(name);
    QByteArray bytes = readable.toUtf8();
    while (bytes.size() > NAME_MAX) {
        readable.chop(1);
        bytes = readable.toUtf8();
    }
    return bytes;
}

QString aliasForNativePath(const QByteArray &absolutePath)
{
    if (!absolutePath.startsWith('/'))
        return {};
    const QString folder = aliasFolderPath();
    const QByteArray nativeFolder = QFile::encodeName(folder);
    if ((::mkdir(nativeFolder.constData(), 0700) != 0 && errno != EEXIST) || !TSCLIConnectionPath::isPrivateFolder(folder))
        return {};
    // A folder of its own for each path, so that two files of one name in two folders keep their names.
    const QByteArray pathFolder =
        nativeFolder + '/' + QCryptographicHash::hash(absolutePath, QCryptographicHash::Sha1).toHex();
    if (::mkdir(pathFolder.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    const QByteArray alias = pathFolder + '/' + readableName(QByteArrayView(absolutePath).sliced(absolutePath.lastIndexOf('/') + 1));
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::symlink(absolutePath.constData(), alias.constData()) == 0)
            return QFile::decodeName(alias);
        if (errno != EEXIST)
            return {};
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(alias.constData(), target.data(), size_t(target.size()));
        if (length >= 0 && target.left(length) == absolutePath)
            return QFile::decodeName(alias);
        ::unlink(alias.constData());
    }
    return {};
}

bool isAlias(const QString &path)
{
    return path.startsWith(aliasFolderPath() + u'/');
}

QString readableTargetOfAlias(const QString &alias)
{
    char *resolved = ::realpath(QFile::encodeName(alias).constData(), nullptr);
    if (!resolved)
        return {};
    const QString readable = QString::fromUtf8(resolved);
    std::free(resolved);
    return readable;
}

} // namespace TSCLIFileName
