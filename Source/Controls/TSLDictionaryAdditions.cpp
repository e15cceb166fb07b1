/*
 * Reads flags from variant maps by strict type and builds the font for path labels.
 */
#include "TSLDictionaryAdditions.h"

#include "VLFontAdditions.h"
#include "VLObjectAdditions.h"

#include <QMetaType>

bool isNumberObject(const QVariant &object)
{
    return object.typeId() == QMetaType::Bool || VLVariantIsNumber(object);
}

bool validatedBOOLForKey(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    // The type test comes first because toBool() alone would make the text "yes" true.
    return isNumberObject(value) && value.toBool();
}

QFont pathAttributes()
{
    QFont font;
    font.setPixelSize(int(systemFontSize()));
    font.setWeight(QFont::Bold);
    return font;
}
