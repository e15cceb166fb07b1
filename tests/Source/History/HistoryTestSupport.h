#pragma once

#include "TGICommitInformation.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A commit of the description. Commits need a repository: an empty one,
// made once in a temporary folder, serves every test. It is kept to the end
// and never destroyed: a repository let go after the application object
// would wait for a service connection that is gone.
inline std::shared_ptr<TSLGitCommit> historyTestCommit(const TGICommitInformation &information)
{
    static const auto *repository = new std::shared_ptr<TSLGitRepository>([] {
        static QTemporaryDir folder;
        QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), folder.path()});
        return TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(folder.path()), false, false);
    }());
    return TSLGitCommit::make(*repository, information);
}

// A commit of the hash and parents, with an optional one-line message.
inline std::shared_ptr<TSLGitCommit> historyTestCommit(const QString &hash, const QStringList &parents,
                                                       const QString &summary = QString())
{
    TGICommitInformation information;
    information.commitHash = hash;
    information.parentHashes = parents;
    information.firstParentHash = parents.value(0);
    information.summary = summary;
    information.message = summary;
    return historyTestCommit(information);
}

// A menu's item titles in order, "-" for each separator.
inline QStringList historyMenuTitles(QMenu &menu)
{
    QStringList titles;
    for (const QAction *action : menu.actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}
