#pragma once

#include <QList>

#include <memory>

class QAction;
class QObject;
class QString;
class TSLGitCommit;

// The menu items of a commit: the changesets it can open and the mail to its
// author. The actions belong to the parent and keep their commit, as a menu
// outlives the list that made it. Main thread.
class TSLGitCommitMenuItems
{
public:
    TSLGitCommitMenuItems() = delete;

    // "Compare with Parent" items (one per parent of a merge), then, unless
    // the commit is HEAD, a separator and "Compare with HEAD"; each triggers openChangeset.
    static QList<QAction *> changesetItems(const std::shared_ptr<TSLGitCommit> &commit, QObject *parent);
    static QAction *compareItem(const std::shared_ptr<TSLGitCommit> &commit, const std::shared_ptr<TSLGitCommit> &other,
                                const QString &title, QObject *parent);
    // The sender's data says the other side: "HEAD", a commit hash, or
    // nothing for the first parent. Full hashes are opened, never short ones.
    static void openChangeset(const std::shared_ptr<TSLGitCommit> &commit, const QAction *sender);

    // "Email <author>", or null without an author or a mail link.
    static QAction *mailAuthorItem(const std::shared_ptr<TSLGitCommit> &commit, QObject *parent);
    // Opens the mail link in the user's mail program; a beep without one.
    static void mailAuthor(const TSLGitCommit &commit);
};
