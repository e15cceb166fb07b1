#include "TGIRepositoryReader.h"

#include "TGICommitRecord.h"
#include "TGIObjectReader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cstring>
#include <list>
#include <utility>
#include <vector>

static std::string_view viewOf(const QByteArray &bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

static TGITreeEntry entryAt(const TGIObjectReader &objects, const git_commit *commit, const QByteArray &path)
{
    return commit ? objects.entry(*git_commit_tree_id(commit), viewOf(path)) : TGITreeEntry();
}

static TGIGitCommitHandle parentOf(git_commit *commit, unsigned index)
{
    git_commit *parent = nullptr;
    if (git_commit_parent(&parent, commit, index) != 0)
        return nullptr;
    return TGIGitCommitHandle(parent);
}

static TGIGitCommitHandle peeledCommit(git_object *object)
{
    git_object *peeled = nullptr;
    if (!object || git_object_peel(&peeled, object, GIT_OBJECT_COMMIT) != 0)
        return nullptr;
    return TGIGitCommitHandle(reinterpret_cast<git_commit *>(peeled));
}

static std::optional<TGICommitInformation> recordOf(const TGIGitCommitHandle &commit)
{
    if (!commit)
        return std::nullopt;
    return TGICommitRecord::fromCommit(commit.get());
}

// By object name only, never by revision syntax, so that a branch named like
// a hash cannot stand in for it; an ambiguous prefix finds nothing.
TGIGitCommitHandle TGIRepositoryReader::commitByHashPrefix(const QString &hash) const
{
    static const QRegularExpression hexadecimal(QStringLiteral("^[0-9a-fA-F]{4,40}$"));
    if (!hexadecimal.match(hash).hasMatch())
        return nullptr;
    const QByteArray text = hash.toLatin1();
    git_oid oid;
    if (git_oid_fromstrn(&oid, text.constData(), size_t(text.size())) != 0)
        return nullptr;
    git_object *object = nullptr;
    if (git_object_lookup_prefix(&object, m_repository.get(), &oid, size_t(text.size()), GIT_OBJECT_COMMIT) != 0)
        return nullptr;
    return TGIGitCommitHandle(reinterpret_cast<git_commit *>(object));
}

TGIGitCommitHandle TGIRepositoryReader::resolveCommitExpression(const QString &expression) const
{
    git_object *object = nullptr;
    if (expression.isEmpty() || git_revparse_single(&object, m_repository.get(), expression.toUtf8().constData()) != 0)
        return nullptr;
    TGIGitObjectHandle owned(object);
    return peeledCommit(object);
}

TGIGitCommitHandle TGIRepositoryReader::headCommit(git_repository *repository) const
{
    git_reference *head = nullptr;
    if (!repository || git_repository_head(&head, repository) != 0)
        return nullptr;
    TGIGitReferenceHandle owned(head);
    git_object *peeled = nullptr;
    if (git_reference_peel(&peeled, head, GIT_OBJECT_COMMIT) != 0)
        return nullptr;
    return TGIGitCommitHandle(reinterpret_cast<git_commit *>(peeled));
}

// A reference by its full name, or HEAD for none.
TGIGitCommitHandle TGIRepositoryReader::referenceCommit(const QString &fullName) const
{
    if (fullName.isEmpty())
        return headCommit(m_repository.get());
    git_oid oid;
    git_object *object = nullptr;
    if (git_reference_name_to_id(&oid, m_repository.get(), fullName.toUtf8().constData()) != 0
        || git_object_lookup(&object, m_repository.get(), &oid, GIT_OBJECT_ANY) != 0)
        return nullptr;
    TGIGitObjectHandle owned(object);
    return peeledCommit(object);
}

std::optional<TGICommitInformation> TGIRepositoryReader::commitForHash(const QString &hash) const
{
    return recordOf(commitByHashPrefix(hash));
}

std::optional<TGICommitInformation> TGIRepositoryReader::commitForHEAD() const
{
    return recordOf(headCommit(m_repository.get()));
}

std::optional<TGICommitInformation> TGIRepositoryReader::commitForHEADForWorktree(const QString &workingCopyPath)
{
    return recordOf(headCommit(worktreeRepository(workingCopyPath)));
}

std::optional<TGICommitInformation> TGIRepositoryReader::commitForReferenceShorthand(const QString &shorthand) const
{
    git_reference *reference = nullptr;
    if (shorthand.isEmpty() || git_reference_dwim(&reference, m_repository.get(), shorthand.toUtf8().constData()) != 0)
        return std::nullopt;
    TGIGitReferenceHandle owned(reference);
    git_object *peeled = nullptr;
    if (git_reference_peel(&peeled, reference, GIT_OBJECT_COMMIT) != 0)
        return std::nullopt;
    return recordOf(TGIGitCommitHandle(reinterpret_cast<git_commit *>(peeled)));
}

// The head files of an operation in progress ("MERGE_HEAD", "ORIG_HEAD"...)
// may list several commits; the first line names the one asked for. Only a
// plain upper-case name is read as a file of the Git directory.
std::optional<TGICommitInformation> TGIRepositoryReader::commitForReferenceFullName(const QString &name) const
{
    git_reference *reference = nullptr;
    if (!name.isEmpty() && git_reference_lookup(&reference, m_repository.get(), name.toUtf8().constData()) == 0) {
        TGIGitReferenceHandle owned(reference);
        git_object *peeled = nullptr;
        if (git_reference_peel(&peeled, reference, GIT_OBJECT_COMMIT) == 0)
            return recordOf(TGIGitCommitHandle(reinterpret_cast<git_commit *>(peeled)));
    }
    static const QRegularExpression pseudoReference(QStringLiteral("^[A-Z_]+$"));
    if (!pseudoReference.match(name).hasMatch())
        return std::nullopt;
    QFile file(QDir(QFile::decodeName(git_repository_path(m_repository.get()))).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return recordOf(commitByHashPrefix(QString::fromLatin1(file.readLine(GIT_OID_HEXSZ + 1).trimmed())));
}

std::optional<TGICommitInformation> TGIRepositoryReader::commitForRevisionExpression(const QString &expression) const
{
    return recordOf(resolveCommitExpression(expression));
}

static std::optional<TGICommitInformation> mergeBaseOf(git_repository *repository, const TGIGitCommitHandle &a,
                                                       const TGIGitCommitHandle &b)
{
    git_oid base;
    if (!a || !b || git_merge_base(&base, repository, git_commit_id(a.get()), git_commit_id(b.get())) != 0)
        return std::nullopt;
    git_commit *commit = nullptr;
    if (git_commit_lookup(&commit, repository, &base) != 0)
        return std::nullopt;
    return recordOf(TGIGitCommitHandle(commit));
}

std::optional<TGICommitInformation> TGIRepositoryReader::mergeBaseForRevisionExpressions(const QString &a,
                                                                                         const QString &b) const
{
    return mergeBaseOf(m_repository.get(), resolveCommitExpression(a), resolveCommitExpression(b));
}

std::optional<TGICommitInformation> TGIRepositoryReader::baseCommit(const QString &a, const QString &b) const
{
    return mergeBaseOf(m_repository.get(), commitByHashPrefix(a), commitByHashPrefix(b));
}

std::optional<TGICommitInformation> TGIRepositoryReader::rebaseOntoCommit() const
{
    const QDir gitDir(QFile::decodeName(git_repository_path(m_repository.get())));
    for (const char *file : {"rebase-merge/onto", "rebase-apply/onto"}) {
        QFile onto(gitDir.filePath(QLatin1String(file)));
        if (onto.open(QIODevice::ReadOnly))
            return recordOf(commitByHashPrefix(QString::fromLatin1(onto.readLine(GIT_OID_HEXSZ + 1).trimmed())));
    }
    return std::nullopt;
}

// The first parent in which the file is the same as in the commit: the one
// git's history simplification follows. None for a root commit.
static std::optional<size_t> firstSameParent(const TGIObjectReader &objects, const TGICommitObject &commit,
                                             const TGIPathLookup &inCommit, const QByteArray &path)
{
    const std::span<const git_oid> parents = commit.parentIds();
    for (size_t index = 0; index < parents.size(); ++index) {
        if (objects.lookUpInCommit(parents[index], viewOf(path), &inCommit).entry == inCommit.entry)
            return index;
    }
    return std::nullopt;
}

// As git's history simplification sees it: a commit changed the file unless
// it is the same in one of its parents; a root commit changed it by adding it.
static bool changedInCommit(const TGIObjectReader &objects, const TGICommitObject &commit, const QByteArray &path)
{
    const TGIPathLookup inCommit = objects.lookUp(commit.treeId(), viewOf(path));
    if (commit.parentIds().empty())
        return inCommit.entry.exists;
    return !firstSameParent(objects, commit, inCommit, path);
}

namespace {

// A walk of one file's history as git log -- FILE simplifies it: a commit in
// which the file is the same as in one of its parents is followed through
// that parent alone, so the side branch of a merge that kept one side's file
// (git merge -s ours) is not walked; its changes of the file are not the
// file's latest change. Fed the commits of a walk from one start, newest first.
class SimplifiedFileWalk
{
public:
    enum class Visit { Skipped, Unchanged, Changed };

    Visit visit(const TGIObjectReader &objects, const TGICommitObject &commit, const QByteArray &path)
    {
        const QByteArray id = key(&commit.id());
        if (m_started && !m_reached.contains(id))
            return Visit::Skipped;
        m_started = true;
        const TGIPathLookup inCommit = objects.lookUp(commit.treeId(), viewOf(path));
        const std::span<const git_oid> parents = commit.parentIds();
        const std::optional<size_t> same = firstSameParent(objects, commit, inCommit, path);
        for (size_t index = 0; index < parents.size(); ++index) {
            if (!same || index == *same)
                m_reached.insert(key(&parents[index]));
        }
        const bool changed = parents.empty() ? inCommit.entry.exists : !same;
        return changed ? Visit::Changed : Visit::Unchanged;
    }

private:
    static QByteArray key(const git_oid *id)
    {
        return QByteArray(reinterpret_cast<const char *>(id->id), GIT_OID_RAWSZ);
    }

    QSet<QByteArray> m_reached;
    bool m_started = false;
};

} // namespace

// The commit graph needs parents after their children, which libgit2's
// sortings give only after reading the whole history (half a second for
// 20,000 commits).
static TGIGitRevwalkHandle newTopologicalWalk(git_repository *repository)
{
    git_revwalk *walk = nullptr;
    if (git_revwalk_new(&walk, repository) != 0)
        return nullptr;
    git_revwalk_sorting(walk, GIT_SORT_TOPOLOGICAL | GIT_SORT_TIME);
    return TGIGitRevwalkHandle(walk);
}

namespace {

// The commits a walk has met: ids in open slots, found from their first bytes,
// which are spread evenly already. A set of nodes allocated one a commit and
// missed the cache on each; the zero id, which no commit has, marks a free slot.
class SeenCommits
{
public:
    // False when the id was met before.
    bool insert(const git_oid &id)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        return place(id);
    }

private:
    bool place(const git_oid &id)
    {
        size_t slot;
        std::memcpy(&slot, id.id, sizeof slot);
        const size_t mask = m_slots.size() - 1;
        for (slot &= mask;; slot = (slot + 1) & mask) {
            git_oid &entry = m_slots[slot];
            if (git_oid_is_zero(&entry)) {
                entry = id;
                ++m_count;
                return true;
            }
            if (git_oid_equal(&entry, &id))
                return false;
        }
    }

    void grow()
    {
        const std::vector<git_oid> old
            = std::exchange(m_slots, std::vector<git_oid>(std::max<size_t>(1024, m_slots.size() * 2)));
        m_count = 0;
        for (const git_oid &id : old) {
            if (!git_oid_is_zero(&id))
                place(id);
        }
    }

    std::vector<git_oid> m_slots;
    size_t m_count = 0;
};

// The commits reachable from one, newest commit date first as the walk reaches
// them, a commit after those of the same date already waiting: git log's own
// order, which libgit2's walk gives unsorted and from the first commit on. A
// file's walks and a range of commits need no more. Each commit is read once,
// and its parents when it comes out: libgit2's walk parses every commit into
// records of its own before the history reads it again. Only a hidden commit
// goes through libgit2's walk, which then reads the history down to what it
// hides before the first commit comes out.
class CommitWalk
{
public:
    CommitWalk(const TGIObjectReader &objects, const git_commit *start, const git_oid *hidden)
        : m_objects(objects)
    {
        if (!start)
            return;
        if (hidden) {
            git_revwalk *walk = nullptr;
            if (git_revwalk_new(&walk, objects.repository()) != 0)
                return;
            m_hidingWalk.reset(walk);
            git_revwalk_sorting(walk, GIT_SORT_NONE);
            m_valid = git_revwalk_push(walk, git_commit_id(start)) == 0 && git_revwalk_hide(walk, hidden) == 0;
            return;
        }
        std::optional<TGICommitObject> first = objects.commit(*git_commit_id(start));
        if (!first)
            return;
        m_seen.insert(first->id());
        m_waiting.push_back(std::move(*first));
        m_valid = true;
    }

    bool isValid() const { return m_valid; }

    // None at the end, and where a commit's parent cannot be read, where libgit2's walk ends too.
    std::optional<TGICommitObject> next()
    {
        if (m_hidingWalk)
            return nextHiding();
        if (m_waiting.empty())
            return std::nullopt;
        std::optional<TGICommitObject> commit = std::move(m_waiting.front());
        m_waiting.pop_front();
        for (const git_oid &parentId : commit->parentIds()) {
            if (!m_seen.insert(parentId))
                continue;
            std::optional<TGICommitObject> parent = m_objects.commit(parentId);
            if (!parent) {
                m_waiting.clear();
                return std::nullopt;
            }
            enqueue(std::move(*parent));
        }
        return commit;
    }

private:
    void enqueue(TGICommitObject commit)
    {
        auto place = m_waiting.begin();
        while (place != m_waiting.end() && place->time() >= commit.time())
            ++place;
        m_waiting.insert(place, std::move(commit));
    }

    std::optional<TGICommitObject> nextHiding()
    {
        git_oid oid;
        while (git_revwalk_next(&oid, m_hidingWalk.get()) == 0) {
            if (std::optional<TGICommitObject> commit = m_objects.commit(oid))
                return commit;
        }
        return std::nullopt;
    }

    const TGIObjectReader &m_objects;
    TGIGitRevwalkHandle m_hidingWalk;
    std::list<TGICommitObject> m_waiting;
    SeenCommits m_seen;
    bool m_valid = false;
};

} // namespace

std::optional<TGICommitInformation> TGIRepositoryReader::changeCommitOfFile(const QString &path,
                                                                            const QString &startHash) const
{
    const TGIGitCommitHandle start
        = startHash.isEmpty() ? headCommit(m_repository.get()) : commitByHashPrefix(startHash);
    const TGIObjectReader objects(m_repository.get());
    CommitWalk walk(objects, start.get(), nullptr);
    const QByteArray filePath = path.toUtf8();
    SimplifiedFileWalk simplified;
    while (const std::optional<TGICommitObject> commit = walk.next()) {
        if (simplified.visit(objects, *commit, filePath) == SimplifiedFileWalk::Visit::Changed)
            return commit->record();
    }
    return std::nullopt;
}

std::optional<TGICommitInformation> TGIRepositoryReader::mostRecentChangeCommitOfFile(const QString &path) const
{
    return changeCommitOfFile(path, QString());
}

// A modified file is compared with HEAD's version; an unchanged one with the
// version before its last change, when there is one.
std::optional<TGIHistoryItem> TGIRepositoryReader::defaultComparisonHistoryItem(const QString &path) const
{
    const QByteArray filePath = path.toUtf8();
    const TGIObjectReader objects(m_repository.get());
    TGIHistoryItem item;
    item.relativePath = path;
    if (isModifiedFile(path)) {
        const TGIGitCommitHandle headHandle = headCommit(m_repository.get());
        const std::optional<TGICommitObject> head = TGICommitObject::fromCommit(headHandle.get());
        if (!head || !objects.entry(head->treeId(), viewOf(filePath)).exists)
            return std::nullopt;
        item.commitInformation = head->record();
        item.changeType = changedInCommit(objects, *head, filePath) ? GIT_DELTA_MODIFIED : GIT_DELTA_UNMODIFIED;
        return item;
    }
    const std::optional<TGICommitInformation> change = mostRecentChangeCommitOfFile(path);
    if (!change || change->firstParentHash.isEmpty())
        return std::nullopt;
    const TGIGitCommitHandle before = commitByHashPrefix(change->firstParentHash);
    if (!before || !entryAt(objects, before.get(), filePath).exists)
        return std::nullopt;
    item.commitInformation = TGICommitRecord::fromCommit(before.get());
    item.changeType = GIT_DELTA_UNMODIFIED;
    return item;
}

static TGIGitDiffHandle diffAgainstFirstParent(git_repository *repository, git_commit *commit, bool findRenames)
{
    git_tree *tree = nullptr;
    git_tree *parentTree = nullptr;
    if (git_commit_tree(&tree, commit) != 0)
        return nullptr;
    TGIGitTreeHandle ownedTree(tree);
    if (git_commit_parentcount(commit) > 0) {
        const TGIGitCommitHandle parent = parentOf(commit, 0);
        if (!parent || git_commit_tree(&parentTree, parent.get()) != 0)
            return nullptr;
    }
    TGIGitTreeHandle ownedParentTree(parentTree);
    git_diff *diff = nullptr;
    if (git_diff_tree_to_tree(&diff, repository, parentTree, tree, nullptr) != 0)
        return nullptr;
    TGIGitDiffHandle owned(diff);
    if (findRenames) {
        git_diff_find_options options = GIT_DIFF_FIND_OPTIONS_INIT;
        options.flags = GIT_DIFF_FIND_RENAMES;
        if (git_diff_find_similar(diff, &options) != 0)
            return nullptr;
    }
    return owned;
}

QList<TGIHistoryItem> TGIRepositoryReader::allChangesInCommit(const QString &hash) const
{
    QList<TGIHistoryItem> items;
    const TGIGitCommitHandle commit = commitByHashPrefix(hash);
    if (!commit)
        return items;
    const TGIGitDiffHandle diff = diffAgainstFirstParent(m_repository.get(), commit.get(), true);
    if (!diff)
        return items;
    const TGICommitInformation record = TGICommitRecord::fromCommit(commit.get());
    const size_t count = git_diff_num_deltas(diff.get());
    items.reserve(qsizetype(count));
    for (size_t index = 0; index < count; ++index) {
        const git_diff_delta *delta = git_diff_get_delta(diff.get(), index);
        TGIHistoryItem item;
        item.commitInformation = record;
        item.relativePath = QString::fromUtf8(delta->new_file.path);
        if (delta->status == GIT_DELTA_RENAMED || delta->status == GIT_DELTA_COPIED)
            item.relativePathBeforeRename = QString::fromUtf8(delta->old_file.path);
        item.changeType = delta->status;
        items.append(item);
    }
    return items;
}

bool TGIRepositoryReader::commitHistory(const QString &referenceName, quint64 limit, const std::atomic_bool &stop,
                                        const std::function<void(const TGICommitInformation &)> &found) const
{
    const TGIGitRevwalkHandle walk = newTopologicalWalk(m_repository.get());
    if (!walk)
        return false;
    const int pushed = referenceName.isEmpty() ? git_revwalk_push_head(walk.get())
                                               : git_revwalk_push_ref(walk.get(), referenceName.toUtf8().constData());
    if (pushed != 0)
        return false;
    const TGIObjectReader objects(m_repository.get());
    git_oid oid;
    quint64 count = 0;
    while (!stop.load(std::memory_order_relaxed) && (limit == 0 || count < limit)
           && git_revwalk_next(&oid, walk.get()) == 0) {
        if (const std::optional<TGICommitObject> commit = objects.commit(oid)) {
            found(commit->record());
            ++count;
        }
    }
    return true;
}

// Newest first as the walk finds them, which git log's own order is. The
// list sorts the commits by date itself.
void TGIRepositoryReader::commitRange(const QString &fromHash, const QString &excludedHash,
                                      const std::function<void(const TGICommitInformation &)> &found) const
{
    const TGIGitCommitHandle from = commitByHashPrefix(fromHash);
    if (!from)
        return;
    // A root commit excludes only itself: the walk passes it by instead of hiding it.
    std::optional<git_oid> passedBy;
    std::optional<git_oid> hidden;
    if (!excludedHash.isEmpty()) {
        const TGIGitCommitHandle excluded = commitByHashPrefix(excludedHash);
        if (!excluded)
            return;
        (git_commit_parentcount(excluded.get()) == 0 ? passedBy : hidden) = *git_commit_id(excluded.get());
    }
    const TGIObjectReader objects(m_repository.get());
    CommitWalk walk(objects, from.get(), hidden ? &*hidden : nullptr);
    if (!walk.isValid())
        return;
    while (const std::optional<TGICommitObject> commit = walk.next()) {
        if (!passedBy || !git_oid_equal(&commit->id(), &*passedBy))
            found(commit->record());
    }
}

// The path the file had before the commit renamed it to `path`; null when the commit did not.
static QString renamedFrom(git_repository *repository, const git_oid &commitId, const QByteArray &path)
{
    git_commit *commit = nullptr;
    if (git_commit_lookup(&commit, repository, &commitId) != 0)
        return QString();
    const TGIGitCommitHandle ownedCommit(commit);
    const TGIGitDiffHandle diff = diffAgainstFirstParent(repository, commit, true);
    if (!diff)
        return QString();
    const size_t count = git_diff_num_deltas(diff.get());
    for (size_t index = 0; index < count; ++index) {
        const git_diff_delta *delta = git_diff_get_delta(diff.get(), index);
        if (delta->status == GIT_DELTA_RENAMED && path == delta->new_file.path)
            return QString::fromUtf8(delta->old_file.path);
    }
    return QString();
}

static bool isTypeChange(git_filemode_t a, git_filemode_t b)
{
    const auto kind
        = [](git_filemode_t mode) { return mode == GIT_FILEMODE_BLOB_EXECUTABLE ? GIT_FILEMODE_BLOB : mode; };
    return kind(a) != kind(b);
}

QList<TGIHistoryItem> TGIRepositoryReader::fileHistory(const QString &path, const QString &referenceName,
                                                       const QString &firstHash, const QString &lastHash,
                                                       const std::function<void(const TGIHistoryItem &)> &found) const
{
    QList<TGIHistoryItem> items;
    const TGIGitCommitHandle start
        = firstHash.isEmpty() ? referenceCommit(referenceName) : commitByHashPrefix(firstHash);
    const TGIGitCommitHandle last = firstHash.isEmpty() || lastHash.isEmpty() ? nullptr : commitByHashPrefix(lastHash);
    const TGIObjectReader objects(m_repository.get());
    CommitWalk walk(objects, start.get(), last ? git_commit_id(last.get()) : nullptr);
    if (!walk.isValid())
        return items;
    // As git log --follow walks: every commit, side branches a merge left out included.
    QByteArray current = path.toUtf8();
    // The walk mostly meets a commit right after its child: the file as the child's first
    // parent had it is the file as this commit has it, looked up once.
    git_oid firstParentOfLast{};
    TGIPathLookup inFirstParentOfLast;
    QByteArray pathInFirstParentOfLast;
    while (const std::optional<TGICommitObject> commit = walk.next()) {
        const bool known = git_oid_equal(&commit->id(), &firstParentOfLast) && pathInFirstParentOfLast == current;
        const TGIPathLookup inCommit = known ? inFirstParentOfLast : objects.lookUp(commit->treeId(), viewOf(current));
        const TGITreeEntry &entry = inCommit.entry;
        const std::span<const git_oid> parents = commit->parentIds();
        const TGIPathLookup inFirstParent
            = parents.empty() ? TGIPathLookup() : objects.lookUpInCommit(parents.front(), viewOf(current), &inCommit);
        const TGITreeEntry &before = inFirstParent.entry;
        if (!parents.empty()) {
            git_oid_cpy(&firstParentOfLast, &parents.front());
            inFirstParentOfLast = inFirstParent;
            pathInFirstParentOfLast = current;
        }
        // As changedInCommit has it: unchanged when the same as in any parent.
        bool changed = parents.empty() ? entry.exists : !(before == entry);
        for (size_t index = 1; changed && index < parents.size(); ++index)
            changed = !(objects.lookUpInCommit(parents[index], viewOf(current), &inCommit).entry == entry);
        if (!changed)
            continue;
        TGIHistoryItem item;
        item.commitInformation = commit->record();
        item.relativePath = QString::fromUtf8(current);
        if (!entry.exists) {
            item.changeType = GIT_DELTA_DELETED;
        } else if (before.exists) {
            item.changeType = isTypeChange(entry.mode, before.mode) ? GIT_DELTA_TYPECHANGE : GIT_DELTA_MODIFIED;
        } else if (const QString oldPath = renamedFrom(m_repository.get(), commit->id(), current); !oldPath.isNull()) {
            item.changeType = GIT_DELTA_RENAMED;
            item.relativePathBeforeRename = oldPath;
            current = oldPath.toUtf8();
        } else {
            item.changeType = GIT_DELTA_ADDED;
        }
        if (found)
            found(item);
        else
            items.append(item);
    }
    return items;
}
