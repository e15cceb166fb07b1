/*
 * Holds the two sides of one outline row and links it into the tree: its state comes from the
 * display representations, its identity from the file items. The link up is weak and the links
 * down are owning, so a tree forms no reference cycle. Parent and contents are accessed under the
 * object's shared lock, while the cached hash does without it.
 */
#include "TSFolderScopeRowData.h"

#include "TSAbstractOperation.h"
#include "TSLargePageAllocator.h"
#include "TSSharedObjectLocks.h"

TSFolderScopeRowData::TSFolderScopeRowData(std::shared_ptr<TSFileSystemItemRep> fileRepA,
                                           std::shared_ptr<TSFileSystemItemRep> fileRepB,
                                           std::shared_ptr<TSFileSystemItemDisplayRep> displayRepA,
                                           std::shared_ptr<TSFileSystemItemDisplayRep> displayRepB)
    : m_displayRepA(std::move(displayRepA))
    , m_displayRepB(std::move(displayRepB))
    , m_fileRepA(std::move(fileRepA))
    , m_fileRepB(std::move(fileRepB))
{
}

// The copy is shallow: items and child rows are shared with the original, so the children's
// parent() still names the original row.
std::shared_ptr<TSFolderScopeRowData> TSFolderScopeRowData::copy() const
{
    auto row = std::allocate_shared<TSFolderScopeRowData>(TSLargePageAllocator<TSFolderScopeRowData>(), m_fileRepA,
                                                          m_fileRepB, m_displayRepA, m_displayRepB);
    row->m_hash = m_hash.load();
    // Guards the original; the new row needs no lock because no other thread has it yet.
    std::lock_guard lock(TSSharedLockForObject(this));
    row->m_parent = m_parent;
    if (m_contents)
        row->m_contents = std::make_unique<Rows>(*m_contents);
    return row;
}

std::shared_ptr<TSFolderScopeRowData> TSFolderScopeRowData::parent() const
{
    std::lock_guard lock(TSSharedLockForObject(this));
    return m_parent.lock();
}

void TSFolderScopeRowData::setParent(const std::shared_ptr<TSFolderScopeRowData> &parent)
{
    std::lock_guard lock(TSSharedLockForObject(this));
    m_parent = parent;
}

std::optional<TSFolderScopeRowData::Rows> TSFolderScopeRowData::contents() const
{
    std::lock_guard lock(TSSharedLockForObject(this));
    if (!m_contents)
        return std::nullopt;
    return *m_contents;
}

void TSFolderScopeRowData::setContents(const std::optional<Rows> &contents)
{
    // Declared before the lock, so it is destroyed after it; the allocation also happens outside.
    std::unique_ptr<Rows> rows = contents ? std::make_unique<Rows>(*contents) : nullptr;
    std::lock_guard lock(TSSharedLockForObject(this));
    // The old rows go when the lock is released, not while it is held.
    m_contents.swap(rows);
}

QString TSFolderScopeRowData::fileName() const
{
    if (m_displayRepA)
        return m_displayRepA->fileName();
    if (m_displayRepB)
        return m_displayRepB->fileName();
    return {};
}

bool TSFolderScopeRowData::isRepresentingDirectory() const
{
    if (m_fileRepA && m_fileRepA->isDirectory())
        return true;
    return m_fileRepB && m_fileRepB->isDirectory();
}

TSFileSystemItemDiffType TSFolderScopeRowData::type() const
{
    if (m_displayRepA)
        return m_displayRepA->type();
    if (m_displayRepB)
        return m_displayRepB->type();
    return TSFileSystemItemDiffTypeUnknown;
}

// Walks level by level and leaves this row out: a with child a1 and b with child b1 give a, b, a1,
// b1. Each row is locked only while its contents are copied.
TSFolderScopeRowData::Rows TSFolderScopeRowData::flatContents() const
{
    Rows flat;
    Rows level = contents().value_or(Rows());
    while (!level.isEmpty()) {
        flat.append(level);
        Rows next;
        for (const auto &row : std::as_const(level))
            next.append(row->contents().value_or(Rows()));
        level = std::move(next);
    }
    return flat;
}

static TSFileSystemItemDiffType stateOf(const std::shared_ptr<TSFileSystemItemDisplayRep> &displayRep)
{
    return displayRep ? displayRep->type() : TSFileSystemItemDiffTypeUninitialized;
}

// A row displayed on one side only is not unchanged even when that side is equal, because the
// missing side counts as uninitialized.
bool TSFolderScopeRowData::isUnchanged() const
{
    return stateOf(m_displayRepA) == TSFileSystemItemDiffTypeEqual
        && stateOf(m_displayRepB) == TSFileSystemItemDiffTypeEqual;
}

bool TSFolderScopeRowData::isDifferent() const
{
    return stateOf(m_displayRepA) == TSFileSystemItemDiffTypeDifferent
        || stateOf(m_displayRepB) == TSFileSystemItemDiffTypeDifferent;
}

bool TSFolderScopeRowData::isInsertOrDelete() const
{
    // Each state counts on its own side alone, a deletion on A and an insertion on B.
    return stateOf(m_displayRepA) == TSFileSystemItemDiffTypeDelete
        || stateOf(m_displayRepB) == TSFileSystemItemDiffTypeInsert;
}

static bool sameItem(const std::shared_ptr<TSFileSystemItemRep> &a, const std::shared_ptr<TSFileSystemItemRep> &b)
{
    // A missing item matches nothing, not even another missing one, so a one-sided row equals only
    // itself.
    return a && b && a->isEqualToFileSystemRep(*b);
}

bool TSFolderScopeRowData::isEqualToFolderScopeRowData(const TSFolderScopeRowData &other) const
{
    if (&other == this)
        return true;
    return sameItem(m_fileRepA, other.m_fileRepA) && sameItem(m_fileRepB, other.m_fileRepB);
}

quint64 TSFolderScopeRowData::hash() const
{
    // Zero stands for not computed yet, so a hash that comes out as 0, such as 7 ^ 7, is worked
    // out anew at each call.
    if (const quint64 cached = m_hash)
        return cached;
    const quint64 hash = (m_fileRepA ? m_fileRepA->hash() : 0) ^ (m_fileRepB ? m_fileRepB->hash() : 0);
    m_hash = hash;
    return hash;
}

QString TSFolderScopeRowData::description() const
{
    const auto pathOf = [](const std::shared_ptr<TSFileSystemItemDisplayRep> &displayRep) {
        return displayRep ? displayRep->relativePath() : QStringLiteral("(null)");
    };
    // Both paths go into one arg() call, so a "%4" inside the first path is not itself filled in.
    return QStringLiteral("<%1 : 0x%2>: {\nRepA: %3\nRepB: %4\n}")
        .arg(TSClassName(typeid(*this)))
        .arg(quintptr(this), 0, 16)
        .arg(pathOf(m_displayRepA), pathOf(m_displayRepB));
}
