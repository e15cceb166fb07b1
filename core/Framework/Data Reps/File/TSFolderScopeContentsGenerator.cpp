/*
 * Turns one folder level's differences and listings into finished outline rows, subtrees included.
 * The listed items are wrapped in containers, sorted by name when both sides are present, paired
 * when there are differences, then configured, sorted as asked and turned into rows. Each row of a
 * compared folder gets a generator of its own for its children, which runs on a pool thread or the
 * calling one and comes back through the same steps for the level below. The thread pool is the
 * one thing that separate builds share.
 */
#include "TSFolderScopeContentsGenerator.h"

#include "TSCoreFolderDifferenceGenerator.h"
#include "TSFinderNameOrder.h"
#include "TSRolePool.h"

#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <numeric>
#include <optional>
#include <semaphore>

using Container = std::shared_ptr<TSFileSystemItemRepContainer>;
// The containers of a listing or a range are made together in one block, and
// each one's pointer shares the block's count: a level costs a few
// allocations instead of one per entry, and the block goes with the last of them.
using ContentsContainerBlock = std::vector<TSFileSystemItemRepContainer>;

// Uses the aliasing constructor of shared_ptr: each pointer refers to one element but counts
// references on the block. The vector must have its final size by now, since growing it later
// could move the elements and leave the pointers dangling.
static TSFolderScopeContentsGenerator::Containers containersOfBlock(std::shared_ptr<ContentsContainerBlock> block)
{
    TSFolderScopeContentsGenerator::Containers containers;
    containers.reserve(qsizetype(block->size()));
    for (TSFileSystemItemRepContainer &container : *block)
        containers.append(Container(block, &container));
    return containers;
}

TSFolderScopeContentsGenerator::TSFolderScopeContentsGenerator(QList<TSFolderDiff> diffs,
                                                               std::optional<Listing> contentsA,
                                                               std::optional<Listing> contentsB)
    : m_diffs(std::move(diffs))
    , m_contentsA(std::move(contentsA))
    , m_contentsB(std::move(contentsB))
{
}

TSFolderScopeContentsGenerator::Rows
TSFolderScopeContentsGenerator::contentsWithParent(const std::shared_ptr<TSFolderScopeRowData> &parent,
                                                   qint64 sortSelection, int sortType, bool ascending) const
{
    // Differences are unusable without both listings, since their ranges index into them. Two
    // listings without differences still go on to the partial build, which yields no rows when
    // both folders are empty.
    if (!m_diffs.isEmpty()) {
        if (m_contentsA && m_contentsB)
            return fullContentsWithType(sortType, parent, sortSelection, ascending);
        return {};
    }
    if (!m_contentsA && !m_contentsB)
        return {};
    return partialContentsWithType(sortType, parent, sortSelection, ascending);
}

