/*
 * Holds a flat list of (comparison, root) pairs behind one mutex: join() adds a pair, leave()
 * drops the pairs of a key, and partnersOf() matches the list against itself by key. The key
 * serves as an address to compare and is not dereferenced here.
 */
#include "TSComparedFolders.h"

#include <algorithm>

TSComparedFolders &TSComparedFolders::shared()
{
    static TSComparedFolders folders;
    return folders;
}

bool TSComparedFolders::join(const void *comparison, const QByteArray &rootPath)
{
    std::lock_guard lock(m_mutex);
    const auto inComparison = [comparison](const Member &member) { return member.comparison == comparison; };
    // Worked out before the push below, which would make every comparison look known.
    const bool isNew = std::none_of(m_members.begin(), m_members.end(), inComparison);
    const bool isMember = std::any_of(m_members.begin(), m_members.end(), [&](const Member &member) {
        return member.comparison == comparison && member.rootPath == rootPath;
    });
    if (!isMember)
        m_members.push_back({comparison, rootPath});
    return isNew;
}

void TSComparedFolders::leave(const void *comparison)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_members, [comparison](const Member &member) { return member.comparison == comparison; });
}

QList<QByteArray> TSComparedFolders::partnersOf(const QByteArray &rootPath) const
{
    std::lock_guard lock(m_mutex);
    QList<QByteArray> partners;
    for (const Member &member : m_members) {
        if (member.rootPath != rootPath)
            continue;
        // With /a and /b paired under two keys, /a gets /b once: contains() drops the repeat.
        for (const Member &other : m_members) {
            if (other.comparison == member.comparison && other.rootPath != rootPath
                && !partners.contains(other.rootPath))
                partners.append(other.rootPath);
        }
    }
    return partners;
}
