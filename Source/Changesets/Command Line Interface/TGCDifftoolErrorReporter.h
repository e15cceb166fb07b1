#pragma once

#include "PLError.h"
#include "TGCDifftoolConfiguration.h"

#include <QString>

#include <optional>

class TSDocument;

// Tells the user why a changeset could not be opened through git: a desktop
// notification when notifications are allowed and the error is an expected
// one (git missing, nothing changed), otherwise an alert, as a sheet on the
// document's window when that window is visible. No state; main thread.
class TGCDifftoolErrorReporter
{
public:
    static inline const char *const GitErrorTitle = "Git error trying to Open Changeset";
    static inline const char *const GitReasonBody = "Reason provided by git:\n%1";
    static inline const char *const UnknownErrorBody
        = "An unknown error occurred when trying to open the changeset. Please get in touch with Tessellarium support.";
    static inline const char *const GitNotFoundTitle = "Tessellarium is unable to locate the git command.";
    static inline const char *const GitNotFoundBody
        = "Install git with your system's package manager (the package is named git).";
    static inline const char *const NoChangesTitle = "No Changes Found in %1";
    static inline const char *const NoChangesBody = "The git difftool command did not find changes for %1";
    static inline const char *const ErrorTitle = "Error trying to Open Changeset";
    static inline const char *const ReasonBody = "Reason provided: %1";
    static inline const char *const ErrorInRepositoryTitle = "Error opening Changes in %1";
    static inline const QString ThreadIdentifier = QStringLiteral("app.tessellarium.SoftwareUpdate");
    // The status git ends with when it is killed by a signal and its shell reports it.
    static constexpr qint64 GitSignalledStatus = 129;

    struct Message
    {
        QString title;
        QString body;
        // Shown as an alert even when notifications are allowed.
        bool forced = false;
    };

    static Message messageForError(const TGCDifftoolConfiguration &configuration, const PLError &error);
    static QString notificationIdentifier(const TGCDifftoolConfiguration &configuration);
    static void showOpenNotificationForConfiguration(const TGCDifftoolConfiguration::Pointer &configuration,
                                                     TSDocument *document, const std::optional<PLError> &error);
};
