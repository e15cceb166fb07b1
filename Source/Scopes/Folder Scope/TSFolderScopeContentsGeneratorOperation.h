#pragma once

#include "TSFolderDiff.h"
#include "TSFolderScopeContentsGenerator.h"

#include <QList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

// One generation of the folder outline's top-level rows from the folder
// differences and the name-sorted listings of both sides, for a worker
// thread. It holds copies of its inputs and touches nothing else; a cancelled
// operation never stores a result. cancel(), isCancelled() and contents() may
// be called from any thread.
class TSFolderScopeContentsGeneratorOperation
{
public:
    using Listing = TSFolderScopeContentsGenerator::Listing;
    using Rows = TSFolderScopeContentsGenerator::Rows;

    static std::shared_ptr<TSFolderScopeContentsGeneratorOperation>
    contentsOperationWithDiff(QList<TSFolderDiff> diff, std::optional<Listing> contentsA,
                              std::optional<Listing> contentsB, qint64 sortSelection, qint64 sortType, bool ascending);

    void main();
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    // Empty until the operation has run to its end without being cancelled.
    Rows contents() const;

private:
    TSFolderScopeContentsGeneratorOperation(QList<TSFolderDiff> diff, std::optional<Listing> contentsA,
                                            std::optional<Listing> contentsB, qint64 sortSelection, qint64 sortType,
                                            bool ascending);

    const QList<TSFolderDiff> m_diff;
    const std::optional<Listing> m_contentsA;
    const std::optional<Listing> m_contentsB;
    const qint64 m_sortSelection;
    const qint64 m_sortType;
    const bool m_sortAscending;
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_contentsLock;
    Rows m_contents;
};
