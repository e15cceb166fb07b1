/*
 * Turns a byte count into text through the default QLocale read at each call; under 1,000 the
 * exact count would only repeat the general form.
 */
#include "PLByteCountFormatter.h"

#include <QLocale>

QString PLByteCountFormatter::stringFromByteCount(qint64 bytes) const
{
    const QString general = QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
    if (!m_includesActualByteCount)
        return bytes == 0 ? QStringLiteral("Zero KB") : general;
    if (bytes < 1000)
        return general;
    return QStringLiteral("%1 (%2 bytes)").arg(general, QLocale().toString(bytes));
}
