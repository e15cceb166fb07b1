#pragma once

#include "TGICommitInformation.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLPreferences.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// A repository made with git in its own temporary folder, by one author,
// for tests that need real commits, references and changed files. Kept for
// the program's life like the repositories above (see historyTestCommit).
class HistoryTestGitFolder
{
public:
    explicit HistoryTestGitFolder(const QString &name)
        : m_path(m_folder.path() + QLatin1Char('/') + name)
    {
        QDir().mkpath(m_path);
        git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    }

    const QString &path() const { return m_path; }
    bool git(QStringList arguments) const
    {
        arguments = QStringList{QStringLiteral("-C"), m_path,
                                QStringLiteral("-c"), QStringLiteral("user.name=Ada Lovelace"),
                                QStringLiteral("-c"), QStringLiteral("user.email=ada@example.org")}
            + arguments;
        return QProcess::execute(QStringLiteral("git"), arguments) == 0;
    }
    void write(const QString &relativePath, const QByteArray &contents) const
    {
        const QString file = m_path + QLatin1Char('/') + relativePath;
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(contents);
    }
    // Commits everything with the message; the new commit's full hash.
    QString commitAll(const QString &message) const
    {
        git({QStringLiteral("add"), QStringLiteral("-A")});
        git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
             message});
        QProcess revParse;
        revParse.start(QStringLiteral("git"),
                       {QStringLiteral("-C"), m_path, QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
        revParse.waitForFinished();
        return QString::fromLatin1(revParse.readAllStandardOutput()).trimmed();
    }
    // Kept by the folder, which tests keep to the end (see historyTestCommit).
    std::shared_ptr<TSLGitRepository> repository() const
    {
        if (!m_repository)
            m_repository
                = TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(m_path), false, false);
        return m_repository;
    }
    // A fresh commit object each time: nothing of an earlier one is cached.
    std::shared_ptr<TSLGitCommit> commit(const QString &revision) const
    {
        return TSLGitCommit::commitForRevision(repository(), revision);
    }

private:
    QTemporaryDir m_folder;
    QString m_path;
    mutable std::shared_ptr<TSLGitRepository> m_repository;
};

// Commits of real authors would ask the avatar service on the network (a
// lookup that can hold the program at its exit on a machine without one):
// tests of views that show authors turn it off while they run.
struct HistoryTestWithoutAvatars
{
    HistoryTestWithoutAvatars() { TSLPreferences::UseGravatar().setValue(false); }
    ~HistoryTestWithoutAvatars() { TSLPreferences::UseGravatar().setValue(true); }
};
