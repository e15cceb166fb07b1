#pragma once

#include <QString>

// The errors of the file manager: the domain, the keys of its user-info, and
// the status codes its callers test. A code in the domain is a file-system
// status as the folder comparison's copy flow has always read them (−43 for
// an item that does not exist, −48 for a name already taken, …); the
// system's error number is the underlying POSIX error.
inline const QString GRNLFileManagerErrorDomain = QStringLiteral("GRNLFileManagerErrorDomain");
inline const QString GRNLFileManagerErrorFromURLKey = QStringLiteral("GRNLFileManagerErrorFromURLKey");
inline const QString GRNLFileManagerErrorToURLKey = QStringLiteral("GRNLFileManagerErrorToURLKey");
inline const QString GRNLFileManagerErrorFileNameKey = QStringLiteral("GRNLFileManagerErrorFileNameKey");
inline const QString GRNLFileManagerFailureReasonKey = QStringLiteral("NSLocalizedFailureReason");
inline constexpr qint64 GRNLFileManagerItemNotFoundCode = -43;
inline constexpr qint64 GRNLFileManagerDuplicateNameCode = -48;
// The code of an operation cancelled by its caller, in PLError::CocoaDomain.
inline constexpr qint64 GRNLUserCancelledErrorCode = 3072;

// The status for a system error number; an input/output error (−36) for one without its own.
qint64 GRNLFileManagerStatusForErrno(int errorNumber);
// The failure reason of an error: the system's text for the error number, capitalised and ending in a full stop.
QString GRNLFileManagerFailureReason(int errorNumber);
