/*
 * Renders bytes as spaced hex; toUpper() changes only the letters.
 */
#include "VLDataAdditions.h"

QString VL_niceHexString(const QByteArray &data)
{
    if (data.isEmpty())
        return QStringLiteral("");
    return QString::fromLatin1(data.toHex(' ').toUpper());
}
