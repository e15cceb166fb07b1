#pragma once

#include <QString>

// One replacement of a range of a text (UTF-16 positions) by a string; edits
// of one scan are applied last first so that earlier ranges stay valid.
class TSIntegrationConfigFileEdit
{
public:
    static TSIntegrationConfigFileEdit editWithRange(qsizetype location, qsizetype length, QString replacementString);

    qsizetype location() const { return m_location; }
    qsizetype length() const { return m_length; }
    const QString &replacementString() const { return m_replacementString; }

    // Applies the edit; answers the change in length (new minus old).
    qsizetype applyToString(QString &text) const;
    // "<TSIntegrationConfigFileEdit 0x… {location, length} `replacement`>", for logs.
    QString description() const;

private:
    qsizetype m_location = 0;
    qsizetype m_length = 0;
    QString m_replacementString;
};
