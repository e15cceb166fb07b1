/*
 * Carries a worktree's description to and from a CBOR map. Both directions use the same key
 * constants, so a new field needs its key written in toCbor() and read in fromCbor(), or it
 * arrives with its default value.
 */
#include "TGIWorktreeDescriptor.h"

#include "TGIRecordCoding.h"

using namespace TGIRecordCoding;

static const QLatin1String kWorktreeID("worktreeID");
static const QLatin1String kWorktreeRepositoryID("repositoryID");
static const QLatin1String kWorkingCopyURL("workingCopyURL");
static const QLatin1String kGitDirURL("gitDirURL");
static const QLatin1String kMainWorktree("mainWorktree");
static const QLatin1String kLocked("locked");
static const QLatin1String kPrunable("prunable");
static const QLatin1String kHeadReferenceName("headReferenceName");
static const QLatin1String kDetached("detached");

QCborMap TGIWorktreeDescriptor::toCbor() const
{
    QCborMap map;
    insertString(map, kWorktreeID, worktreeID);
    insertString(map, kWorktreeRepositoryID, repositoryID);
    insertURL(map, kWorkingCopyURL, workingCopyURL);
    insertURL(map, kGitDirURL, gitDirURL);
    map.insert(kMainWorktree, mainWorktree);
    map.insert(kLocked, locked);
    map.insert(kPrunable, prunable);
    insertString(map, kHeadReferenceName, headReferenceName);
    map.insert(kDetached, detached);
    return map;
}

std::optional<TGIWorktreeDescriptor> TGIWorktreeDescriptor::fromCbor(const QCborMap &map)
{
    TGIWorktreeDescriptor descriptor;
    descriptor.worktreeID = string(map, kWorktreeID);
    descriptor.repositoryID = string(map, kWorktreeRepositoryID);
    descriptor.workingCopyURL = url(map, kWorkingCopyURL);
    descriptor.gitDirURL = url(map, kGitDirURL);
    // A flag that is missing or not a boolean reads as false, so an incomplete map still gives a
    // descriptor.
    descriptor.mainWorktree = map.value(kMainWorktree).toBool(false);
    descriptor.locked = map.value(kLocked).toBool(false);
    descriptor.prunable = map.value(kPrunable).toBool(false);
    descriptor.headReferenceName = string(map, kHeadReferenceName);
    descriptor.detached = map.value(kDetached).toBool(false);
    // The check comes after all fields are read and covers just the two identifiers and the Git
    // directory. workingCopyURL and headReferenceName are left out because a valid worktree may
    // lack either.
    if (descriptor.worktreeID.isNull() || descriptor.repositoryID.isNull() || descriptor.gitDirURL.isEmpty())
        return std::nullopt;
    return descriptor;
}
