/*
 * Places paths inside the repository, lists its worktrees and switches between them. Two sources
 * describe worktrees: allWorktreeInfos reads Git's own folders on disk at each call, while
 * activateWorktreeForURL searches the descriptors that refreshWorktrees last got by request. Those
 * descriptors are shared state under m_mutex, so a worktree missing from them cannot be activated
 * even if the disk listing shows it. Path containment is decided on resolved components, not on
 * raw text.
 */
#include "TSLGitRepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Keys of the maps from allWorktreeInfos. The constants are local to this file, so code elsewhere
// has to look values up by the same text.
static const QLatin1String kNameKey("name");
static const QLatin1String kDisplayNameKey("displayName");
static const QLatin1String kCodexIdentifierKey("codexIdentifier");
static const QLatin1String kWorkingCopyURLKey("workingCopyURL");
static const QLatin1String kIsMainKey("isMain");

// A path's components after links are resolved, when it exists; its clean form otherwise.
static QStringList canonicalComponents(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? path : canonical).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Comparing whole components keeps "/work/app2" from counting as inside "/work/app". The size test
// comes first because std::equal would otherwise read past the end of a shorter path.
static bool startsWithComponents(const QStringList &path, const QStringList &prefix)
{
    return path.size() >= prefix.size() && std::equal(prefix.cbegin(), prefix.cend(), path.cbegin());
}

// With the working copy at "/work/app", the file "/work/app/src/a.c" gives "src/a.c" and the
// working copy itself gives ".". Anything outside it, and any URL that is not a local file, gives
// nothing.
std::optional<QString> TSLGitRepository::repositoryRelativePathOfURL(const QUrl &url) const
{
    const QUrl workingCopy = workingCopyURL();
    if (url.isEmpty() || workingCopy.isEmpty() || !url.isLocalFile())
        return std::nullopt;
    // A file is placed by its folder, so that a link's own name is kept.
    const QFileInfo target(QDir::cleanPath(url.toLocalFile()));
    // A link to a folder counts as a folder here and is resolved; a path that does not exist is
    // handled whole, like a folder.
    const bool isFile = target.exists() && !target.isDir();
    QStringList components = canonicalComponents(isFile ? target.absolutePath() : target.absoluteFilePath());
    const QStringList root = canonicalComponents(workingCopy.toLocalFile());
    if (!startsWithComponents(components, root))
        return std::nullopt;
    components = components.mid(root.size());
    // The name was held back from link resolution and is put back only after the root has been cut
    // off.
    if (isFile)
        components.append(target.fileName());
    return components.isEmpty() ? QStringLiteral(".") : components.join(QLatin1Char('/'));
}

// The reverse of repositoryRelativePathOfURL. QDir::filePath returns an absolute argument
// unchanged, so pass a relative path.
QUrl TSLGitRepository::fileURLForRepositoryRelativePath(const QString &path) const
{
    return QUrl::fromLocalFile(QDir(workingCopyURL().toLocalFile()).filePath(path));
}

