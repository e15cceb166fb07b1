/*
 * Builds two strings for a content type: a short name and a summary of several lines. The short
 * name comes from the description when something is left of it after the common words are removed,
 * else from the tags of a dynamic type or the identifier of a declared one. The summary lists the
 * fields as they are, without shortening.
 */
#include "UTTypeTSAdditions.h"

#include <QStringList>

static const QString kListSeparator = QStringLiteral(", ");
static const QString kConformsToLine = QStringLiteral("Conforms to:");

static QString shortenedDescription(QString description)
{
    // "source code" first, so that "YAML Source Code" loses both words at once.
    static const QString removedWords[] = {
        QStringLiteral("source code"), QStringLiteral(" code"), QStringLiteral(" source"),   QStringLiteral(" script"),
        QStringLiteral(" text"),       QStringLiteral(" file"), QStringLiteral(" document"),
    };
    // The words with a leading space stay when they open the description: "Script" alone is kept,
    // while "Shell Script" becomes "Shell".
    for (const QString &word : removedWords)
        description.remove(word, Qt::CaseInsensitive);
    return description.trimmed();
}

static QString nameWithoutDescription(const TSUniformTypeInfo &type)
{
    if (type.isDynamic) {
        if (!type.filenameExtensions.isEmpty())
            return type.filenameExtensions.first();
        if (!type.mimeTypes.isEmpty())
            return type.mimeTypes.first();
        return {};
    }
    // An identifier without a dot, such as "text/plain", is kept whole.
    QString lastComponent = type.identifier.section(QLatin1Char('.'), -1);
    return lastComponent.remove(QStringLiteral("-source"), Qt::CaseInsensitive);
}

QString TS_sanitizedLocalizedDescription(const TSUniformTypeInfo &type)
{
    const QString shortened = shortenedDescription(type.localizedDescription);
    if (!shortened.isEmpty())
        return shortened;
    return nameWithoutDescription(type);
}

QString TS_detailedSummaryString(const TSUniformTypeInfo &type)
{
    // Both values go in with one arg() call, so a "%2" inside the description is not taken for a
    // placeholder.
    QStringList lines{QStringLiteral("%1 (%2)").arg(type.localizedDescription, type.identifier)};
    if (!type.filenameExtensions.isEmpty()) {
        QStringList extensions;
        for (const QString &extension : type.filenameExtensions)
            extensions.append(QLatin1Char('.') + extension);
        lines.append(extensions.join(kListSeparator));
    }
    if (!type.mimeTypes.isEmpty())
        lines.append(type.mimeTypes.join(kListSeparator));
    lines.append(kConformsToLine);
    // Added even when the list is empty, so a type without supertypes ends in a blank line.
    lines.append(type.supertypeIdentifiers.join(kListSeparator));
    return lines.join(QLatin1Char('\n'));
}
