/*
 * Stores per-folder change flags under a normalized path, so that differently spelled URLs of one
 * folder share an entry. Queries and writes alike turn their URL into a key through pathOf. An
 * unrecorded folder reads as false, so isKnown is what tells "no changes" from "nothing held".
 */
#include "TSLWorktreeChangeStatus.h"

#include <QDir>

QUrl TSLWorktreeChangeStatus::standardizedWorkingCopyURL(const QUrl &url)
{
    if (url.isEmpty() || !url.isLocalFile())
        return {};
    // Purely textual: /work/./repo/ becomes /work/repo, while symbolic links stay unresolved.
    const QString path = QDir::cleanPath(url.toLocalFile());
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QString TSLWorktreeChangeStatus::pathOf(const QUrl &url)
{
    const QUrl standardized = standardizedWorkingCopyURL(url);
    return standardized.isEmpty() ? QString() : QDir::cleanPath(standardized.toLocalFile());
}

bool TSLWorktreeChangeStatus::hasChanges(const QUrl &url) const
{
    return m_hasChangesByPath.value(pathOf(url), false);
}

bool TSLWorktreeChangeStatus::hasStagedChanges(const QUrl &url) const
{
    return m_hasStagedChangesByPath.value(pathOf(url), false);
}

bool TSLWorktreeChangeStatus::hasReceivedStatus(const QUrl &url) const
{
    return m_received.contains(pathOf(url));
}

bool TSLWorktreeChangeStatus::isKnown(const QUrl &url) const
{
    const QString path = pathOf(url);
    return m_hasChangesByPath.contains(path) && m_hasStagedChangesByPath.contains(path);
}

void TSLWorktreeChangeStatus::presumeClean(const QUrl &url)
{
    const QString path = pathOf(url);
    if (path.isEmpty())
        return;
    // Overwrites flags already held, a received answer included, and leaves m_received as it was.
    m_hasChangesByPath.insert(path, false);
    m_hasStagedChangesByPath.insert(path, false);
}

void TSLWorktreeChangeStatus::recordReceived(const QUrl &url, bool hasChanges, bool hasStagedChanges)
{
    const QString path = pathOf(url);
    m_received.insert(path);
    if (path.isEmpty())
        return;
    m_hasChangesByPath.insert(path, hasChanges);
    m_hasStagedChangesByPath.insert(path, hasStagedChanges);
}
