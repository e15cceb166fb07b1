/*
 * Keeps a hash from request identifier to server id, thread and action, and answers lookups in
 * both directions. A server id of 0 marks an entry not yet answered by the server, and that
 * meaning runs through insertion and reverse lookup. Results are copies or moved-out values, so
 * callers may change the registry while working through them.
 */
#include "TSLUserNotificationRegistry.h"

void TSLUserNotificationRegistry::insert(const QString &identifier, Entry entry)
{
    // If the identifier is stored with id 7 and a new entry arrives with 0, the new one keeps 7.
    // For an unknown identifier the default entry gives 0 again.
    if (entry.serverID == 0)
        entry.serverID = m_entries.value(identifier).serverID;
    m_entries.insert(identifier, std::move(entry));
}

// An unknown identifier is ignored, so a late answer cannot bring a removed entry back.
void TSLUserNotificationRegistry::setServerID(const QString &identifier, uint serverID)
{
    const auto found = m_entries.find(identifier);
    if (found != m_entries.end())
        found->serverID = serverID;
}

std::optional<TSLUserNotificationRegistry::Entry> TSLUserNotificationRegistry::entry(const QString &identifier) const
{
    const auto found = m_entries.constFind(identifier);
    if (found == m_entries.cend())
        return std::nullopt;
    return *found;
}

std::optional<TSLUserNotificationRegistry::Entry> TSLUserNotificationRegistry::take(const QString &identifier)
{
    const auto found = m_entries.find(identifier);
    if (found == m_entries.end())
        return std::nullopt;
    Entry taken = std::move(*found);
    m_entries.erase(found);
    return taken;
}

// Only the action leaves; the entry stays, so the notification can still be removed or reported
// closed.
std::function<void()> TSLUserNotificationRegistry::takeDefaultAction(const QString &identifier)
{
    const auto found = m_entries.find(identifier);
    if (found == m_entries.end())
        return {};
    return std::exchange(found->defaultAction, {});
}

std::optional<QString> TSLUserNotificationRegistry::identifierForServerID(uint serverID) const
{
    // Several unanswered entries may hold 0 at once, so it identifies none of them.
    if (serverID == 0)
        return std::nullopt;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it->serverID == serverID)
            return it.key();
    }
    return std::nullopt;
}

QStringList TSLUserNotificationRegistry::identifiersExceptThreadIdentifierPrefix(const QString &prefix) const
{
    QStringList identifiers;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (prefix.isEmpty() || !it->threadIdentifier.startsWith(prefix))
            identifiers.append(it.key());
    }
    return identifiers;
}

QStringList TSLUserNotificationRegistry::identifiersWithThreadIdentifier(const QString &threadIdentifier) const
{
    QStringList identifiers;
    // Without this test an empty argument would match every entry that has no thread.
    if (threadIdentifier.isEmpty())
        return identifiers;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it->threadIdentifier == threadIdentifier)
            identifiers.append(it.key());
    }
    return identifiers;
}
