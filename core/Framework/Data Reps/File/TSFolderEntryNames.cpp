/*
 * Packs a folder's entry names into one byte block and rebuilds paths and path hashes from the
 * offsets that append() returned.
 */
#include "TSFolderEntryNames.h"

#include "TSHashMixing.h"

#include <cstring>

TSFolderEntryNames::TSFolderEntryNames(QByteArray folderPath)
    : m_folderPath(std::move(folderPath))
{
    // Hashing the prefix once is enough because TSBytesHash() takes a running hash: pathHash()
    // continues from here with just the name's bytes.
    m_folderHash = TSBytesHash(separator(), TSBytesHash(m_folderPath));
}

std::shared_ptr<const TSFolderEntryNames> TSFolderEntryNames::forPath(const QByteArray &path, quint32 *offset)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "/a/b" splits into "/a" and "b"; for "/b" the slash is at 0, so the folder stays empty and
    // separator() supplies the "/".
    auto names = std::make_shared<TSFolderEntryNames>(slash > 0 ? path.left(slash) : QByteArray());
    *offset = names->append(path.constData() + slash + 1);
    return names;
}

quint32 TSFolderEntryNames::append(const char *name)
{
    const auto offset = quint32(m_names.size());
    // The terminating NUL is kept, so a name can be handed to the system as it is.
    m_names.append(name, qsizetype(std::strlen(name)) + 1);
    return offset;
}

QByteArray TSFolderEntryNames::path(quint32 offset) const
{
    const std::array<QByteArrayView, 3> pieces = pathPieces(offset);
    QByteArray path;
    path.reserve(pieces[0].size() + pieces[1].size() + pieces[2].size());
    for (const QByteArrayView piece : pieces)
        path.append(piece);
    return path;
}

std::array<QByteArrayView, 3> TSFolderEntryNames::pathPieces(quint32 offset) const
{
    return {m_folderPath, separator(), QByteArrayView(name(offset))};
}

QByteArrayView TSFolderEntryNames::separator() const
{
    return m_folderPath.endsWith('/') ? QByteArrayView() : QByteArrayView("/", 1);
}

quint64 TSFolderEntryNames::pathHash(quint32 offset) const
{
    return TSBytesHash(QByteArrayView(name(offset)), m_folderHash);
}
