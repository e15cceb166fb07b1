#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A Git repository as the resource model sees it: its main working copy and
// the paths of files relative to it. Found through TSLGitRepositoryCache.
// Immutable; any thread.
class TSLGitRepository
{
public:
    explicit TSLGitRepository(QUrl workingCopyURL);

    const QUrl &workingCopyURL() const { return m_workingCopyURL; }
    // The working copy's last path component.
    QString displayName() const;
    // The path of a file URL relative to the working copy (".." per step up,
    // "." for the root); nothing when it would begin with "../".
    std::optional<QString> repositoryRelativePathOfURL(const QUrl &url) const;

private:
    QUrl m_workingCopyURL;
};
