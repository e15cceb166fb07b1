/*
 * Derives a working copy's display name and root-relative paths from its stored URL by path
 * arithmetic alone.
 */
#include "TSLGitRepository.h"

#include <QDir>

TSLGitRepository::TSLGitRepository(QUrl workingCopyURL) : m_workingCopyURL(std::move(workingCopyURL))
{
}

QString TSLGitRepository::displayName() const
{
    // cleanPath drops a trailing slash, which would otherwise leave an empty last section:
    // "/a/repo/" gives "repo".
    return QDir::cleanPath(m_workingCopyURL.toLocalFile()).section(QLatin1Char('/'), -1);
}

std::optional<QString> TSLGitRepository::repositoryRelativePathOfURL(const QUrl &url) const
{
    const QString relative = QDir(m_workingCopyURL.toLocalFile()).relativeFilePath(url.toLocalFile());
    // Testing "../" with its slash lets an inside name such as "..notes" pass.
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")))
        return std::nullopt;
    return relative.isEmpty() ? QStringLiteral(".") : relative;
}
