/*
 * Resolves a short reference name by trying the common formats in turn against a stored list of
 * full names.
 */
#include "TSLGitReferenceNormalizer.h"

#include "TSLGitReference.h"
#include "TSLGitRepository.h"

TSLGitReferenceNormalizer::TSLGitReferenceNormalizer(std::shared_ptr<TSLGitRepository> repository)
    : m_repository(std::move(repository))
    , m_allReferenceNames(m_repository ? m_repository->references().allReferenceNames() : QStringList())
{
}

QString TSLGitReferenceNormalizer::normalizeReferenceName(const QString &name) const
{
    if (!m_repository)
        return QString();
    // The first match wins: with both present, "v1" gives "refs/tags/v1" and not "refs/heads/v1".
    for (const QString &format : TSLGitReference::commonReferenceFormats()) {
        const QString candidate = QString(format).replace(QLatin1String("%1"), name);
        if (m_allReferenceNames.contains(candidate))
            return candidate;
    }
    return QString();
}
