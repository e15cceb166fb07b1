#pragma once

#include "TSTextFileReading.h"

#include <QString>

#include <functional>
#include <optional>

// Reads one file as text, the way the text importer needs it: property lists
// as XML text, PDF files and word-processor documents as their text, other
// files decoded in the encoding that a byte-order mark, UTF-8, ICU's
// detector, libmagic or, last, a list of single-byte encodings gives. The
// file is opened read-only, once. Reentrant; runs on the importer's thread.
class TSTextFileReader
{
public:
    TSTextFileReader() = delete;

    // Files larger than this are refused: ICU's converters take 32-bit
    // lengths, and a 1 GiB file decodes to at most 2^30 UTF-16 units in any
    // single-byte encoding, still inside that range.
    static constexpr qint64 LargestTextFileSize = qint64(1) << 30;

    // Tried in this order when nothing else names the encoding; the first
    // that decodes the whole file is taken. The last one decodes anything.
    static const QList<TSStringEncoding> &availableStringEncodings();

    // Error codes of the general domain (PLError::CocoaDomain) that the
    // reading reports, each with the path under FilePathErrorKey.
    static constexpr qint64 FileReadUnknownErrorCode = 256;
    static constexpr qint64 FileReadNoPermissionErrorCode = 257;
    static constexpr qint64 FileReadCorruptFileErrorCode = 259;
    static constexpr qint64 FileReadNoSuchFileErrorCode = 260;
    static constexpr qint64 FileReadTooLargeErrorCode = 263;
    static constexpr qint64 FileReadUnknownStringEncodingErrorCode = 264;
    static inline const QString FilePathErrorKey = QStringLiteral("NSFilePath");

    static inline const QString NoSuchFileMessage
        = QStringLiteral("The file “%1” couldn’t be opened because there is no such file.");
    static inline const QString NoPermissionMessage
        = QStringLiteral("The file “%1” couldn’t be opened because you don’t have permission to view it.");
    static inline const QString UnreadableMessage = QStringLiteral("The file “%1” couldn’t be opened.");
    static inline const QString TooLargeMessage = QStringLiteral("The file “%1” is too large to be opened as text.");
    static inline const QString UnknownEncodingMessage = QStringLiteral(
        "The file “%1” couldn’t be opened because the text encoding of its contents can’t be determined.");
    static inline const QString BinaryDataMessage
        = QStringLiteral("The file “%1” couldn’t be opened as text because it holds binary data.");
    static inline const QString UnsupportedDocumentMessage
        = QStringLiteral("The file “%1” couldn’t be opened because its document format can’t be read here.");

    // Read until stopped answers true (asked from reading threads now and
    // then): the reading then holds nothing, and no other way is tried.
    static TSTextFileReading readFileAtPath(const QString &path, const std::function<bool()> &stopped = {});

    // Whether the file's name gives it a text type that readFileAtPath
    // reads as plain text (no rich document, no property list).
    static bool readsAsPlainText(const QString &path);
    // The file decoded as UTF-8 by readFileAtPath's first step; nothing when
    // it cannot be opened, is too large, or is not UTF-8 from end to end.
    static std::optional<TSTextFileReading> readUTF8TextFileAtPath(const QString &path);
};
