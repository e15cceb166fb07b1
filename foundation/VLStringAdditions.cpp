#include "VLStringAdditions.h"

QString stringByTruncatingToMaxLength(const QString &text, qsizetype maxLength)
{
    if (text.size() < maxLength)
        return text;
    return text.left(maxLength) + QChar(0x2026);
}

QString stringByAddingBackslashes(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return escaped;
}
