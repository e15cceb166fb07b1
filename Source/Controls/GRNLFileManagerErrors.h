#pragma once

#include <QString>

// The errors of the file manager: the domain, the keys of its user-info, and
// the code of an item that does not exist (no file to move to the Trash).
inline const QString GRNLFileManagerErrorDomain = QStringLiteral("GRNLFileManagerErrorDomain");
inline const QString GRNLFileManagerErrorFromURLKey = QStringLiteral("GRNLFileManagerErrorFromURLKey");
inline const QString GRNLFileManagerErrorToURLKey = QStringLiteral("GRNLFileManagerErrorToURLKey");
inline const QString GRNLFileManagerErrorFileNameKey = QStringLiteral("GRNLFileManagerErrorFileNameKey");
inline constexpr qint64 GRNLFileManagerItemNotFoundCode = -43;
// The code of an operation cancelled by its caller, in PLError::CocoaDomain.
inline constexpr qint64 GRNLUserCancelledErrorCode = 3072;
