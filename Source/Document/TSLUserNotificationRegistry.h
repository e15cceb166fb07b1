#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The notifications the user notification centre has posted and the server
// still shows: request identifier -> the server's id, the thread and the
// caller's default action. The server keeps no list that can be asked, so
// this one is the list of delivered notifications; entries go when the
// server reports a notification closed or a removal covers them. Plain
// value; main thread (owned by the centre).
class TSLUserNotificationRegistry
{
public:
    struct Entry
    {
        // 0 until the server has answered the posting.
        uint serverID = 0;
        QString threadIdentifier;
        std::function<void()> defaultAction;
    };

    // Replaces what was kept for the identifier, keeping the server's id so
    // that the new notification takes the place of the old one on screen.
    void insert(const QString &identifier, Entry entry);
    void setServerID(const QString &identifier, uint serverID);
    bool contains(const QString &identifier) const { return m_entries.contains(identifier); }
    std::optional<Entry> entry(const QString &identifier) const;
    std::optional<Entry> take(const QString &identifier);
    // The default action, used once.
    std::function<void()> takeDefaultAction(const QString &identifier);
    std::optional<QString> identifierForServerID(uint serverID) const;

    QStringList identifiers() const { return m_entries.keys(); }
    // Every identifier whose thread does not begin with the prefix (those
    // without a thread included); every identifier for an empty prefix.
    QStringList identifiersExceptThreadIdentifierPrefix(const QString &prefix) const;
    // The identifiers whose thread is exactly the one given; none for an empty one.
    QStringList identifiersWithThreadIdentifier(const QString &threadIdentifier) const;

private:
    QHash<QString, Entry> m_entries;
};
