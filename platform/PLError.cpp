#include "PLError.h"

PLError::PLError(QString domain, qint64 code, QVariantMap userInfo)
    : m_domain(std::move(domain)), m_code(code), m_userInfo(std::move(userInfo))
{
}

bool PLError::hasLocalizedDescription() const
{
    return !m_userInfo.value(LocalizedDescriptionKey).toString().isEmpty();
}

QString PLError::localizedDescription() const
{
    const QString text = m_userInfo.value(LocalizedDescriptionKey).toString();
    if (!text.isEmpty())
        return text;
    return QStringLiteral("The operation couldn\u2019t be completed. (%1 error %2.)").arg(m_domain).arg(m_code);
}

QList<PLError> PLError::underlyingErrors() const
{
    QList<PLError> errors;
    const QVariant single = m_userInfo.value(UnderlyingErrorKey);
    if (single.canConvert<PLError>())
        errors.append(single.value<PLError>());
    for (const QVariant &each : m_userInfo.value(MultipleUnderlyingErrorsKey).toList()) {
        if (each.canConvert<PLError>())
            errors.append(each.value<PLError>());
    }
    return errors;
}

PLError PLError::withUnderlyingError(const PLError &underlying) const
{
    PLError copy = *this;
    copy.m_userInfo.insert(UnderlyingErrorKey, QVariant::fromValue(underlying));
    return copy;
}

bool PLError::operator==(const PLError &other) const
{
    return m_domain == other.m_domain && m_code == other.m_code && m_userInfo == other.m_userInfo;
}
