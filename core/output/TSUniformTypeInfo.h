#pragma once

#include <QMimeType>
#include <QString>
#include <QStringList>

// One content type as the presentation strings of UTTypeTSAdditions.h see
// it: identifier, English description, tags and supertypes. Declared types
// come from shared-mime-info (QMimeDatabase), identified by their MIME type
// names; a dynamic type is one made up for a tag that no declared type
// claims. A plain value; any thread.
struct TSUniformTypeInfo
{
    QString identifier;
    // Empty when there is none.
    QString localizedDescription;
    bool isDynamic = false;
    // File-name extensions without the dot, the preferred one first.
    QStringList filenameExtensions;
    // MIME types, the preferred one first.
    QStringList mimeTypes;
    // The identifiers of every type this one conforms to, nearest first.
    QStringList supertypeIdentifiers;

    // The declared type of a shared-mime-info type. Its description is our
    // English one where we keep one ("Shell Script", "YAML Source Code",
    // "Plain Text Document"), else the MIME type's comment in the current
    // language; its MIME types are the name and then the aliases.
    static TSUniformTypeInfo fromMimeType(const QMimeType &mimeType);
};