// Looks for ".codex/worktrees/<identifier>/<folder>" anywhere in the path and returns at most
// seven characters of the identifier: "/home/me/.codex/worktrees/ab12cd34ef/app" gives "ab12cd3".
QString TSLGitRepository::codexWorktreeIdentifierForURL(const QUrl &url)
{
    const QStringList components = QDir::cleanPath(url.toLocalFile()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The bound of three asks for one more component after the identifier, so the identifier's own
    // folder yields null. It also keeps index + 2 in range.
    for (qsizetype index = 0; index + 3 < components.size(); ++index) {
        if (components.at(index) == QLatin1String(".codex") && components.at(index + 1) == QLatin1String("worktrees"))
            return components.at(index + 2).left(7);
    }
    return QString();
}

// The working copy in use comes first, then the linked worktrees by entry name. The list is empty
// when there is no working copy or its folder is gone.
QList<QVariantMap> TSLGitRepository::allWorktreeInfos() const
{
    QList<QVariantMap> infos;
    const QUrl workingCopy = workingCopyURL();
    if (workingCopy.isEmpty() || !QFileInfo::exists(workingCopy.toLocalFile()))
        return infos;
    const QString currentPath = QDir::cleanPath(workingCopy.toLocalFile());
    const QUrl current = QUrl::fromLocalFile(currentPath);
    const QString currentName = QFileInfo(currentPath).fileName();
    const QString currentCodex = codexWorktreeIdentifierForURL(current);
    const QString lastComponent = currentName.isEmpty() ? QStringLiteral("Current Worktree") : currentName;
    // isMain marks the working copy this object has open, whichever kind of worktree that is.
    infos.append({{kNameKey, QStringLiteral("Current Worktree")},
                  {kDisplayNameKey,
                   currentCodex.isEmpty() ? QStringLiteral("%1 (current)").arg(lastComponent)
                                          : QStringLiteral("%1 (current, %2)").arg(lastComponent, currentCodex)},
                  {kCodexIdentifierKey, currentCodex},
                  {kWorkingCopyURLKey, current},
                  {kIsMainKey, true}});
    // Git keeps one folder per linked worktree here, and its "gitdir" file holds the path of that
    // worktree's ".git" file. Entries without a readable, non-empty "gitdir" are passed over.
    const QDir worktrees(QDir(QDir::cleanPath(commonURL().toLocalFile())).filePath(QStringLiteral("worktrees")));
    for (const QFileInfo &entry : worktrees.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile gitdirFile(QDir(entry.filePath()).filePath(QStringLiteral("gitdir")));
        if (!gitdirFile.open(QIODevice::ReadOnly))
            continue;
        const QString gitdir = QString::fromUtf8(gitdirFile.readAll()).trimmed();
        if (gitdir.isEmpty())
            continue;
        // A relative path counts from the entry's folder. In "/work/app/.git/worktrees/fix", the
        // text "../../../../fix/.git" leads to "/work/fix/.git", and dropping the last component
        // leaves the worktree "/work/fix".
        const QString gitdirPath = QDir::isAbsolutePath(gitdir) ? gitdir : QDir(entry.filePath()).filePath(gitdir);
        const QString worktreePath = QDir::cleanPath(QFileInfo(QDir::cleanPath(gitdirPath)).absolutePath());
        // Git's entry can outlive a deleted worktree folder, hence the directory test. The second
        // test avoids listing the current one twice.
        if (!QFileInfo(worktreePath).isDir() || worktreePath == currentPath)
            continue;
        const QUrl worktreeURL = QUrl::fromLocalFile(worktreePath);
        // This is the name of Git's entry, which can differ from the name of the worktree's
        // folder.
        QString name = entry.fileName();
        if (name.isEmpty())
            name = QFileInfo(worktreePath).fileName();
        if (name.isEmpty())
            name = QStringLiteral("worktree");
        const QString codex = codexWorktreeIdentifierForURL(worktreeURL);
        infos.append({{kNameKey, name},
                      {kDisplayNameKey, codex.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, codex)},
                      {kCodexIdentifierKey, codex},
                      {kWorkingCopyURLKey, worktreeURL},
                      {kIsMainKey, false}});
    }
    return infos;
}

QList<QUrl> TSLGitRepository::allWorktreeWorkingCopyURLs() const
{
    QList<QUrl> urls;
    for (const QVariantMap &info : allWorktreeInfos()) {
        const QVariant url = info.value(kWorkingCopyURLKey);
        if (url.typeId() == QMetaType::QUrl)
            urls.append(url.toUrl());
    }
    return urls;
}

// Keeps the old descriptors when the request fails or brings back no usable entry, so an empty
// reply never clears the list.
void TSLGitRepository::refreshWorktrees()
{
    const std::optional<QCborArray> reply = synchronousRequest(QStringLiteral("requestRefreshWorktreesWithReply:"));
    QList<TGIWorktreeDescriptor> worktrees;
    for (const QCborValue &value : reply ? reply->at(0).toArray() : QCborArray()) {
        if (std::optional<TGIWorktreeDescriptor> worktree = TGIWorktreeDescriptor::fromCbor(value.toMap()))
            worktrees.append(*worktree);
    }
    if (!worktrees.isEmpty()) {
        // The lock covers just the swap: the request has already finished, and the location update
        // below runs after the lock is released.
        std::lock_guard lock(m_mutex);
        m_worktreeDescriptors = worktrees;
    }
    updateLocationPropertiesForActiveWorktree();
}

// Makes the worktree that contains the URL the active one and restarts the integration service for
// it. Nothing happens when no descriptor matches or the match is already active.
void TSLGitRepository::activateWorktreeForURL(const QUrl &url)
{
    if (url.isEmpty() || !url.isLocalFile())
        return;
    const QStringList path = canonicalComponents(url.toLocalFile());
    const TGIWorktreeDescriptor *best = nullptr;
    qsizetype bestLength = -1;
    // best points into m_worktreeDescriptors, so the lock has to be held until its last use; a
    // refresh in between would leave it dangling.
    std::unique_lock lock(m_mutex);
    for (const TGIWorktreeDescriptor &worktree : std::as_const(m_worktreeDescriptors)) {
        if (worktree.workingCopyURL.isEmpty())
            continue;
        const QStringList root = canonicalComponents(worktree.workingCopyURL.toLocalFile());
        // The deepest root wins, since worktrees can be nested. For a file under
        // "/work/app/trees/fix", the roots "/work/app" (2 components) and "/work/app/trees/fix"
        // (4) both match, and the second is taken.
        if (startsWithComponents(path, root) && root.size() > bestLength) {
            best = &worktree;
            bestLength = root.size();
        }
    }
    if (!best || best->worktreeID == m_activeWorktreeID)
        return;
    m_activeWorktreeID = best->worktreeID;
    m_gitURL = !best->workingCopyURL.isEmpty() ? best->workingCopyURL : best->gitDirURL;
    // Both fields are set by now, and the service is stopped and started without holding the
    // mutex.
    lock.unlock();
    stopGitIntegrationService();
    startGitIntegrationServiceForRepository();
}
