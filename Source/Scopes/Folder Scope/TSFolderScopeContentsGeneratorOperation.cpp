/*
 * Generates the outline's top-level rows in one call to main() and holds them for another thread
 * to collect. The inputs are fixed at construction, so only the atomic cancel flag and the
 * mutex-guarded result are shared between threads.
 */
#include "TSFolderScopeContentsGeneratorOperation.h"

std::shared_ptr<TSFolderScopeContentsGeneratorOperation>
TSFolderScopeContentsGeneratorOperation::contentsOperationWithDiff(QList<TSFolderDiff> diff,
                                                                   std::optional<Listing> contentsA,
                                                                   std::optional<Listing> contentsB,
                                                                   qint64 sortSelection, qint64 sortType,
                                                                   bool ascending)
{
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    return std::shared_ptr<TSFolderScopeContentsGeneratorOperation>(new TSFolderScopeContentsGeneratorOperation(
        std::move(diff), std::move(contentsA), std::move(contentsB), sortSelection, sortType, ascending));
}

TSFolderScopeContentsGeneratorOperation::TSFolderScopeContentsGeneratorOperation(QList<TSFolderDiff> diff,
                                                                                 std::optional<Listing> contentsA,
                                                                                 std::optional<Listing> contentsB,
                                                                                 qint64 sortSelection, qint64 sortType,
                                                                                 bool ascending)
    : m_diff(std::move(diff))
    , m_contentsA(std::move(contentsA))
    , m_contentsB(std::move(contentsB))
    , m_sortSelection(sortSelection)
    , m_sortType(sortType)
    , m_sortAscending(ascending)
{
}

// The flag is read between steps, not inside them: a cancel that arrives while the rows are being
// generated takes effect once that call returns, and the rows are dropped.
void TSFolderScopeContentsGeneratorOperation::main()
{
    if (m_cancelled)
        return;
    const TSFolderScopeContentsGenerator generator(m_diff, m_contentsA, m_contentsB);
    if (m_cancelled)
        return;
    Rows rows = generator.contentsWithParent(nullptr, m_sortSelection, int(m_sortType), m_sortAscending);
    if (m_cancelled)
        return;
    // Rows are built in a local and moved in under the lock, so a reader waits only for the move
    // and sees either nothing or the complete result.
    std::lock_guard lock(m_contentsLock);
    m_contents = std::move(rows);
}

TSFolderScopeContentsGeneratorOperation::Rows TSFolderScopeContentsGeneratorOperation::contents() const
{
    std::lock_guard lock(m_contentsLock);
    return m_contents;
}
