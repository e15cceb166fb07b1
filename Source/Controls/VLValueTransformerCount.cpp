/*
 * Picks the size by the exact stored type, with no conversion: a number is refused even though
 * QVariant could turn it into text.
 */
#include "VLValueTransformerCount.h"

#include <stdexcept>

qsizetype VLValueTransformerCount(const QVariant &value, const char *transformer, const char *operation)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString().size();
    case QMetaType::QByteArray:
        return value.toByteArray().size();
    case QMetaType::QStringList:
        return value.toStringList().size();
    case QMetaType::QVariantList:
        return value.toList().size();
    case QMetaType::QVariantMap:
        return value.toMap().size();
    case QMetaType::QVariantHash:
        return value.toHash().size();
    default:
        break;
    }
    // The arguments are filled in together, so a percent sign in one is not taken for a
    // placeholder. An int ends in "Objects of class int don't respond to count or length".
    const QString message
        = QStringLiteral("%1 %2 Objects of class %3 don't respond to %4 or %5")
              .arg(QLatin1String(transformer), QLatin1String(operation), QLatin1String(value.metaType().name()),
                   QStringLiteral("count"), QStringLiteral("length"));
    throw std::invalid_argument(message.toStdString());
}
