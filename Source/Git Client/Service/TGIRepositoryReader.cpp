/*
 * Opens one repository, describes its worktrees and answers questions about its references. open()
 * comes first: it stores the common Git directory, which readWorktrees() opens and which
 * worktreeRepository() uses to tell this repository's worktrees from strangers. Paths are made
 * canonical before they are compared, since worktrees are recognised by path alone. Questions
 * about a commit first turn the hash into a commit, then either test branches for ancestry or
 * refresh the reference index and look the commit up there.
 */
#include "TGIRepositoryReader.h"

#include "TGICommitRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// canonicalFilePath() is empty for a path that does not exist, so a worktree whose folder is gone
// keeps its cleaned path instead. Both ways drop the slash libgit2 puts after a directory, without
// which QFileInfo::fileName() would be empty and the path comparisons would fail.
static QString canonicalPath(const char *path)
{
    if (!path)
        return QString();
    const QString canonical = QFileInfo(QFile::decodeName(path)).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFile::decodeName(path)) : canonical;
}

static QUrl folderURL(const QString &path)
{
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

bool TGIRepositoryReader::open(const QString &path)
{
    git_repository *repository = nullptr;
    if (git_repository_open_ext(&repository, QFile::encodeName(path).constData(), GIT_REPOSITORY_OPEN_NO_SEARCH,
                                nullptr)
        != 0)
        return false;
    m_repository.reset(repository);
    // The common path and the repository ID must be set before readWorktrees(): it opens the one,
    // and describeWorktree() copies the other into each descriptor.
    m_commonPath = canonicalPath(git_repository_commondir(repository));
    m_descriptor.repositoryID = m_commonPath;
    m_descriptor.commonURL = folderURL(m_commonPath);
    m_descriptor.bare = git_repository_is_bare(repository);
    m_worktrees = readWorktrees();
    const QString gitDir = canonicalPath(git_repository_path(repository));
    for (const TGIWorktreeDescriptor &worktree : std::as_const(m_worktrees)) {
        // A worktree's ID is its own Git directory, so the opened one is found by it: "/r/.git"
        // for the main worktree, "/r/.git/worktrees/fix" for a linked one named "fix".
        if (worktree.worktreeID == gitDir)
            m_activeWorktree = worktree;
        // The name comes from the main worktree even when a linked one was opened. A main folder
        // "/src/app" gives "app"; a bare repository "/src/app.git" has no working copy and gives
        // "app.git".
        if (worktree.mainWorktree) {
            const QString mainFolder
                = worktree.workingCopyURL.isEmpty() ? m_commonPath : worktree.workingCopyURL.toLocalFile();
            m_descriptor.displayName = QFileInfo(mainFolder).fileName();
        }
    }
    if (m_descriptor.displayName.isNull())
        m_descriptor.displayName = QFileInfo(m_commonPath).fileName();
    // An opened repository is not enough: its Git directory must also be among the worktrees just
    // listed.
    return !m_activeWorktree.worktreeID.isNull();
}

QList<TGIWorktreeDescriptor> TGIRepositoryReader::refreshWorktrees()
{
    m_worktrees = readWorktrees();
    return m_worktrees;
}

// HEAD as the worktree's own Git directory holds it: "ref: <name>" names a
// branch (which may not exist yet), anything else is a detached commit.
std::optional<TGIWorktreeDescriptor> TGIRepositoryReader::describeWorktree(const QString &gitDir,
                                                                           const QString &workingCopy, bool main,
                                                                           bool locked, bool prunable) const
{
    if (gitDir.isEmpty())
        return std::nullopt;
    TGIWorktreeDescriptor worktree;
    worktree.worktreeID = gitDir;
    worktree.repositoryID = m_descriptor.repositoryID;
    worktree.workingCopyURL = folderURL(workingCopy);
    worktree.gitDirURL = folderURL(gitDir);
    worktree.mainWorktree = main;
    worktree.locked = locked;
    worktree.prunable = prunable;
    // The file is read directly, so the worktree need not open as a repository and one whose
    // working folder is gone is still described. If HEAD is unreadable or empty, the worktree has
    // no branch name and is not marked detached.
    QFile head(QDir(gitDir).filePath(QStringLiteral("HEAD")));
    if (head.open(QIODevice::ReadOnly)) {
        const QByteArray line = head.readLine().trimmed();
        if (line.startsWith("ref: "))
            worktree.headReferenceName = QString::fromUtf8(line.mid(5).trimmed());
        else
            worktree.detached = !line.isEmpty();
    }
    return worktree;
}

QList<TGIWorktreeDescriptor> TGIRepositoryReader::readWorktrees() const
{
    QList<TGIWorktreeDescriptor> worktrees;
    git_repository *main = nullptr;
    // The common directory is opened anew because m_repository may be a linked worktree, whose
    // working folder is not the main one's.
    if (git_repository_open(&main, QFile::encodeName(m_commonPath).constData()) != 0)
        return worktrees;
    TGIGitRepositoryHandle ownedMain(main);
    const QString mainWorkingCopy
        = git_repository_is_bare(main) ? QString() : canonicalPath(git_repository_workdir(main));
    // The main worktree is the first in the list, a bare one with an empty working copy.
    if (auto descriptor = describeWorktree(m_commonPath, mainWorkingCopy, true, false, false))
        worktrees.append(*descriptor);
    git_strarray names{};
    if (git_worktree_list(&names, main) != 0)
        return worktrees;
    for (size_t index = 0; index < names.count; ++index) {
        git_worktree *worktree = nullptr;
        if (git_worktree_lookup(&worktree, main, names.strings[index]) != 0)
            continue;
        TGIGitWorktreeHandle owned(worktree);
        // Both calls can return a negative error code, which counts as "no" here.
        const bool locked = git_worktree_is_locked(nullptr, worktree) > 0;
        const bool prunable = git_worktree_is_prunable(worktree, nullptr) > 0;
        // Git keeps a linked worktree's own directory under the common one, by the worktree's
        // name. It is made canonical as in open(), which compares the two.
        const QString gitDir = canonicalPath(QFile::encodeName(
            QDir(m_commonPath).filePath(QStringLiteral("worktrees/") + QFile::decodeName(names.strings[index]))));
        const QString workingCopy = canonicalPath(git_worktree_path(worktree));
        if (auto descriptor = describeWorktree(gitDir, workingCopy, false, locked, prunable))
            worktrees.append(*descriptor);
    }
    git_strarray_dispose(&names);
    return worktrees;
}

qint32 TGIRepositoryReader::repositoryState() const
{
    return git_repository_state(m_repository.get());
}

// A repository of one of this repository's worktrees, opened once: the
// active one for an empty path, nullptr for a folder that is none of its worktrees.
git_repository *TGIRepositoryReader::worktreeRepository(const QString &workingCopyPath)
{
    if (workingCopyPath.isEmpty())
        return m_repository.get();
    // The canonical path is the cache key, so two spellings of a folder share one repository. A
    // folder that does not exist has none and ends here.
    const QString canonical = QFileInfo(workingCopyPath).canonicalFilePath();
    if (canonical.isEmpty())
        return nullptr;
    if (m_activeWorktree.workingCopyURL.toLocalFile() == canonical)
        return m_repository.get();
    auto found = m_worktreeRepositories.find(canonical);
    if (found != m_worktreeRepositories.end())
        return found->second.get();
    git_repository *repository = nullptr;
    if (git_repository_open_ext(&repository, QFile::encodeName(canonical).constData(), GIT_REPOSITORY_OPEN_NO_SEARCH,
                                nullptr)
        != 0)
        return nullptr;
    TGIGitRepositoryHandle owned(repository);
    // The folder may be a repository of its own. Sharing the common directory is what makes it a
    // worktree of this one; otherwise the handle closes it again and nothing is cached.
    if (canonicalPath(git_repository_commondir(repository)) != m_commonPath)
        return nullptr;
    // The map keeps ownership: callers borrow the pointer and must not free it.
    return m_worktreeRepositories.emplace(canonical, std::move(owned)).first->second.get();
}

QStringList TGIRepositoryReader::allReferenceNames() const
{
    QStringList names;
    git_reference_foreach_name(
        m_repository.get(),
        [](const char *name, void *payload) {
            static_cast<QStringList *>(payload)->append(QString::fromUtf8(name));
            // Zero carries on with the next name; any other value would end the listing early.
            return 0;
        },
        &names);
    names.removeAll(QStringLiteral("HEAD"));
    // The order also decides branchReferenceNameSearch(), which takes the first name that matches.
    names.sort();
    return names;
}

// True for more than the tip: the commit may also be an ancestor of it. git_graph_descendant_of()
// does not count a commit as its own descendant, hence the separate equality test, and its
// negative error code counts as false.
static bool isBranchTipOf(git_repository *repository, const QString &name, const git_oid &commit)
{
    git_oid tip;
    git_object *peeled = nullptr;
    git_reference *reference = nullptr;
    if (git_reference_lookup(&reference, repository, name.toUtf8().constData()) != 0)
        return false;
    TGIGitReferenceHandle owned(reference);
    if (git_reference_peel(&peeled, reference, GIT_OBJECT_COMMIT) != 0)
        return false;
    // The ID lies inside the peeled object, so it is copied before the object is freed.
    git_oid_cpy(&tip, git_object_id(peeled));
    git_object_free(peeled);
    return git_oid_equal(&tip, &commit) || git_graph_descendant_of(repository, &tip, &commit) == 1;
}

QString TGIRepositoryReader::branchReferenceNameSearch(const QString &hash, const QStringList &hints) const
{
    const TGIGitCommitHandle commit = commitByHashPrefix(hash);
    if (!commit)
        return QString();
    const git_oid commitID = *git_commit_id(commit.get());
    // Hints are tried first, in the caller's order, and need not be branches. A hint that matches
    // spares the ancestry tests of the references below.
    for (const QString &hint : hints) {
        if (isBranchTipOf(m_repository.get(), hint, commitID))
            return hint;
    }
    const QStringList names = allReferenceNames();
    // Local branches go before remote ones whatever their names: a commit in both "refs/heads/z"
    // and "refs/remotes/origin/a" gives "refs/heads/z".
    for (const QLatin1String prefix : {QLatin1String("refs/heads/"), QLatin1String("refs/remotes/")}) {
        for (const QString &name : names) {
            if (name.startsWith(prefix) && isBranchTipOf(m_repository.get(), name, commitID))
                return name;
        }
    }
    return QString();
}

QStringList TGIRepositoryReader::allReferenceNamesForCommit(const QString &hash)
{
    const TGIGitCommitHandle commit = commitByHashPrefix(hash);
    if (!commit)
        return {};
    m_referenceIndex.refresh(m_repository.get());
    return m_referenceIndex.namesForCommit(*git_commit_id(commit.get()));
}

QString TGIRepositoryReader::firstMatchingReferenceName(const QString &hash)
{
    // value(0) gives a null string when the list is empty, for an unknown hash as for a commit
    // without references.
    return allReferenceNamesForCommit(hash).value(0);
}

QString TGIRepositoryReader::firstMatchingReferenceShorthand(const QString &hash)
{
    return firstMatchingReferenceShorthands({hash}).value(hash).toString();
}

QVariantMap TGIRepositoryReader::firstMatchingReferenceShorthands(const QStringList &hashes)
{
    // One refresh serves all the hashes, as each one reads every reference.
    m_referenceIndex.refresh(m_repository.get());
    QVariantMap shorthands;
    for (const QString &hash : hashes) {
        const TGIGitCommitHandle commit = commitByHashPrefix(hash);
        const QString shorthand
            = commit ? m_referenceIndex.firstShorthandForCommit(*git_commit_id(commit.get())) : QString();
        // The key is the hash as the caller wrote it, abbreviated or not, so the result can be
        // looked up by the same text.
        if (!shorthand.isEmpty())
            shorthands.insert(hash, shorthand);
    }
    return shorthands;
}

QString TGIRepositoryReader::resolvedReferenceName(const QString &symbolicName) const
{
    const QByteArray name = (symbolicName.isEmpty() ? QStringLiteral("HEAD") : symbolicName).toUtf8();
    git_reference *reference = nullptr;
    if (git_reference_lookup(&reference, m_repository.get(), name.constData()) != 0)
        return QString();
    TGIGitReferenceHandle owned(reference);
    // A direct reference answers with its own name, so a detached HEAD gives "HEAD".
    if (git_reference_type(reference) != GIT_REFERENCE_SYMBOLIC)
        return QString::fromUtf8(git_reference_name(reference));
    git_reference *resolved = nullptr;
    if (git_reference_resolve(&resolved, reference) == 0) {
        TGIGitReferenceHandle ownedResolved(resolved);
        return QString::fromUtf8(git_reference_name(resolved));
    }
    // An unborn branch: HEAD names it though it does not exist yet.
    return QString::fromUtf8(git_reference_symbolic_target(reference));
}
