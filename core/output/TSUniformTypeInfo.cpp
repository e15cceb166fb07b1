#include "TSUniformTypeInfo.h"

#include <QHash>

// shared-mime-info describes types in lower case and with other words
// ("shell script", "YAML document"); type menus show the capitalised names
// that users know, from which the short names are made.
static QString englishDescription(const QString &mimeTypeName)
{
    static const QHash<QString, QString> descriptions = {
        {QStringLiteral("application/x-shellscript"), QStringLiteral("Shell Script")},
        {QStringLiteral("application/x-yaml"), QStringLiteral("YAML Source Code")},
        {QStringLiteral("text/plain"), QStringLiteral("Plain Text Document")},
    };
    return descriptions.value(mimeTypeName);
}

TSUniformTypeInfo TSUniformTypeInfo::fromMimeType(const QMimeType &mimeType)
{
    TSUniformTypeInfo type;
    type.identifier = mimeType.name();
    type.localizedDescription = englishDescription(mimeType.name());
    if (type.localizedDescription.isEmpty())
        type.localizedDescription = mimeType.comment();
    type.filenameExtensions = mimeType.suffixes();
    type.mimeTypes = QStringList{mimeType.name()} + mimeType.aliases();
    type.supertypeIdentifiers = mimeType.allAncestors();
    return type;
}
