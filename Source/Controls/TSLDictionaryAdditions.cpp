#include "TSLDictionaryAdditions.h"

#include "VLFontAdditions.h"

#include <QMetaType>

bool validatedBOOLForKey(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toBool();
    default:
        return false;
    }
}

QFont pathAttributes()
{
    QFont font;
    font.setPixelSize(int(systemFontSize()));
    font.setWeight(QFont::Bold);
    return font;
}
