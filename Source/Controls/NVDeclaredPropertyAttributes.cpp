/*
 * Turns comma-separated property attribute strings into NVDeclaredPropertyAttributes records, and
 * describes the properties of Qt classes in the same form. propertyDictionary has
 * attributeStringOfProperty write a string for each property, runs it through fromAttributeString
 * and caches the finished hash under the class name. Since both routes share one parser, its
 * default getter and setter names apply to Qt properties too.
 */
#include "NVDeclaredPropertyAttributes.h"

#include "NVMutableDictionary.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QStringList>

static void readTypePiece(NVDeclaredPropertyAttributes &attributes, const QString &piece)
{
    // The piece still has its leading T, so the type code is at index 1; a bare T yields a null
    // character and ends up as Other.
    const QChar kind = piece.size() > 1 ? piece.at(1) : QChar();
    switch (kind.unicode()) {
    case '@':
        // The class name stands between double quotes: T@"Name".
        if (piece.size() >= 5) {
            // Five characters is the shortest form with a name in it, T@"A". For T@"QColor", 10
            // characters long, mid(3, 6) gives QColor; a plain T@ or T@"" becomes Untyped.
            attributes.storageType = NVDeclaredPropertyAttributes::Object;
            attributes.classString = piece.mid(3, piece.size() - 4);
        } else {
            attributes.storageType = NVDeclaredPropertyAttributes::Untyped;
        }
        return;
    case 'c':
        attributes.storageType = NVDeclaredPropertyAttributes::Char;
        return;
    case 'd':
        attributes.storageType = NVDeclaredPropertyAttributes::Double;
        return;
    case 'f':
        attributes.storageType = NVDeclaredPropertyAttributes::Float;
        return;
    case 'i':
        attributes.storageType = NVDeclaredPropertyAttributes::Int;
        return;
    default:
        attributes.storageType = NVDeclaredPropertyAttributes::Other;
    }
}

std::optional<NVDeclaredPropertyAttributes>
NVDeclaredPropertyAttributes::fromAttributeString(const QString &name, const QString &attributeString)
{
    if (name.isEmpty())
        return std::nullopt;
    NVDeclaredPropertyAttributes attributes;
    attributes.name = name;
    // The pieces are applied in order, so when two set the same field the later one wins.
    for (const QString &piece : attributeString.split(QLatin1Char(','))) {
        if (piece.isEmpty())
            continue;
        switch (piece.at(0).unicode()) {
        case 'T':
            readTypePiece(attributes, piece);
            break;
        case 'R':
            attributes.readOnly = true;
            // A later & or C replaces this storage method: "R,C" ends as Copy with readOnly still
            // true. That is why the setter default below tests readOnly and not storageMethod.
            attributes.storageMethod = ReadOnly;
            break;
        case '&':
            attributes.storageMethod = Retain;
            break;
        case 'C':
            attributes.storageMethod = Copy;
            break;
        case 'N':
            attributes.nonatomic = true;
            break;
        case 'D':
            attributes.dynamic = true;
            break;
        case 'G':
            attributes.getter = piece.mid(1);
            break;
        case 'S':
            attributes.setter = piece.mid(1);
            break;
        default:
            break;
        }
    }
    if (attributes.getter.isEmpty())
        attributes.getter = name;
    // The name fontSize gives setFontSize:. A read-only property gets no default setter, but one
    // named by an S piece is kept.
    if (attributes.setter.isEmpty() && !attributes.readOnly)
        attributes.setter = QStringLiteral("set%1%2:").arg(name.left(1).toUpper(), name.mid(1));
    return attributes;
}

