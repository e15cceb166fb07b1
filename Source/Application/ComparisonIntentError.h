/*
 * Turns a failure case into two strings, an error name for programs and an English phrase for
 * people, through two switches over the same enumeration. The static functions work from a case
 * alone, while the members apply them to the stored case and add the detail. A new case needs an
 * entry in both switches.
 */
#pragma once

#include <QString>

// Why a request from outside (a comparison action or service on the bus)
// was not carried out: the case, as the error name
// "app.tessellarium.v4.ComparisonIntentError.<Case>", and its English text,
// followed by what it concerns (a path, a size) when there is one. A value.
struct ComparisonIntentError
{
    // The numbers follow the order of this list from 0, but both strings are chosen by case, so
    // reordering changes neither.
    enum Case : int {
        noInput,
        temporaryFolderFailure,
        unableToOpenWorkingCopyChanges,
        unableToOpenChangeset,
        invalidInput,
        fileNotFound,
        fileNotReadable,
        folderNotAllowed,
        notAnImage,
        inputTooLarge,
        unableToOpenComparison,
    };

    // Ends in a dot, so that a case's own part can be appended as it is.
    static inline const QString NamePrefix = QStringLiteral("app.tessellarium.v4.ComparisonIntentError.");

    // There is no case for success: a value made without arguments already reads as a failure.
    Case error = noInput;
    QString detail;

    static QString name(Case error)
    {
        // Without a default branch, a compiler that warns about unhandled enumerators can point
        // out a case added without a name.
        switch (error) {
        case noInput:
            return NamePrefix + QStringLiteral("NoInput");
        case temporaryFolderFailure:
            return NamePrefix + QStringLiteral("TemporaryFolderFailure");
        case unableToOpenWorkingCopyChanges:
            return NamePrefix + QStringLiteral("UnableToOpenWorkingCopyChanges");
        case unableToOpenChangeset:
            return NamePrefix + QStringLiteral("UnableToOpenChangeset");
        case invalidInput:
            return NamePrefix + QStringLiteral("InvalidInput");
        case fileNotFound:
            return NamePrefix + QStringLiteral("FileNotFound");
        case fileNotReadable:
            return NamePrefix + QStringLiteral("FileNotReadable");
        case folderNotAllowed:
            return NamePrefix + QStringLiteral("FolderNotAllowed");
        case notAnImage:
            return NamePrefix + QStringLiteral("NotAnImage");
        case inputTooLarge:
            return NamePrefix + QStringLiteral("InputTooLarge");
        case unableToOpenComparison:
            return NamePrefix + QStringLiteral("UnableToOpenComparison");
        }
        // Reached when a number cast to Case matches no enumerator; the result then lacks even the
        // prefix.
        return QString();
    }
    // The phrases carry no full stop, so that message() can go on after them: fileNotFound with
    // the detail "/tmp/a" reads "No such file or folder: /tmp/a".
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
        case invalidInput:
            return QStringLiteral("Invalid input");
        case fileNotFound:
            return QStringLiteral("No such file or folder");
        case fileNotReadable:
            return QStringLiteral("Unable to read file");
        case folderNotAllowed:
            return QStringLiteral("A folder was given where a file is needed");
        case notAnImage:
            return QStringLiteral("Not a picture in a format that can be read");
        case inputTooLarge:
            return QStringLiteral("Input too large");
        case unableToOpenComparison:
            return QStringLiteral("Unable to open comparison");
        }
        return QString();
    }

    QString name() const { return name(error); }
    // The text, then ": " and the detail when there is one.
    QString message() const { return detail.isEmpty() ? text(error) : text(error) + QStringLiteral(": ") + detail; }
};
