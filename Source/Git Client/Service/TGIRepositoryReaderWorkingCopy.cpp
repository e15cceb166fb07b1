/*
 * Answers questions about a repository's status, committed files and remotes through libgit2. The
 * status queries share statusList, which runs one scan, and then turn its entries into client
 * entries, folder roots or counts. Content reads go from a hash to a commit, its tree and finally
 * a blob, whose bytes are copied out. Failures come back as an empty, zero or false result without
 * an error, so a caller cannot tell a failed scan from a clean working copy.
 */
#include "TGIRepositoryReader.h"

#include <QUrl>

static constexpr unsigned kIndexFlags = GIT_STATUS_INDEX_NEW | GIT_STATUS_INDEX_MODIFIED | GIT_STATUS_INDEX_DELETED
    | GIT_STATUS_INDEX_RENAMED | GIT_STATUS_INDEX_TYPECHANGE;
// A conflicted file counts as a working tree change, so it shows as unstaged until it is resolved.
static constexpr unsigned kWorkingTreeFlags = GIT_STATUS_WT_NEW | GIT_STATUS_WT_MODIFIED | GIT_STATUS_WT_DELETED
    | GIT_STATUS_WT_RENAMED | GIT_STATUS_WT_TYPECHANGE | GIT_STATUS_WT_UNREADABLE | GIT_STATUS_CONFLICTED;

// As `git status` lists a working copy: renames found between HEAD and the
// index only (a move that is not staged is a deletion and an untracked
// file), untracked folders as one "dir/" entry.
static TGIGitStatusListHandle statusList(git_repository *repository, bool includingUntracked)
{
    git_status_options options = GIT_STATUS_OPTIONS_INIT;
    options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    // Without the recurse and include-ignored flags, an untracked folder stays one entry and
    // ignored files are left out.
    options.flags = GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX;
    if (includingUntracked)
        options.flags |= GIT_STATUS_OPT_INCLUDE_UNTRACKED;
    git_status_list *list = nullptr;
    // The null and bare tests must come first, since a bare repository has no working tree to
    // scan.
    if (!repository || git_repository_is_bare(repository) || git_status_list_new(&list, repository, &options) != 0)
        return nullptr;
    return TGIGitStatusListHandle(list);
}

static qint64 changeKindOf(unsigned status)
{
    // Several bits can be set at once, so the order of the tests decides. A file staged as new and
    // then deleted on disk is Added, and one removed from the index but still on disk
    // (INDEX_DELETED and WT_NEW) is Deleted, not Untracked. What matches no test, such as a type
    // change or a conflict alone, ends as Modified.
    if (status & GIT_STATUS_INDEX_RENAMED)
        return TGIWorkingCopyStatusEntry::Moved;
    if (status & GIT_STATUS_INDEX_NEW)
        return TGIWorkingCopyStatusEntry::Added;
    if (status & (GIT_STATUS_INDEX_DELETED | GIT_STATUS_WT_DELETED))
        return TGIWorkingCopyStatusEntry::Deleted;
    if (status & GIT_STATUS_WT_NEW)
        return TGIWorkingCopyStatusEntry::Untracked;
    return TGIWorkingCopyStatusEntry::Modified;
}

static qint64 stagedStateOf(unsigned status)
{
    const bool staged = status & kIndexFlags;
    // WT_NEW is masked out so that a staged deletion whose file is still on disk reads as Staged,
    // not PartiallyStaged. A plain untracked file then has neither flag and falls to Unstaged,
    // while INDEX_MODIFIED with WT_MODIFIED gives PartiallyStaged.
    const bool unstaged = status & kWorkingTreeFlags & ~GIT_STATUS_WT_NEW;
    if (staged && unstaged)
        return TGIWorkingCopyStatusEntry::PartiallyStaged;
    return staged ? TGIWorkingCopyStatusEntry::Staged : TGIWorkingCopyStatusEntry::Unstaged;
}

