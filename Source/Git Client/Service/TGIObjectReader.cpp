#include "TGIObjectReader.h"

#include <string>

TGIObjectReader::TGIObjectReader(git_repository *repository)
    : m_repository(repository)
{
    git_odb *database = nullptr;
    if (repository && git_repository_odb(&database, repository) == 0)
        m_database.reset(database);
}

std::optional<TGICommitObject> TGIObjectReader::commit(const git_oid &id) const
{
    if (!m_database)
        return std::nullopt;
    return TGICommitObject::read(m_database.get(), m_repository, id);
}

// A walk asks for the tree of a commit it has read already: its first line alone says which.
TGIPathLookup TGIObjectReader::lookUpInCommit(const git_oid &commitId, std::string_view path,
                                              const TGIPathLookup *known) const
{
    git_odb_object *text = nullptr;
    if (!m_database || git_odb_read(&text, m_database.get(), &commitId) != 0)
        return {};
    const TGIGitOdbObjectHandle ownedText(text);
    if (git_odb_object_type(text) != GIT_OBJECT_COMMIT)
        return {};
    if (const std::optional<git_oid> treeId = TGICommitObject::plainTreeId(
            {static_cast<const char *>(git_odb_object_data(text)), git_odb_object_size(text)}))
        return lookUp(*treeId, path, known);
    const std::optional<TGICommitObject> found = commit(commitId);
    return found ? lookUp(found->treeId(), path, known) : TGIPathLookup();
}

TGIPathLookup TGIObjectReader::lookUp(const git_oid &treeId, std::string_view path, const TGIPathLookup *known) const
{
    if (std::optional<TGIPathLookup> plain = plainLookUp(treeId, path, known))
        return *plain;
    return {{}, libraryEntry(treeId, path)};
}

namespace {

// The modes git writes, each of which libgit2 reports as it is; any other is left to libgit2.
std::optional<git_filemode_t> plainMode(std::string_view text)
{
    static constexpr std::pair<std::string_view, git_filemode_t> modes[] = {
        {"100644", GIT_FILEMODE_BLOB}, {"100755", GIT_FILEMODE_BLOB_EXECUTABLE}, {"40000", GIT_FILEMODE_TREE},
        {"120000", GIT_FILEMODE_LINK}, {"160000", GIT_FILEMODE_COMMIT},
    };
    for (const auto &[name, mode] : modes) {
        if (text == name)
            return mode;
    }
    return std::nullopt;
}

// The entry named `name` in a tree's text; an entry without an id when the
// tree has none of that name; none when the text is not plain.
std::optional<TGITreeEntry> plainEntryNamed(std::string_view text, std::string_view name)
{
    while (!text.empty()) {
        const size_t modeEnd = text.find(' ');
        const size_t nameEnd = text.find('\0');
        if (modeEnd == std::string_view::npos || nameEnd == std::string_view::npos || modeEnd > nameEnd
            || nameEnd == modeEnd + 1 || text.size() - nameEnd - 1 < GIT_OID_RAWSZ)
            return std::nullopt;
        const std::optional<git_filemode_t> mode = plainMode(text.substr(0, modeEnd));
        if (!mode)
            return std::nullopt;
        if (text.substr(modeEnd + 1, nameEnd - modeEnd - 1) == name) {
            TGITreeEntry entry;
            git_oid_fromraw(&entry.id, reinterpret_cast<const unsigned char *>(text.data() + nameEnd + 1));
            entry.mode = *mode;
            entry.exists = true;
            return entry;
        }
        text.remove_prefix(nameEnd + 1 + GIT_OID_RAWSZ);
    }
    return TGITreeEntry();
}

} // namespace

// One tree read a level, its entries compared where they lie in its text;
// libgit2 would make an object of every entry of every tree on the way.
std::optional<TGIPathLookup> TGIObjectReader::plainLookUp(const git_oid &treeId, std::string_view path,
                                                          const TGIPathLookup *known) const
{
    if (!m_database)
        return std::nullopt;
    TGIPathLookup lookup;
    git_oid levelId = treeId;
    for (qsizetype level = 0;; ++level) {
        if (known && level < known->trees.size() && git_oid_equal(&known->trees[level], &levelId)) {
            lookup.trees.append(known->trees.constData() + level, known->trees.size() - level);
            lookup.entry = known->entry;
            return lookup;
        }
        lookup.trees.append(levelId);
        const size_t nameEnd = std::min(path.size(), path.find('/'));
        if (nameEnd == 0)
            return lookup;
        git_odb_object *text = nullptr;
        if (git_odb_read(&text, m_database.get(), &levelId) != 0)
            return std::nullopt;
        const TGIGitOdbObjectHandle ownedText(text);
        if (git_odb_object_type(text) != GIT_OBJECT_TREE)
            return std::nullopt;
        const std::optional<TGITreeEntry> found = plainEntryNamed(
            {static_cast<const char *>(git_odb_object_data(text)), git_odb_object_size(text)}, path.substr(0, nameEnd));
        if (!found)
            return std::nullopt;
        if (!found->exists || nameEnd == path.size()) {
            lookup.entry = *found;
            return lookup;
        }
        if (found->mode != GIT_FILEMODE_TREE)
            return lookup;
        // A folder's path may end in a slash, as git_tree_entry_bypath takes it.
        if (nameEnd + 1 == path.size()) {
            lookup.entry = *found;
            return lookup;
        }
        levelId = found->id;
        path.remove_prefix(nameEnd + 1);
    }
}

TGITreeEntry TGIObjectReader::libraryEntry(const git_oid &treeId, std::string_view path) const
{
    TGITreeEntry entry;
    git_tree *tree = nullptr;
    if (git_tree_lookup(&tree, m_repository, &treeId) != 0)
        return entry;
    const TGIGitTreeHandle ownedTree(tree);
    git_tree_entry *found = nullptr;
    if (git_tree_entry_bypath(&found, tree, std::string(path).c_str()) != 0)
        return entry;
    const TGIGitTreeEntryHandle ownedEntry(found);
    entry.id = *git_tree_entry_id(found);
    entry.mode = git_tree_entry_filemode(found);
    entry.exists = true;
    return entry;
}
