#pragma once

#include <QString>

// The errors of folder copy runs: the domain, its codes and the keys of an
// item's user-info, shared with the error presentation.
inline const QString TSFileMergeErrorDomain = QStringLiteral("TSFileMergeErrorDomain");

// No set of places was given to the overlap test.
inline constexpr qint64 TSFileMergeErrorNoURLs = -50;
// A run was asked for while one runs, or nothing valid is staged.
inline constexpr qint64 TSFileMergeErrorNothingToRun = 1;
// A place overlaps one of a run in progress.
inline constexpr qint64 TSFileMergeErrorOverlap = 2;
// The item that the copy replaces could not be moved to the Trash.
inline constexpr qint64 TSFileMergeErrorTrashFailed = 3;
// The copy failed, or its place lies outside the destination folder.
inline constexpr qint64 TSFileMergeErrorCopyFailed = 5;
inline constexpr qint64 TSFileMergeErrorCancelled = 6;

inline const QString TSFileMergeUnderlyingErrorsKey = QStringLiteral("TSFileMergeUnderlyingErrorsKey");
inline const QString TSFileMergeErrorRepAKey = QStringLiteral("TSFileMergeErrorRepAKey");
inline const QString TSFileMergeErrorRepBKey = QStringLiteral("TSFileMergeErrorRepBKey");
inline const QString TSFileMergeErrorFileNameKey = QStringLiteral("TSFileMergeErrorFileNameKey");
inline const QString TSFileMergeErrorRelativeFilePathKey = QStringLiteral("TSFileMergeErrorRelativeFilePathKey");
inline const QString TSFileMergeErrorFromFileKey = QStringLiteral("TSFileMergeErrorFromFileKey");
inline const QString TSFileMergeErrorToFileKey = QStringLiteral("TSFileMergeErrorToFileKey");
inline const QString TSFileMergeErrorChoiceKey = QStringLiteral("TSFileMergeErrorChoiceKey");
// The relative paths of the run's items that were not carried out (the
// failed item first), since nothing stays staged after a run.
inline const QString TSFileMergeItemsNotCarriedOutKey = QStringLiteral("TSFileMergeItemsNotCarriedOutKey");
