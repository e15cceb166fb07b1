#include "TSLDictionaryAdditions.h"

#include "VLFontAdditions.h"

#include <QMetaType>

bool isNumberObject(const QVariant &object)
{
    switch (object.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool validatedBOOLForKey(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    return isNumberObject(value) && value.toBool();
}

QFont pathAttributes()
{
    QFont font;
    font.setPixelSize(int(systemFontSize()));
    font.setWeight(QFont::Bold);
    return font;
}
