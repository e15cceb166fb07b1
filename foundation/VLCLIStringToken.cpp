/*
 * Keeps an argument's raw bytes and decodes them on request, as text or as a path.
 */
#include "VLCLIStringToken.h"

#include <QFile>

#include <climits>
#include <unistd.h>

VLCLIStringToken::VLCLIStringToken(const char *cString)
    : m_bytes(cString)
{
}

QString VLCLIStringToken::stringValue() const
{
    return QString::fromUtf8(m_bytes);
}

QString VLCLIStringToken::filePathValue() const
{
    const QString path = QFile::decodeName(m_bytes);
    if (m_bytes.startsWith('/'))
        return path;
    char workingFolder[PATH_MAX];
    if (!getcwd(workingFolder, sizeof workingFolder))
        return path;
    QString joined = QFile::decodeName(workingFolder);
    // In the root folder the path already ends in "/", so "a" becomes "/a", not "//a".
    if (!joined.endsWith(QLatin1Char('/')))
        joined += QLatin1Char('/');
    return joined + path;
}
