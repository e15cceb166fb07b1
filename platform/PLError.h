#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// An error value: domain, code and user-info, with an optional chain of
// underlying errors. Expected failures are returned as PLError values; it is
// a plain value, safe to copy between threads.
class PLError
{
public:
    static inline const QString LocalizedDescriptionKey = QStringLiteral("NSLocalizedDescription");
    static inline const QString UnderlyingErrorKey = QStringLiteral("NSUnderlyingError");
    static inline const QString MultipleUnderlyingErrorsKey = QStringLiteral("NSMultipleUnderlyingErrorsKey");
    static inline const QString POSIXDomain = QStringLiteral("NSPOSIXErrorDomain");
    static inline const QString CocoaDomain = QStringLiteral("NSCocoaErrorDomain");
    // The general domain's code for work that was stopped before it ended.
    static constexpr qint64 UserCancelledCode = 3072;

    PLError() = default;
    PLError(QString domain, qint64 code, QVariantMap userInfo = {});

    static PLError userCancelled() { return PLError(CocoaDomain, UserCancelledCode); }

    bool isNull() const { return m_domain.isEmpty(); }
    const QString &domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    const QVariantMap &userInfo() const { return m_userInfo; }

    // The text under LocalizedDescriptionKey; else, for the general domain's
    // file errors, a sentence naming the file (its path under "NSFilePath" or
    // its URL under "NSURLErrorKey") and for the POSIX domain the system's
    // reason; else "The operation couldn't be completed. (domain error code.)".
    QString localizedDescription() const;
    bool hasLocalizedDescription() const;

    // The single underlying error followed by the several underlying errors, in order.
    QList<PLError> underlyingErrors() const;
    PLError withUnderlyingError(const PLError &underlying) const;

    bool operator==(const PLError &other) const;

private:
    QString m_domain;
    qint64 m_code = 0;
    QVariantMap m_userInfo;
};

Q_DECLARE_METATYPE(PLError)
