/*
 * Builds a one-line text by collecting the entries through the ordered enumeration and joining
 * them; the block leaves its stop flag alone, so no entry is skipped.
 */
#include "VLDictionaryAdditions.h"

#include "VLObjectAdditions.h"

#include <QStringList>

QString VL_compactDescription(const QVariantMap &dictionary)
{
    QStringList entries;
    entries.reserve(dictionary.size());
    VL_orderedEnumerateKeysAndObjectsUsingBlock(dictionary, [&](const QString &key, const QVariant &value, bool &) {
        entries.append(key + QLatin1String(": ") + VL_description(value));
    });
    return QLatin1Char('{') + entries.join(QLatin1String(", ")) + QLatin1Char('}');
}
