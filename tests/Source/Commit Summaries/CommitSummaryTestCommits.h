#pragma once

#include "TGICommitInformation.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"

#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// Commits need a repository: an empty one, made once, serves every test and
// is never let go (it would wait for a service connection that is gone).
inline QList<std::shared_ptr<TSLGitCommit>> viewModelTestCommits(int count)
{
    static const auto *repository = new std::shared_ptr<TSLGitRepository>([] {
        static QTemporaryDir folder;
        QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), folder.path()});
        return TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(folder.path()), false, false);
    }());
    QList<std::shared_ptr<TSLGitCommit>> commits;
    for (int index = 0; index < count; ++index) {
        TGICommitInformation information;
        // Distinct short hashes: the index leads the hash.
        information.commitHash = QStringLiteral("%1").arg(index, 8, 16, QLatin1Char('0')) + QString(32, u'0');
        information.message = QStringLiteral("Change %1").arg(index);
        commits.append(TSLGitCommit::make(*repository, information));
    }
    return commits;
}
