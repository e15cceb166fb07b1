#pragma once

#include <QString>

// The failures of the comparison actions, as errors on the bus: the name
// "app.tessellarium.v4.ComparisonIntentError.<Case>" with the English text
// as the message. A value.
struct ComparisonIntentError
{
    enum Case : int { noInput, temporaryFolderFailure, unableToOpenWorkingCopyChanges, unableToOpenChangeset };

    static inline const QString NamePrefix = QStringLiteral("app.tessellarium.v4.ComparisonIntentError.");

    static QString name(Case error)
    {
        switch (error) {
        case noInput:
            return NamePrefix + QStringLiteral("NoInput");
        case temporaryFolderFailure:
            return NamePrefix + QStringLiteral("TemporaryFolderFailure");
        case unableToOpenWorkingCopyChanges:
            return NamePrefix + QStringLiteral("UnableToOpenWorkingCopyChanges");
        case unableToOpenChangeset:
            return NamePrefix + QStringLiteral("UnableToOpenChangeset");
        }
        return QString();
    }
    static QString text(Case error)
    {
        switch (error) {
        case noInput:
            return QStringLiteral("No input provided");
        case temporaryFolderFailure:
            return QStringLiteral("Unable to create temporary folder for input");
        case unableToOpenWorkingCopyChanges:
            return QStringLiteral("Unable to open working copy changes");
        case unableToOpenChangeset:
            return QStringLiteral("Unable to open changeset");
        }
        return QString();
    }
};
