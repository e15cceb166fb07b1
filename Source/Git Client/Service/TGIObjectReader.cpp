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
TGITreeEntry TGIObjectReader::entryInCommit(const git_oid &commitId, std::string_view path) const
{
    git_odb_object *text = nullptr;
    if (!m_database || git_odb_read(&text, m_database.get(), &commitId) != 0)
        return TGITreeEntry();
    const TGIGitOdbObjectHandle ownedText(text);
    if (git_odb_object_type(text) != GIT_OBJECT_COMMIT)
        return TGITreeEntry();
    if (const std::optional<git_oid> treeId = TGICommitObject::plainTreeId(
            {static_cast<const char *>(git_odb_object_data(text)), git_odb_object_size(text)}))
        return entry(*treeId, path);
    const std::optional<TGICommitObject> found = commit(commitId);
    return found ? entry(found->treeId(), path) : TGITreeEntry();
}

TGITreeEntry TGIObjectReader::entry(const git_oid &treeId, std::string_view path) const
{
    if (std::optional<TGITreeEntry> plain = plainEntry(treeId, path))
        return *plain;
    return libraryEntry(treeId, path);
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
std::optional<TGITreeEntry> TGIObjectReader::plainEntry(const git_oid &treeId, std::string_view path) const
{
    if (!m_database)
        return std::nullopt;
    git_oid levelId = treeId;
    while (true) {
        const size_t nameEnd = std::min(path.size(), path.find('/'));
        if (nameEnd == 0)
            return TGITreeEntry();
        git_odb_object *text = nullptr;
        if (git_odb_read(&text, m_database.get(), &levelId) != 0)
            return std::nullopt;
        const TGIGitOdbObjectHandle ownedText(text);
        if (git_odb_object_type(text) != GIT_OBJECT_TREE)
            return std::nullopt;
        const std::optional<TGITreeEntry> found = plainEntryNamed(
            {static_cast<const char *>(git_odb_object_data(text)), git_odb_object_size(text)}, path.substr(0, nameEnd));
        if (!found || !found->exists || nameEnd == path.size())
            return found;
        if (found->mode != GIT_FILEMODE_TREE)
            return TGITreeEntry();
        // A folder's path may end in a slash, as git_tree_entry_bypath takes it.
        if (nameEnd + 1 == path.size())
            return found;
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