// Whether the bytes are UTF-8 that decodes without loss.
static bool isValidUTF8(const QByteArray &bytes)
{
    // Stateless, so a sequence cut off at the end of the name counts as an error instead of being
    // held back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

// Entries whose shown names are equal are adjacent after the name sort; an
// entry of A and one of B among them share a row, the first taking the
// second's item as its sibling and the second dropped. Exact names on disk
// pair first; then names that differ only in their Unicode form (precomposed
// on one side, decomposed on the other). A name that is not UTF-8 pairs only
// with the very same bytes: two such names may show alike but are different
// entries.
static TSFolderScopeContentsGenerator::Containers pairByName(const TSFolderScopeContentsGenerator::Containers &sorted)
{
    TSFolderScopeContentsGenerator::Containers paired;
    paired.reserve(sorted.size());
    for (qsizetype first = 0; first < sorted.size();) {
        qsizetype end = first + 1;
        while (end < sorted.size() && sorted.at(end)->fileName() == sorted.at(first)->fileName())
            ++end;
        if (end - first == 1) {
            paired.append(sorted.at(first));
            first = end;
            continue;
        }
        std::vector<QByteArray> bytes;
        for (qsizetype i = first; i < end; ++i)
            bytes.push_back(sorted.at(i)->rep()->nativeFileName());
        // Holds for each entry of the run the index of its partner within the run, or -1. Indexes
        // here count from first, not from the start of the list.
        std::vector<qsizetype> partner(size_t(end - first), -1);
        const auto pairWhere = [&](const auto &pairs) {
            for (qsizetype i = 0; i < end - first; ++i) {
                for (qsizetype j = i + 1; j < end - first && partner[size_t(i)] < 0; ++j) {
                    const bool otherSide = sorted.at(first + i)->representsA() != sorted.at(first + j)->representsA();
                    if (partner[size_t(j)] < 0 && otherSide && pairs(bytes[size_t(i)], bytes[size_t(j)])) {
                        partner[size_t(i)] = j;
                        partner[size_t(j)] = i;
                    }
                }
            }
        };
        pairWhere([](const QByteArray &a, const QByteArray &b) { return a == b; });
        // A precomposed "é" in A and a decomposed one in B differ in bytes, so the first pass
        // leaves them and this one pairs them. Running this pass first could join two forms
        // although an exact twin is also in the run.
        pairWhere([](const QByteArray &a, const QByteArray &b) { return isValidUTF8(a) && isValidUTF8(b); });
        for (qsizetype i = 0; i < end - first; ++i) {
            const qsizetype other = partner[size_t(i)];
            // The earlier entry of a pair already became the row: with partners {1, 0}, index 0
            // takes the sibling and index 1 is skipped.
            if (other >= 0 && other < i)
                continue;
            if (other >= 0)
                sorted.at(first + i)->setSiblingRep(sorted.at(first + other)->rep());
            paired.append(sorted.at(first + i));
        }
        first = end;
    }
    return paired;
}

TSFolderScopeContentsGenerator::Rows
TSFolderScopeContentsGenerator::fullContentsWithType(int sortType, const std::shared_ptr<TSFolderScopeRowData> &parent,
                                                     qint64 selection, bool ascending) const
{
    const Listing listingA = m_contentsA.value_or(Listing());
    const Listing listingB = m_contentsB.value_or(Listing());
    Containers containers;
    for (const TSFolderDiff &diff : m_diffs) {
        const VLRange range = diff.range();
        switch (diff.type()) {
        case TSFolderDiffTypeDelete:
            containers.append(containersForReps(listingA.sliced(range.location, range.length), TSFolderDiffTypeDelete,
                                                true, selection));
            break;
        case TSFolderDiffTypeInsert:
            containers.append(containersForReps(listingB.sliced(range.location, range.length), TSFolderDiffTypeInsert,
                                                false, selection));
            break;
        case TSFolderDiffTypeEqual: {
            const std::optional<Containers> equal
                = containersForContentsA(listingA, range, listingB, diff.secondaryRange(), selection);
            // A length mismatch drops the whole level, including the containers gathered so far.
            if (!equal)
                return {};
            containers.append(*equal);
            break;
        }
        default:
            break;
        }
    }
    // A deletion in A and an insertion in B that show the same name come from separate differences
    // and can lie apart until this sort. Pairing removes entries without reordering the rest, so
    // the result can still be passed on as being in name order.
    containers = pairByName(sortContainerArray(containers, TSFileSystemItemRepContainer::FileNameKey, true));
    return rowDataForContainers(containers, parent, selection, sortType, ascending, false, true);
}

TSFolderScopeContentsGenerator::Rows TSFolderScopeContentsGenerator::partialContentsWithType(
    int sortType, const std::shared_ptr<TSFolderScopeRowData> &parent, qint64 selection, bool ascending) const
{
    Containers containers;
    if (m_contentsA)
        containers.append(containersForReps(*m_contentsA, TSFolderDiffTypeEqual, true, selection));
    if (m_contentsB)
        containers.append(containersForReps(*m_contentsB, TSFolderDiffTypeEqual, false, selection));
    if (containers.isEmpty())
        return {};
    // A single listing keeps its own order until rowDataForContainers() sorts it. Two listings are
    // merely joined end to end, so they are sorted by name first; a later stable sort by size or
    // date then leaves full ties in name order.
    const bool bothSides = m_contentsA && m_contentsB;
    if (bothSides)
        containers = sortContainerArray(containers, TSFileSystemItemRepContainer::FileNameKey, true);
    return rowDataForContainers(containers, parent, selection, sortType, ascending, true, bothSides);
}

TSFolderScopeContentsGenerator::Containers TSFolderScopeContentsGenerator::containersForReps(const Listing &reps,
                                                                                             TSFolderDiffType type,
                                                                                             bool representsA,
                                                                                             qint64 selection)
{
    auto block = std::make_shared<ContentsContainerBlock>();
    block->reserve(size_t(reps.size()));
    for (const auto &rep : reps)
        block->emplace_back(rep, type, representsA, selection);
    return containersOfBlock(std::move(block));
}

std::optional<TSFolderScopeContentsGenerator::Containers>
TSFolderScopeContentsGenerator::containersForContentsA(const Listing &contentsA, VLRange rangeA,
                                                       const Listing &contentsB, VLRange rangeB, qint64 selection)
{
    if (rangeA.length != rangeB.length)
        return std::nullopt;
    auto block = std::make_shared<ContentsContainerBlock>();
    block->reserve(2 * size_t(rangeA.length));
    // The ranges may start at different places: A (2, 2) with B (3, 2) gives A2, B3, A3, B4.
    for (VLInteger i = 0; i < rangeA.length; ++i) {
        block->emplace_back(contentsA.at(rangeA.location + i), TSFolderDiffTypeEqual, true, selection);
        block->emplace_back(contentsB.at(rangeB.location + i), TSFolderDiffTypeEqual, false, selection);
    }
    return containersOfBlock(std::move(block));
}

template <typename T> static int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

TSFolderScopeContentsGenerator::Containers
TSFolderScopeContentsGenerator::sortContainerArray(const Containers &containers, const QString &sortKey, bool ascending)
{
    const bool directoriesFirst = sortKey == TSFileSystemItemRepContainer::IsDirectoryKey;
    const QString key = directoriesFirst ? TSFileSystemItemRepContainer::FileNameKey : sortKey;
    // Names are ordered through their collation keys, each made once.
    std::optional<TSFinderNameOrder> nameOrder;
    if (key == TSFileSystemItemRepContainer::FileNameKey) {
        QList<QString> names;
        names.reserve(containers.size());
        for (const Container &container : containers)
            names.append(container->fileName());
        nameOrder.emplace(std::move(names));
    }
    // The comparison of the key alone, ascending.
    const auto compareByKey = [&](qsizetype i, qsizetype j) {
        const Container &a = containers.at(i);
        const Container &b = containers.at(j);
        if (key == TSFileSystemItemRepContainer::FileSizeKey)
            return threeWay(a->fileSize(), b->fileSize());
        if (key == TSFileSystemItemRepContainer::ContentModificationDateKey)
            return threeWay(a->contentModificationDate(), b->contentModificationDate());
        // The name order knows names by their place in containers, which is why the sort below
        // permutes indexes and not the containers themselves.
        return nameOrder->compare(i, j);
    };
    const auto less = [&](qsizetype i, qsizetype j) {
        const Container &a = containers.at(i);
        const Container &b = containers.at(j);
        // Ignores ascending: folders lead in both directions, and only the names inside each group
        // turn round.
        if (directoriesFirst && a->isDirectory() != b->isDirectory())
            return a->isDirectory();
        // Descending reverses the key's order but not the tie-breakers below: sizes 9 and 5
        // compare as 1, so 9 comes first. A result of 0 has to fall through, or equal keys would
        // skip the tie-breakers.
        if (const int order = compareByKey(i, j))
            return ascending ? order < 0 : order > 0;
        if (a->type() != b->type())
            return a->type() > b->type();
        return !a->representsA() && b->representsA();
    };
    std::vector<qsizetype> indexes(size_t(containers.size()));
    std::iota(indexes.begin(), indexes.end(), 0);
    std::stable_sort(indexes.begin(), indexes.end(), less);
    Containers sorted;
    sorted.reserve(containers.size());
    for (const qsizetype index : indexes)
        sorted.append(containers.at(index));
    return sorted;
}

static QString sortKeyForType(int sortType)
{
    switch (sortType) {
    case TSFolderScopeSortTypeFileSize:
        return TSFileSystemItemRepContainer::FileSizeKey;
    case TSFolderScopeSortTypeModificationDate:
        return TSFileSystemItemRepContainer::ContentModificationDateKey;
    case TSFolderScopeSortTypeIsDirectory:
        return TSFileSystemItemRepContainer::IsDirectoryKey;
    default:
        return TSFileSystemItemRepContainer::FileNameKey;
    }
}

static bool comparesDirectoryContents(const std::shared_ptr<TSFileSystemItemRep> &item)
{
    // A null item gives false, so for a one-sided row the side that exists decides.
    return item
        && (item->granularity() == FileSystemItemRepHashGranularityIncludesDirectoryContent
            || item->granularity() == FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent);
}

// The generator of a directory row's children: with differences of the two
// items whenever both are listed, or in a full build whenever either is.
static TSFolderScopeContentsGenerator childGenerator(const std::shared_ptr<TSFileSystemItemRep> &itemA,
                                                     const std::shared_ptr<TSFileSystemItemRep> &itemB, bool partial)
{
    using Listing = TSFolderScopeContentsGenerator::Listing;
    std::optional<Listing> listingA = itemA ? itemA->nameSortedContentsAscending() : std::nullopt;
    std::optional<Listing> listingB = itemB ? itemB->nameSortedContentsAscending() : std::nullopt;
    const bool bothListed = listingA && listingB;
    // A partial build lacking one listing goes without differences, which gives one-sided rows. A
    // full build goes on with just one listing and stops here when there is neither.
    if (!bothListed && (partial || (!listingA && !listingB)))
        return {{}, std::move(listingA), std::move(listingB)};
    QList<TSFolderDiff> diffs = TSCoreFolderDifferenceGenerator::processFileSystemItemRepA(itemA, itemB)->folderDiffs();
    // A missing listing becomes an empty one, because contentsWithParent() returns nothing for
    // differences with a listing absent; a folder found only in A could not show its children
    // otherwise.
    return {std::move(diffs), listingA.value_or(Listing()), listingB.value_or(Listing())};
}

// Threads that build the subtrees of folder rows besides the thread that
// asked for the rows.
static TSRolePool &subtreePool()
{
    // Made on first use and shared by every build in the process, so builds running at once
    // compete for the same threads and fall back on their own when none is free.
    static TSRolePool pool(QStringLiteral("TSFolderScopeContentsGenerator.subtrees"), QThread::idealThreadCount());
    return pool;
}

TSFolderScopeContentsGenerator::Rows TSFolderScopeContentsGenerator::rowDataForContainers(
    const Containers &containers, const std::shared_ptr<TSFolderScopeRowData> &parent, qint64 selection, int sortType,
    bool ascending, bool partial, bool inNameOrder)
{
    // Comes after pairing has set the siblings and before the requested sort and rowData() read
    // the containers.
    for (const Container &container : containers)
        container->configure();
    const QString sortKey = sortKeyForType(sortType);
    const bool sorted = inNameOrder && ascending && sortKey == TSFileSystemItemRepContainer::FileNameKey;
    Rows rows;
    rows.reserve(containers.size());
    // Either branch gives a temporary list that lives as long as the loop; in the sorted case it
    // is just another reference to the same QList data.
    for (const Container &container : sorted ? containers : sortContainerArray(containers, sortKey, ascending))
        rows.append(container->rowData());

    // Each folder row's subtree is built apart from every other: on a free
    // thread of the pool when there is one, else on this thread. Subtrees
    // only ever start on a free thread, never wait in a queue, so waiting
    // for them cannot hold up a thread that they need.
    std::counting_semaphore<> subtreesBuilt(0);
    qsizetype subtreesElsewhere = 0;
    for (const auto &row : std::as_const(rows)) {
        row->setParent(parent);
        const auto &itemA = row->fileRepA();
        const auto &itemB = row->fileRepB();
        // Rows passed over here get no contents set, whereas a compared folder without children
        // gets an empty list.
        if (!row->isRepresentingDirectory() || !(comparesDirectoryContents(itemA) || comparesDirectoryContents(itemB)))
            continue;
        // Captures by value, so a task on the pool keeps its row alive by itself. The children get
        // this row as their parent.
        const auto buildSubtree = [row, selection, sortType, ascending, partial] {
            row->setContents(childGenerator(row->fileRepA(), row->fileRepB(), partial)
                                 .contentsWithParent(row, selection, sortType, ascending));
        };
        if (subtreePool().tryStart([buildSubtree, &subtreesBuilt] {
                buildSubtree();
                subtreesBuilt.release();
            })) {
            ++subtreesElsewhere;
            continue;
        }
        buildSubtree();
    }
    // Takes one acquire for each subtree that went to the pool. The tasks refer to the local
    // semaphore, so returning sooner would leave them releasing a dead object, and the caller
    // would see unfinished subtrees.
    for (; subtreesElsewhere > 0; --subtreesElsewhere)
        subtreesBuilt.acquire();
    return rows;
}
