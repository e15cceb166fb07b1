/*
 * Converts file names between bytes and text in both directions, and handles aliases for paths.
 * fromNative decodes sequence by sequence and turns each leftover byte into a lone surrogate;
 * toNative encodes the text between such surrogates and puts their bytes back. The alias functions
 * take the folder and the link from TSCLINativeName and convert its results to text.
 */
#include "TSCLIFileName.h"

#include "TSCLINativeName.h"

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
    // Checked before the following bytes are read, so a character cut off at the end of a name is
    // not read past the end.
    if (length == 0 || index + length > bytes.size())
        return 0;
    for (qsizetype next = index + 1; next < index + length; ++next) {
        if ((byteAt(next) & 0xC0) != 0x80)
            return 0;
        *codePoint = (*codePoint << 6) | (byteAt(next) & 0x3F);
    }
    // The bytes ED B2 80 would decode to U+DC80, which toNative would turn into the single byte
    // 80. Refused here, they become three escapes and come back unchanged. The smallest value
    // refuses overlong forms such as E0 80 80.
    const bool surrogate = *codePoint >= 0xD800 && *codePoint <= 0xDFFF;
    return *codePoint < smallest || *codePoint > 0x10FFFF || surrogate ? 0 : length;
}

bool isUTF8(QByteArrayView name)
{
    return TSCLINativeName::isUTF8(std::string_view(name.data(), size_t(name.size())));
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
            // The byte E9 becomes U+DCE9. Only this one byte is consumed, so decoding resumes at
            // the next: 61 C3 62 gives "a", U+DCC3, "b".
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
    // Encodes the ordinary text from runStart up to the end given, which is left out.
    const auto flushRun = [&](qsizetype end) { bytes += name.sliced(runStart, end - runStart).toUtf8(); };
    for (qsizetype index = 0; index < name.size(); ++index) {
        const char16_t unit = name[index].unicode();
        // The low half of a true pair can lie in the escape range: U+10080 is D800 DC80. Stepping
        // over both halves keeps the pair in its run.
        if (QChar::isHighSurrogate(unit) && index + 1 < name.size() && name[index + 1].isLowSurrogate()) {
            ++index;
            continue;
        }
        if (unit < FirstEscape || unit > LastEscape)
            continue;
        // The text before the escape must go out first to keep the bytes in order.
        flushRun(index);
        bytes += char(unit - FirstEscape + 0x80);
        runStart = index + 1;
    }
    // Writes what follows the last escape, or the whole name when it has none.
    flushRun(name.size());
    return bytes;
}

static QString aliasFolderPath()
{
    return QFile::decodeName(QByteArray::fromStdString(TSCLINativeName::aliasFolderPath()));
}

QString aliasForNativePath(const QByteArray &absolutePath)
{
    return QFile::decodeName(
        QByteArray::fromStdString(TSCLINativeName::aliasForNativePath(absolutePath.toStdString())));
}

bool isAlias(const QString &path)
{
    // The slash keeps out the folder itself and any neighbour whose name merely starts the same.
    return path.startsWith(aliasFolderPath() + u'/');
}

QString readableTargetOfAlias(const QString &alias)
{
    // Given no buffer, realpath allocates the result, which must be freed here once it has been
    // copied into text.
    char *resolved = ::realpath(QFile::encodeName(alias).constData(), nullptr);
    if (!resolved)
        return {};
    const QString readable = QString::fromUtf8(resolved);
    std::free(resolved);
    return readable;
}

} // namespace TSCLIFileName
