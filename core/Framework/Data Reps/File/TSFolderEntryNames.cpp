#include "TSFolderEntryNames.h"

#include <cstring>

std::shared_ptr<const TSFolderEntryNames> TSFolderEntryNames::forPath(const QByteArray &path, quint32 *offset)
{
    const qsizetype slash = path.lastIndexOf('/');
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
    const char *entry = name(offset);
    const auto length = qsizetype(std::strlen(entry));
    QByteArray path;
    path.reserve(m_folderPath.size() + 1 + length);
    path.append(m_folderPath);
    if (!m_folderPath.endsWith('/'))
        path.append('/');
    path.append(entry, length);
    return path;
}
