/*
 * Answers type questions from Qt's MIME database, except for dynamic types, which the database
 * does not know: those are recognised by their "dyn." prefix and handled as plain strings before
 * any lookup. A dynamic type carries its extension after the prefix, so the extension can be read
 * back from the name alone.
 */
#include "TSLHighlightTypes.h"

#include <QMimeDatabase>

static const QString kDynamicPrefix = QStringLiteral("dyn.");

QStringList TSLDeclaredTypesForExtension(const QString &extension, bool conformingToText)
{
    QStringList types;
    if (extension.isEmpty())
        return types;
    // The database matches file names, so the extension gets a dummy stem: "cpp" is looked up as
    // "x.cpp". No match gives an empty list.
    for (const QMimeType &candidate : QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + extension)) {
        if (!conformingToText || candidate.inherits(TSLPlainTextType))
            types.append(candidate.name());
    }
    return types;
}

QString TSLTypeForExtension(const QString &extension, bool conformingToText)
{
    const QStringList declared = TSLDeclaredTypesForExtension(extension, conformingToText);
    if (!declared.isEmpty())
        return declared.constFirst();
    // Only a search over all types may make up a type: "JAV", if undeclared, becomes "dyn.jav", so
    // case variants share one type.
    if (conformingToText || extension.isEmpty())
        return {};
    return kDynamicPrefix + extension.toLower();
}

bool TSLTypeIsDynamic(const QString &type)
{
    return type.startsWith(kDynamicPrefix);
}

bool TSLTypeConformsTo(const QString &type, const QString &supertype)
{
    if (type == supertype)
        return true;
    // Equality was tested above, and a dynamic type conforms to nothing else.
    if (type.startsWith(kDynamicPrefix))
        return false;
    const QMimeType mimeType = QMimeDatabase().mimeTypeForName(type);
    return mimeType.isValid() && mimeType.inherits(supertype);
}

int TSLTypeSupertypeCount(const QString &type)
{
    if (type.startsWith(kDynamicPrefix))
        return 0;
    return int(QMimeDatabase().mimeTypeForName(type).allAncestors().size());
}

QString TSLTypePreferredExtension(const QString &type)
{
    if (type.startsWith(kDynamicPrefix))
        return type.mid(kDynamicPrefix.size());
    return QMimeDatabase().mimeTypeForName(type).preferredSuffix();
}

TSUniformTypeInfo TSLTypeInfo(const QString &type)
{
    if (type.startsWith(kDynamicPrefix)) {
        TSUniformTypeInfo info;
        info.identifier = type;
        info.isDynamic = true;
        info.filenameExtensions = {type.mid(kDynamicPrefix.size())};
        return info;
    }
    return TSUniformTypeInfo::fromMimeType(QMimeDatabase().mimeTypeForName(type));
}
