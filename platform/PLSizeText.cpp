/*
 * Writes a pair of doubles as text and reads it back, with sizes and points sharing one writer and
 * one reader.
 */
#include "PLSizeText.h"

#include <QRegularExpression>

#include <array>

static QString pairText(double first, double second)
{
    // QString::number writes up to six significant digits and a decimal point in every locale:
    // 1234.5678 becomes 1234.57.
    return QStringLiteral("{%1, %2}").arg(QString::number(first), QString::number(second));
}

static std::array<double, 2> pairFromText(const QString &text)
{
    // A sign, a leading point and an exponent belong to the number: "{-.5, 1e3}" reads as -0.5 and
    // 1000.
    static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    std::array<double, 2> values{0, 0};
    auto matches = number.globalMatch(text);
    for (double &value : values) {
        if (!matches.hasNext())
            break;
        value = matches.next().captured().toDouble();
    }
    return values;
}

QString PLStringFromSize(const QSizeF &size)
{
    return pairText(size.width(), size.height());
}

QSizeF PLSizeFromString(const QString &text)
{
    const auto [width, height] = pairFromText(text);
    return {width, height};
}

QString PLStringFromPoint(const QPointF &point)
{
    return pairText(point.x(), point.y());
}

QPointF PLPointFromString(const QString &text)
{
    const auto [x, y] = pairFromText(text);
    return {x, y};
}