QString NVDeclaredPropertyAttributes::description() const
{
    // Tests for null, not empty: a string that was never set prints as (null), while one set to
    // empty text prints as nothing.
    const auto text = [](const QString &value) { return value.isNull() ? QStringLiteral("(null)") : value; };
    const auto flag = [](bool value) { return value ? QStringLiteral("YES") : QStringLiteral("NO"); };
    // Each arg call fills the lowest markers still open, so the chain must keep this order: four
    // strings for %1 to %4, the two enum values as numbers for %5 and %6, then five strings for %7
    // to %11.
    return QStringLiteral("\n<%1 : %2> {\n\tClass: %3\n\tName: %4\n\tStorageType: %5\n\tStorageMethod: %6\n\tGetter: "
                          "%7\n\tSetter: %8\n\tReadOnly: %9\n\tNonatomic: %10\n\tDynamic: %11\n}")
        .arg(QStringLiteral("NVDeclaredPropertyAttributes"), QStringLiteral("0x") + QString::number(quintptr(this), 16),
             text(classString), text(name))
        .arg(storageType)
        .arg(storageMethod)
        .arg(text(getter), text(setter), flag(readOnly), flag(nonatomic), flag(dynamic));
}

// The attribute string of a Qt property, in the form the parser reads.
static QString attributeStringOfProperty(const QMetaProperty &property)
{
    QString type;
    const QMetaType metaType = property.metaType();
    switch (metaType.id()) {
    // Bool and Char share one code, so after parsing both read as Char and can no longer be told
    // apart.
    case QMetaType::Bool:
    case QMetaType::Char:
        type = QStringLiteral("Tc");
        break;
    case QMetaType::Double:
        type = QStringLiteral("Td");
        break;
    case QMetaType::Float:
        type = QStringLiteral("Tf");
        break;
    case QMetaType::Int:
        type = QStringLiteral("Ti");
        break;
    default: {
        const bool objectPointer = metaType.flags().testFlag(QMetaType::PointerToQObject);
        // Qt's own value classes (QString, QColor, ...) and gadgets stand for named classes.
        const bool namedClass = metaType.flags().testFlag(QMetaType::IsGadget) || metaType.id() == QMetaType::QString
            || (metaType.id() >= QMetaType::QByteArray && metaType.id() < QMetaType::User);
        if (objectPointer || namedClass) {
            // A type name such as QWidget* loses its star, giving T@"QWidget", which the parser
            // reads as an Object with the class QWidget.
            QString className = QString::fromLatin1(property.typeName());
            className.remove(QLatin1Char('*'));
            type = QStringLiteral("T@\"%1\"").arg(className.trimmed());
        } else {
            // The parser has no case for the question mark, so types such as unsigned int are
            // recorded as Other.
            type = QStringLiteral("T?");
        }
    }
    }
    QStringList pieces = {type};
    // Only T and R pieces are ever written, so accessor names come from the parser's defaults: a
    // writable width gets the setter setWidth:, a read-only one gets none.
    if (!property.isWritable())
        pieces.append(QStringLiteral("R"));
    return pieces.join(QLatin1Char(','));
}

QHash<QString, NVDeclaredPropertyAttributes> propertyDictionary(const QMetaObject *metaObject)
{
    using Dictionary = QHash<QString, NVDeclaredPropertyAttributes>;
    if (!metaObject)
        return {};
    static NVMutableDictionary cache;
    const QString className = QString::fromLatin1(metaObject->className());
    const QVariant cached = cache.objectForKey(className);
    // Validity marks a hit, not the content: a class without properties of its own is stored as an
    // empty hash and is not built again.
    if (cached.isValid())
        return cached.value<Dictionary>();
    // Two threads that ask at once may both build it; the last one stored stays.
    Dictionary properties;
    // propertyOffset is the index of the first property the class itself declares, so inherited
    // ones are left out; a superclass has to be asked for separately.
    for (int index = metaObject->propertyOffset(); index < metaObject->propertyCount(); ++index) {
        const QMetaProperty property = metaObject->property(index);
        const auto attributes = NVDeclaredPropertyAttributes::fromAttributeString(QString::fromLatin1(property.name()),
                                                                                  attributeStringOfProperty(property));
        if (attributes)
            properties.insert(attributes->name, *attributes);
    }
    cache.setObject(QVariant::fromValue(properties), className);
    return properties;
}
