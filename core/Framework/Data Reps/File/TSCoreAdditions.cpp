/*
 * Converts between native path bytes and file URLs by percent-encoding, and tests whether one path
 * contains another. The URL form of the test goes through native paths, which drops trailing
 * slashes, so "/a/" counts as "/a" there.
 */
#include "TSCoreAdditions.h"

QUrl TSFileURLWithNativePath(const QByteArray &nativePath)
{
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    // Tolerant mode keeps the escapes of bytes that are not UTF-8 as they are.
    url.setPath(QString::fromLatin1(nativePath.toPercentEncoding("/")), QUrl::TolerantMode);
    return url;
}

QByteArray TSNativePathOfFileURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

template <class Path> static bool isParentPath(const Path &path, const Path &other)
{
    if (path.isEmpty() || !other.startsWith(path))
        return false;
    if (other.size() == path.size() || path.endsWith('/'))
        return true;
    // Against "/a", "/a/b" passes (4 >= 2 + 2, slash at 2) and "/abc" fails at the slash. The size
    // test comes first and keeps at() in range.
    return other.size() >= path.size() + 2 && other.at(path.size()) == '/';
}

bool isParentDirectoryOf(const QString &path, const QString &other)
{
    return isParentPath(path, other);
}

bool isParentDirectoryOf(const QByteArray &path, const QByteArray &other)
{
    return isParentPath(path, other);
}

bool isParentDirectoryOf(const QUrl &url, const QUrl &other)
{
    return isParentPath(TSNativePathOfFileURL(url), TSNativePathOfFileURL(other));
}
