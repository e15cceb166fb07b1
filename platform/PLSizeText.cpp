#include "PLSizeText.h"

#include <QRegularExpression>

QString PLStringFromSize(const QSizeF &size)
{
    return QStringLiteral("{%1, %2}").arg(QString::number(size.width()), QString::number(size.height()));
}

QSizeF PLSizeFromString(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    double values[2] = {0, 0};
    auto matches = number.globalMatch(text);
    for (double &value : values) {
        if (!matches.hasNext())
            break;
        value = matches.next().captured().toDouble();
    }
    return {values[0], values[1]};
}
