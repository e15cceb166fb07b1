/*
 * Works out display names from path text alone, without touching the files. The work tree is tried
 * first and the known folder names second, and a debugger's file name is decoded only when each of
 * its parts has the expected form.
 */
#include "TSInvocationPaths.h"

#include "TSResource.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

namespace TSInvocationPaths {

std::optional<QString> relativePathOfPath(const QString &path, const QString &workTree)
{
    const QString standardPath = QDir::cleanPath(path);
    if (!workTree.isEmpty()) {
        // The added slash keeps "/work/repo" from matching "/work/repo2/a.c".
        const QString prefix = QDir::cleanPath(workTree) + QLatin1Char('/');
        if (standardPath.startsWith(prefix) && standardPath.size() > prefix.size())
            return standardPath.mid(prefix.size());
    }
    const QStringList components = standardPath.split(QLatin1Char('/'));
    for (qsizetype index = 0; index < components.size(); ++index) {
        if (!RelativePathFolderNames.contains(components.at(index)))
            continue;
        if (index + 1 == components.size())
            return std::nullopt;
        // The first matching folder wins: "/tmp/x/left/src/a.c" gives "src/a.c", and a later
        // folder named "right" would stay in the result.
        return components.mid(index + 1).join(QLatin1Char('/'));
    }
    return std::nullopt;
}

QString debuggerDisplayNameForPath(const QString &path)
{
    const QStringList parts = QFileInfo(path).completeBaseName().split(QLatin1Char('@'));
    if (parts.size() != 2)
        return QString();
    const QStringList pieces = parts.first().split(QLatin1Char('#'));
    // Strict decoding turns a character outside the Base64 alphabet into an empty name instead of
    // garbled text.
    const auto decoded
        = QByteArray::fromBase64Encoding(pieces.first().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    const QString expression = QString::fromUtf8(*decoded);
    return pieces.size() == 2 ? DebuggerDisplayNameFormat.arg(expression, pieces.last()) : expression;
}

void setRelativePath(TSResource &resource, const QString &relativePath)
{
    resource.setRelativePath(relativePath);
    resource.setFilename(relativePath.section(QLatin1Char('/'), -1));
}

} // namespace TSInvocationPaths
