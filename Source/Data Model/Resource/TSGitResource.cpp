/*
 * Keeps one committed version of a file as a real file on disk. The factory finds the parent,
 * writes the content and only then adds the resource to the manager; setHistoryItem later goes
 * through the same updateFileContentWithError. Each successful write moves m_temporaryFileURL to
 * the current file and removes the one before, and the destructor deletes the last. Type and
 * repository are asked of the parent, date and name of the commit.
 */
#include "TSGitResource.h"

#include "PLPrivateTemporaryDirectory.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSResourceManager.h"
#include "TSURLDisplayNameAdditions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <sys/time.h>

std::shared_ptr<TSGitResource> TSGitResource::gitResourceWithResource(const std::shared_ptr<TSResource> &resource,
                                                                      const TSLGitHistoryItem &historyItem)
{
    if (!resource)
        return nullptr;
    std::shared_ptr<TSResource> parent = resource;
    // Taking the Git resource's own parent keeps Git resources from being chained to one another.
    if (auto *git = dynamic_cast<TSGitResource *>(resource.get()))
        parent = git->parentResource();
    std::shared_ptr<TSGitResource> made(new TSGitResource);
    if (!made->initWithURL(parent->dataURL(), false, TSOrigin::Git, QString()))
        return nullptr;
    // Must be set before the write, which takes commit and path from the history item.
    made->m_historyItem = historyItem;
    made->m_parentResource = parent;
    PLError error;
    // A failure here drops the new resource before the manager has heard of it.
    if (!made->updateFileContentWithError(&error)) {
        qWarning("%s - Error writing file: %s", Q_FUNC_INFO, qPrintable(error.localizedDescription()));
        return nullptr;
    }
    if (historyItem.commit()) {
        if (const std::optional<QString> relative
            = historyItem.commit()->repository()->repositoryRelativePathOfURL(parent->dataURL()))
            made->setRelativePath(*relative);
    }
    TSResourceManager &manager = TSResourceManager::sharedManager();
    manager.addResource(made);
    manager.registerResource(parent, made.get());
    return made;
}

TSGitResource::~TSGitResource()
{
    // The URL is empty when no write ever succeeded, and then there is nothing to delete.
    if (!m_temporaryFileURL.isEmpty() && !QFile::remove(m_temporaryFileURL.toLocalFile()))
        qWarning("%s - Error deleting %s", Q_FUNC_INFO, qPrintable(m_temporaryFileURL.fileName()));
}

QString TSGitResource::UTI()
{
    return m_parentResource ? m_parentResource->UTI() : QString();
}

std::shared_ptr<TSLGitRepository> TSGitResource::gitRepository()
{
    return m_parentResource ? m_parentResource->gitRepository() : nullptr;
}

QDateTime TSGitResource::contentModificationDate()
{
    // The same committer date is set on the written file.
    return commit() ? commit()->committerDate() : QDateTime();
}

QString TSGitResource::displayName() const
{
    return QStringLiteral("%1 (%2)").arg(grnl_displayNameForLastPathComponent(displayURL()),
                                         commit() ? commit()->shortHash() : QString());
}

void TSGitResource::setHistoryItem(const TSLGitHistoryItem &historyItem)
{
    m_historyItem = historyItem;
    updateFileContentWithError();
}

static bool setModificationDate(const QString &path, const QDateTime &date, PLError *error)
{
    // Linux keeps no settable creation date; the modification date is set.
    const struct timeval times[2]
        = {{static_cast<time_t>(date.toSecsSinceEpoch()), 0}, {static_cast<time_t>(date.toSecsSinceEpoch()), 0}};
    if (::utimes(QFile::encodeName(path).constData(), times) == 0)
        return true;
    *error = PLError(PLError::POSIXDomain, errno);
    return false;
}

bool TSGitResource::updateFileContentWithError(PLError *error)
{
    const std::shared_ptr<TSLGitCommit> gitCommit = m_historyItem.commit();
    if (m_historyItem.type() != TSLGitHistoryItem::Commit || !gitCommit || m_historyItem.relativePath().isEmpty())
        return false;
    quint64 fileMode = 0;
    // When the commit gives no content for the path, an empty file is written instead of failing.
    const QByteArray content
        = gitCommit->contentsOfFileAtRelativePath(m_historyItem.relativePath(), &fileMode).value_or(QByteArray());
    // Drops the file type and keeps the permission bits: octal 100755 becomes 0755.
    const mode_t permissions = mode_t(fileMode & 07777);

    PLError lastError;
    const QString folder = PLPrivateTemporaryDirectory::path(&lastError);
    const QString name = FileNamePattern.arg(QStringLiteral("0x%1").arg(quintptr(this), 0, 16), gitCommit->shortHash(),
                                             QFileInfo(m_historyItem.relativePath()).fileName());
    const QString path = folder + QLatin1Char('/') + name;
    bool written = false;
    if (!folder.isEmpty()) {
        // The file is replaced only on commit(), so earlier content at the same path survives a
        // failed write.
        QSaveFile file(path);
        written = file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
        if (!written)
            lastError = PLError(PLError::CocoaDomain, 512, {{PLError::LocalizedDescriptionKey, file.errorString()}});
    }
    if (written) {
        // Permissions are set only after the date succeeded, and not when they are 0, which would
        // make the file unreadable. Failures here are reported through the error, but the method
        // still returns true because the content is in place.
        if (setModificationDate(path, gitCommit->committerDate(), &lastError) && permissions != 0
            && ::chmod(QFile::encodeName(path).constData(), permissions) != 0)
            lastError = PLError(PLError::POSIXDomain, errno);
        const QUrl previous = m_temporaryFileURL;
        // Set before the signal so that listeners already read the new URL; the old file is
        // removed only after it.
        m_temporaryFileURL = QUrl::fromLocalFile(path);
        // Every successful write clears the flag, so a caller that wants it must set it
        // afterwards.
        m_representsDefaultHistoryCommit = false;
        if (previous != m_temporaryFileURL)
            emit dataURLChanged();
        // The same commit and file name give the same path again; without the comparison, the file
        // just written would be deleted.
        if (!previous.isEmpty() && previous != m_temporaryFileURL && !QFile::remove(previous.toLocalFile())) {
            qWarning("%s - Error deleting %s", Q_FUNC_INFO, qPrintable(previous.fileName()));
            lastError = PLError(PLError::CocoaDomain, 512);
        }
    }
    if (error)
        *error = lastError;
    if (!written)
        return false;
    // Posted even when the URL stayed the same, since the file was written anew.
    if (std::shared_ptr<TSResource> self = weak_from_this().lock())
        TSResourceManager::sharedManager().postResourceDidBecomeDirty(self);
    return true;
}
