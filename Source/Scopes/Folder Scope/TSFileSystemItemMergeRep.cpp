/*
 * Resolves a pair of folder items and a merge choice into a source and a destination, then answers
 * questions about paths, type and counts from that result. The constructor does the deciding and
 * stores which side is the source. The source and destination paths build on that flag, while
 * fromFileRep, toFileRep and the ignored counts read the direction of the stored choice instead.
 * The files are held weakly and looked up again at each call, so a path can turn empty once a file
 * is gone.
 */
#include "TSFileSystemItemMergeRep.h"

#include "TSCoreAdditions.h"
#include "TSFile.h"
#include "TSFileSystemItemRep.h"
#include "TSResource.h"
#include "TSResourceManager.h"
#include "UTType.h"

TSFileSystemItemMergeRep::TSFileSystemItemMergeRep(const std::shared_ptr<TSFile> &fileA,
                                                   const std::shared_ptr<TSFile> &fileB,
                                                   std::shared_ptr<TSFileSystemItemRep> fileRepA,
                                                   std::shared_ptr<TSFileSystemItemRep> fileRepB,
                                                   TSFolderMergeChoice choice)
    : m_mergeChoice(choice)
    , m_fileRepA(std::move(fileRepA))
    , m_fileRepB(std::move(fileRepB))
{
    const TSFolderMergeChoice direction = TSMergeDirection(choice);
    const bool towardsB = direction == TSMergeDirectionAToB;
    const bool towardsA = direction == TSMergeDirectionBToA;
    if (m_fileRepA && m_fileRepB) {
        m_deletesDestination = true;
        // Without a direction the files, paths, name and size stay empty, yet deletesDestination()
        // already reads true for a pair.
        if (!towardsA && !towardsB)
            return;
        m_sourceIsA = towardsB;
    } else if (m_fileRepA || m_fileRepB) {
        // The side that has the item is the source whatever the direction says. With only A
        // present, A to B leaves m_deletesDestination false, while B to A sets it and still keeps
        // A as the source.
        m_sourceIsA = m_fileRepA != nullptr;
        if (!towardsA && !towardsB)
            return;
        // Pointing towards the only side that has the item takes it away there.
        m_deletesDestination = m_sourceIsA ? towardsA : towardsB;
    } else {
        // With neither item sourceRep() is null, so the code below must not run.
        return;
    }
    const auto &source = sourceRep();
    const auto &destination = m_sourceIsA ? m_fileRepB : m_fileRepA;
    m_fromFile = m_sourceIsA ? fileA : fileB;
    m_toFile = m_sourceIsA ? fileB : fileA;
    m_fromRelativePath = source->relativePath();
    m_toRelativePath = destination ? destination->relativePath() : m_fromRelativePath;
    m_fileName = source->fileName();
    m_fileSize = source->fileSize();
}

const std::shared_ptr<TSFileSystemItemRep> &TSFileSystemItemMergeRep::sourceRep() const
{
    return m_sourceIsA ? m_fileRepA : m_fileRepB;
}

TSFolderMergeChoice
TSFileSystemItemMergeRep::mergeChoiceWithRepA(const std::shared_ptr<TSFileSystemItemRep> &repA,
                                              const std::shared_ptr<TSFileSystemItemRep> &repB) const
{
    if (!repA && !repB)
        return m_mergeChoice;
    // repB counts only when repA is null; with both given, A's item alone decides.
    const bool givenIsA = repA != nullptr;
    const auto &given = givenIsA ? repA : repB;
    const auto &sameSide = givenIsA ? m_fileRepA : m_fileRepB;
    const auto &otherSide = givenIsA ? m_fileRepB : m_fileRepA;
    // The same side is tried first, so an item equal to both stored items leaves the choice as it
    // is.
    if (sameSide && sameSide->isEqualToFileSystemRep(*given))
        return m_mergeChoice;
    if (otherSide && otherSide->isEqualToFileSystemRep(*given))
        return TSMergeChoiceWithSwappedDirection(m_mergeChoice);
    return m_mergeChoice;
}

