#pragma once

#include <QString>
#include <QVariant>

// Writes numbers as ordinals in the user's locale ("1st", "2nd" in English)
// with ICU's ordinal number format. Formatting only: parsing is not offered.
// Stateless; any thread.
class VLOrdinalNumberFormatter
{
public:
    // The message of the refused parse, translated in the context "VLOrdinalNumberFormatter".
    static inline const char *const NotImplementedMessage = "Not implemented";

    // The integer value of a number as an ordinal; a null string for anything
    // that is not a number, or when ICU cannot format it.
    QString stringForObjectValue(const QVariant &object) const;

    // Always refuses: sets object to an invalid value and errorDescription
    // (when given) to the translated NotImplementedMessage, and returns false.
    bool getObjectValue(QVariant *object, const QString &string, QString *errorDescription) const;
};