static TGIWorkingCopyStatusEntry entryOf(const git_status_entry *status)
{
    const git_diff_delta *staged = status->head_to_index;
    const git_diff_delta *unstaged = status->index_to_workdir;
    const qint64 kind = changeKindOf(status->status);
    TGIWorkingCopyStatusEntry entry;
    if (kind == TGIWorkingCopyStatusEntry::Moved) {
        // Moved comes only from INDEX_RENAMED, so the HEAD-to-index delta is present here.
        // Similarity runs up to 100, which means the content did not change with the move.
        entry = TGIWorkingCopyStatusEntry::move(QString::fromUtf8(staged->new_file.path),
                                                QString::fromUtf8(staged->old_file.path), staged->similarity == 100);
    } else {
        // Either delta is null when its side has no change, so the staged one is used if present.
        // A deletion carries its path in new_file too.
        const git_diff_delta *delta = staged ? staged : unstaged;
        entry = TGIWorkingCopyStatusEntry::entry(QString::fromUtf8(delta->new_file.path), kind);
    }
    entry.stagedState = stagedStateOf(status->status);
    return entry;
}

QList<TGIWorkingCopyStatusEntry> TGIRepositoryReader::statusEntries(const QString &workingCopyPath,
                                                                    bool includingUntracked)
{
    QList<TGIWorkingCopyStatusEntry> entries;
    const TGIGitStatusListHandle list = statusList(worktreeRepository(workingCopyPath), includingUntracked);
    if (!list)
        return entries;
    // The status entries belong to the list, but entryOf copies their paths into QStrings, so the
    // result outlives the handle.
    const size_t count = git_status_list_entrycount(list.get());
    entries.reserve(qsizetype(count));
    for (size_t index = 0; index < count; ++index)
        entries.append(entryOf(git_status_byindex(list.get(), index)));
    return entries;
}

QStringList TGIRepositoryReader::untrackedDirectoryRoots(const QString &workingCopyPath)
{
    QStringList roots;
    const TGIGitStatusListHandle list = statusList(worktreeRepository(workingCopyPath), true);
    if (!list)
        return roots;
    const size_t count = git_status_list_entrycount(list.get());
    for (size_t index = 0; index < count; ++index) {
        const git_status_entry *status = git_status_byindex(list.get(), index);
        // The delta is tested before its path is read below.
        if (!(status->status & GIT_STATUS_WT_NEW) || !status->index_to_workdir)
            continue;
        const QString path = QString::fromUtf8(status->index_to_workdir->new_file.path);
        // libgit2 ends a folder's path with a slash: "build/" is kept, while a loose untracked
        // "notes.txt" is skipped.
        if (path.endsWith(QLatin1Char('/')))
            roots.append(path);
    }
    return roots;
}

TGIRepositoryReader::ChangedFileCounts TGIRepositoryReader::numberOfChangedFiles()
{
    ChangedFileCounts counts;
    const TGIGitStatusListHandle list = statusList(m_repository.get(), true);
    if (!list)
        return counts;
    // Each entry counts once here but may count in both sums below: a file with INDEX_MODIFIED and
    // WT_MODIFIED adds 1 to changed, staged and unstaged. Untracked files count as unstaged, and
    // an untracked folder counts as one whatever it holds.
    counts.changed = git_status_list_entrycount(list.get());
    for (size_t index = 0; index < counts.changed; ++index) {
        const unsigned status = git_status_byindex(list.get(), index)->status;
        counts.staged += (status & kIndexFlags) != 0;
        counts.unstaged += (status & kWorkingTreeFlags) != 0;
    }
    return counts;
}

bool TGIRepositoryReader::isModifiedFile(const QString &path) const
{
    unsigned status = 0;
    if (path.isEmpty() || git_status_file(&status, m_repository.get(), path.toUtf8().constData()) != 0)
        return false;
    // An untracked file counts as modified, an ignored one does not. A path git does not know
    // already failed above.
    return status != GIT_STATUS_CURRENT && !(status & GIT_STATUS_IGNORED);
}

