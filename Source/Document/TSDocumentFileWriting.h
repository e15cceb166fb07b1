#pragma once

#include "PLError.h"
#include "TSStringEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

// The one road by which documents write the files they show: a text is
// encoded strictly (a character the encoding cannot hold refuses the whole
// text), and a file is replaced whole or not at all, keeping its identity.
// Errors are NSCocoaErrorDomain errors that name the file and, where the
// system gave one, the cause. Reentrant.

inline constexpr qint64 TSFileReadUnknownError = 256;
inline constexpr qint64 TSFileWriteUnknownError = 512;
inline constexpr qint64 TSFileWriteNoPermissionError = 513;
inline constexpr qint64 TSFileWriteOutOfSpaceError = 640;
inline constexpr qint64 TSFileWriteVolumeReadOnlyError = 642;
inline constexpr qint64 TSFileWriteInapplicableStringEncodingError = 517;
inline const QString TSFileWriteErrorFormat = QStringLiteral("The file “%1” couldn’t be saved.");
inline const QString TSFileReadErrorFormat = QStringLiteral("The file “%1” couldn’t be opened.");
inline const QString TSInapplicableEncodingFormat
    = QStringLiteral("The text can’t be saved in the encoding %1: some characters have no equivalent in it.");
inline const QString TSFilePathErrorKey = QStringLiteral("NSFilePath");
inline const QString TSFailureReasonErrorKey = QStringLiteral("NSLocalizedFailureReason");

// An error whose description is the format filled with the file's name.
PLError TSFileError(qint64 code, const QString &format, const QString &path, const QString &reason = {});

// The bytes of the text in the encoding, or nothing when a character has no
// equivalent in it. An invalid encoding writes UTF-8. A UTF-8 text gets the
// byte order mark when asked; UTF-16 and UTF-32 take the byte order of the
// mark the replaced file begins with (the first bytes of it, empty when
// there is none), so that a save keeps the file's form.
std::optional<QByteArray> TSEncodedText(const QString &text, const TSStringEncoding &encoding,
                                        bool withUTF8ByteOrderMark, QByteArrayView replacedFileStart = {});

// Writes the whole file or nothing, and the file stays itself: its owner,
// group, mode, extended attributes and ACLs. The bytes go to a new file
// beside the target that takes on its identity and then replaces it. A file
// with other names (hard links), or whose identity the new file cannot take
// (another user's file), is rewritten in place instead, after a backup
// beside it that puts the old bytes back when the write fails and is removed
// once the write is complete. A link is followed to the file it names.
bool TSWriteFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write, PLError *error);

// Encodes and writes a text at once; the error says which step failed.
bool TSWriteTextFileAtomically(const QString &path, const QString &text, const TSStringEncoding &encoding,
                               bool withUTF8ByteOrderMark, PLError *error);