std::shared_ptr<TSFileSystemItemRep> TSFileSystemItemMergeRep::fromFileRep() const
{
    // Goes by the direction, not by m_sourceIsA: for an item only on A with the choice B to A this
    // is null and toFileRep() is A's item.
    switch (TSMergeDirection(m_mergeChoice)) {
    case TSMergeDirectionAToB:
        return m_fileRepA;
    case TSMergeDirectionBToA:
        return m_fileRepB;
    default:
        return nullptr;
    }
}

std::shared_ptr<TSFileSystemItemRep> TSFileSystemItemMergeRep::toFileRep() const
{
    switch (TSMergeDirection(m_mergeChoice)) {
    case TSMergeDirectionAToB:
        return m_fileRepB;
    case TSMergeDirectionBToA:
        return m_fileRepA;
    default:
        return nullptr;
    }
}

QByteArray TSFileSystemItemMergeRep::fromNativePath() const
{
    // The constructor sets m_fromFile only once it has a source item, so this check also guards
    // the dereference of sourceRep().
    if (!fromFile())
        return {};
    return sourceRep()->nativePath();
}

QByteArray TSFileSystemItemMergeRep::toRootNativePath() const
{
    const auto file = toFile();
    if (!file || !file->resource())
        return {};
    return TSNativePathOfFileURL(file->resource()->dataURL());
}

QByteArray TSFileSystemItemMergeRep::toNativePath() const
{
    if (!fromFile() || !toFile())
        return {};
    const auto &destination = m_sourceIsA ? m_fileRepB : m_fileRepA;
    if (destination)
        return destination->nativePath();
    const QByteArray root = toRootNativePath();
    if (root.isEmpty())
        return {};
    // The source's place below its own root, in the file system's bytes.
    const auto &source = sourceRep();
    const QByteArray sourceRoot = TSNativePathOfFileURL(source->baseURL());
    const QByteArray sourcePath = source->nativePath();
    // The cut below goes by length alone, so the source root must really lead the path. Equal
    // lengths mean the item is the root itself, with no place below it.
    if (!isParentDirectoryOf(sourceRoot, sourcePath) || sourcePath.size() == sourceRoot.size())
        return {};
    // The cut keeps the separator: root /b/right, source root /a/left (7 bytes) and path
    // /a/left/sub/x.txt give /b/right/sub/x.txt.
    return root + sourcePath.mid(sourceRoot.size());
}

QUrl TSFileSystemItemMergeRep::fromURL() const
{
    const QByteArray path = fromNativePath();
    return path.isEmpty() ? QUrl() : TSFileURLWithNativePath(path);
}

QUrl TSFileSystemItemMergeRep::toURL() const
{
    const QByteArray path = toNativePath();
    return path.isEmpty() ? QUrl() : TSFileURLWithNativePath(path);
}

UTType TSFileSystemItemMergeRep::fileType() const
{
    // The destination is asked only when the source has no path or no valid type.
    for (const QUrl &url : {fromURL(), toURL()}) {
        if (url.isEmpty())
            continue;
        const UTType type = UTType::contentTypeOfFileAtPath(url.toLocalFile());
        if (type.isValid())
            return type;
    }
    return UTType::data();
}

quint64 TSFileSystemItemMergeRep::numberOfIgnoredFilesInSource() const
{
    const auto rep = fromFileRep();
    return rep ? rep->totalIgnoredContentItemsCount() : 0;
}

quint64 TSFileSystemItemMergeRep::numberOfIgnoredFilesInDestination() const
{
    const auto rep = toFileRep();
    return rep ? rep->totalIgnoredContentItemsCount() : 0;
}

void TSFileSystemItemMergeRep::invalidateCaches() const
{
    // The local pointer keeps the file alive until the call below is done.
    const auto file = toFile();
    const QUrl url = toURL();
    if (!file || !file->resource() || url.isEmpty())
        return;
    TSResourceManager::sharedManager().invalidateCachesForURL(url, file->resource()->dataURL(), true);
}

QString TSFileSystemItemMergeRep::description() const
{
    // One arg() call with three values fills the places in a single pass, so a file name
    // containing %3 is not substituted again.
    return QStringLiteral("<TSFileSystemItemMergeRep: 0x%1 %2 - %3>")
        .arg(QString::number(quintptr(this), 16), m_fileName, TSMergeChoiceDescription(m_mergeChoice));
}
