#include "TSDocumentFileWriting.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariantMap>

#include <unicode/ucnv.h>

#include <array>
#include <memory>

PLError TSFileError(qint64 code, const QString &format, const QString &path, const QString &reason)
{
    QVariantMap userInfo {{PLError::LocalizedDescriptionKey, format.arg(QFileInfo(path).fileName())},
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
const std::array<WideByteOrder, 4> kWritingByteOrders {{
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

std::optional<QByteArray> TSEncodedText(const QString &text, const TSStringEncoding &encoding, bool withUTF8ByteOrderMark,
                                        QByteArrayView replacedFileStart)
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

bool TSWriteFileAtomically(const QString &path, const std::function<bool(QSaveFile &)> &write, PLError *error)
{
    const QFileInfo existing(path);
    const bool replacing = existing.exists();
    const QFileDevice::Permissions permissions = replacing ? existing.permissions() : QFileDevice::Permissions();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit()) {
        if (error)
            *error = TSFileError(TSFileWriteUnknownError, TSFileWriteErrorFormat, path, file.errorString());
        return false;
    }
    // The new file is the old one for whoever may read or run it.
    if (replacing && QFileInfo(path).permissions() != permissions)
        QFile::setPermissions(path, permissions);
    return true;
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
    return TSWriteFileAtomically(path, [&](QSaveFile &file) { return file.write(*bytes) == bytes->size(); }, error);
}