bool TGIRepositoryReader::isFileTracked(const QString &path) const
{
    git_index *index = nullptr;
    if (path.isEmpty() || git_repository_index(&index, m_repository.get()) != 0)
        return false;
    // git_repository_index hands out a reference the caller must release. The entry found below
    // belongs to the index, so it is only compared with null and not kept.
    TGIGitIndexHandle owned(index);
    // Stage 0 is the normal entry. A path in conflict has only stages 1 to 3 and so reads as not
    // tracked.
    return git_index_get_bypath(index, path.toUtf8().constData(), 0) != nullptr;
}

// Accepts a null commit and passes the failure on as a null tree, so callers test only the tree.
static TGIGitTreeHandle treeOfCommit(git_commit *commit)
{
    git_tree *tree = nullptr;
    if (!commit || git_commit_tree(&tree, commit) != 0)
        return nullptr;
    return TGIGitTreeHandle(tree);
}

static std::optional<QByteArray> blobAt(git_repository *repository, git_tree *tree, const QString &path, quint64 *mode)
{
    git_tree_entry *entry = nullptr;
    if (path.isEmpty() || git_tree_entry_bypath(&entry, tree, path.toUtf8().constData()) != 0)
        return std::nullopt;
    TGIGitTreeEntryHandle ownedEntry(entry);
    // A folder or a submodule is a tree entry too, but has no blob to read.
    if (git_tree_entry_type(entry) != GIT_OBJECT_BLOB)
        return std::nullopt;
    git_blob *blob = nullptr;
    if (git_blob_lookup(&blob, repository, git_tree_entry_id(entry)) != 0)
        return std::nullopt;
    TGIGitBlobHandle ownedBlob(blob);
    // Written only once the blob is found; on failure the caller's value is left as it was.
    if (mode)
        *mode = quint64(git_tree_entry_filemode(entry));
    // The raw content belongs to the blob, which is released on return, so the bytes are copied.
    // An empty file gives an empty array, distinct from nullopt.
    return QByteArray(static_cast<const char *>(git_blob_rawcontent(blob)), qsizetype(git_blob_rawsize(blob)));
}

std::optional<QByteArray> TGIRepositoryReader::contentsOfFile(const QString &path, const QString &hash,
                                                              quint64 *mode) const
{
    const TGIGitCommitHandle commit = commitByHashPrefix(hash);
    const TGIGitTreeHandle tree = treeOfCommit(commit.get());
    if (!tree)
        return std::nullopt;
    return blobAt(m_repository.get(), tree.get(), path, mode);
}

// Resolves the commit and tree once for all paths. Paths without a blob are left out of the map,
// and a repeated path yields one key.
QMap<QString, QByteArray> TGIRepositoryReader::contentsOfFiles(const QStringList &paths, const QString &hash) const
{
    QMap<QString, QByteArray> contents;
    const TGIGitCommitHandle commit = commitByHashPrefix(hash);
    const TGIGitTreeHandle tree = treeOfCommit(commit.get());
    if (!tree)
        return contents;
    for (const QString &path : paths) {
        if (std::optional<QByteArray> bytes = blobAt(m_repository.get(), tree.get(), path, nullptr))
            contents.insert(path, *bytes);
    }
    return contents;
}

QMap<QString, QVariant> TGIRepositoryReader::remotes() const
{
    QMap<QString, QVariant> remotes;
    git_strarray names{};
    if (git_remote_list(&names, m_repository.get()) != 0)
        return remotes;
    for (size_t index = 0; index < names.count; ++index) {
        git_remote *remote = nullptr;
        // One unreadable remote is skipped without losing the rest. The loop must not return
        // early, or the names would leak.
        if (git_remote_lookup(&remote, m_repository.get(), names.strings[index]) != 0)
            continue;
        TGIGitRemoteHandle owned(remote);
        const char *address = git_remote_url(remote);
        if (!address)
            continue;
        const QString text = QString::fromUtf8(address);
        const QUrl url(text, QUrl::StrictMode);
        // A one-letter scheme is a Windows drive: "C:/repo" parses with scheme "c" and stays text,
        // as does a plain path, which has no scheme.
        const bool isURL = url.isValid() && url.scheme().size() > 1;
        remotes.insert(QString::fromUtf8(names.strings[index]), isURL ? QVariant(url) : QVariant(text));
    }
    git_strarray_dispose(&names);
    return remotes;
}
