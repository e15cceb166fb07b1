#pragma once

#include <QByteArray>
#include <QList>

#include <mutex>
#include <vector>

// Which folders are being compared with which: each comparison (a document,
// or any caller's own key) names the roots it compares, by their paths in the
// file system's bytes. A walk of one root asks for the others, so that it
// reads a file only when another root holds a regular file of the same size
// at the same place: a file on one side only, or beside one of another size,
// differs whatever its bytes. One shared instance; any thread.
class TSComparedFolders
{
public:
    static TSComparedFolders &shared();

    // Adds the root to the comparison; true when the comparison is new.
    bool join(const void *comparison, const QByteArray &rootPath);
    // Forgets the comparison and its roots.
    void leave(const void *comparison);
    // The roots of every comparison the root is in, without itself; empty
    // when it is in none (its walk then reads every file).
    QList<QByteArray> partnersOf(const QByteArray &rootPath) const;

private:
    struct Member
    {
        const void *comparison;
        QByteArray rootPath;
    };
    mutable std::mutex m_mutex;
    std::vector<Member> m_members;
};
