/*
 * Builds status entries and carries them across the service connection as CBOR maps. entry() sets
 * the path and the kind, move() adds the old path on top of it, and fromCbor() starts from entry()
 * too. toCbor() and fromCbor() share the key constants, so a field travels only when both handle
 * it.
 */
#include "TGIWorkingCopyStatusEntry.h"

#include "TGIRecordCoding.h"

using namespace TGIRecordCoding;

static const QLatin1String kEntryRelativePath("relativePath");
static const QLatin1String kChangeKind("changeKind");
static const QLatin1String kStagedState("stagedState");
static const QLatin1String kOldRelativePath("oldRelativePath");
static const QLatin1String kPureMove("pureMove");

TGIWorkingCopyStatusEntry TGIWorkingCopyStatusEntry::entry(const QString &relativePath, qint64 changeKind)
{
    TGIWorkingCopyStatusEntry status;
    status.relativePath = relativePath;
    status.changeKind = changeKind;
    return status;
}

TGIWorkingCopyStatusEntry TGIWorkingCopyStatusEntry::move(const QString &relativePath, const QString &oldRelativePath,
                                                          bool pureMove)
{
    TGIWorkingCopyStatusEntry status = entry(relativePath, Moved);
    status.oldRelativePath = oldRelativePath;
    status.pureMove = pureMove;
    return status;
}

QCborMap TGIWorkingCopyStatusEntry::toCbor() const
{
    QCborMap map;
    insertString(map, kEntryRelativePath, relativePath);
    map.insert(kChangeKind, changeKind);
    map.insert(kStagedState, stagedState);
    insertString(map, kOldRelativePath, oldRelativePath);
    map.insert(kPureMove, pureMove);
    return map;
}

std::optional<TGIWorkingCopyStatusEntry> TGIWorkingCopyStatusEntry::fromCbor(const QCborMap &map)
{
    const QString relativePath = string(map, kEntryRelativePath);
    // Only a null path refuses the map; an empty one that is not null passes.
    if (relativePath.isNull())
        return std::nullopt;
    // A kind that is missing or not a number falls back to Modified. Other numbers are kept as
    // they came, so 9 stays 9.
    TGIWorkingCopyStatusEntry status = entry(relativePath, map.value(kChangeKind).toInteger(Modified));
    status.stagedState = map.value(kStagedState).toInteger(Unstaged);
    status.oldRelativePath = string(map, kOldRelativePath);
    status.pureMove = map.value(kPureMove).toBool(false);
    return status;
}
