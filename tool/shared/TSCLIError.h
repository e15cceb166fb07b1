#pragma once

#include <QString>

// An error the command-line tool makes itself: domain "TSDiffErrorDomain",
// code 1, its message as the localized description. The tool links no other
// library, so it carries this small value instead of the platform's error type;
// the application converts it where it needs one. A plain value.
class TSCLIError
{
public:
    static inline const QString Domain = QStringLiteral("TSDiffErrorDomain");
    static constexpr int Code = 1;

    explicit TSCLIError(QString localizedDescription, QString underlyingDescription = {})
        : m_localizedDescription(std::move(localizedDescription)),
          m_underlyingDescription(std::move(underlyingDescription))
    {
    }

    QString domain() const { return Domain; }
    int code() const { return Code; }
    const QString &localizedDescription() const { return m_localizedDescription; }
    // The description of the system error behind this one, or empty.
    const QString &underlyingDescription() const { return m_underlyingDescription; }

    bool operator==(const TSCLIError &) const = default;

private:
    QString m_localizedDescription;
    QString m_underlyingDescription;
};
