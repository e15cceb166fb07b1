#pragma once

#include <QUrl>

#include <memory>

class TSFileStatusID;

// A symbolic link met while scanning a compared folder: the folder, the link
// and its target, and the watch token under which the target is watched. The
// three URLs are fixed at creation; equality and hash use them alone (not
// the token). Main thread, like the resource manager that keeps them.
class TSResolvedSymlink
{
public:
    TSResolvedSymlink(QUrl originalURL, QUrl resolvedURL, QUrl baseURL);

    const QUrl &originalBaseURL() const { return m_originalBaseURL; }
    const QUrl &originalURL() const { return m_originalURL; }
    const QUrl &resolvedURL() const { return m_resolvedURL; }
    std::shared_ptr<TSFileStatusID> fileChangeToken() const { return m_fileChangeToken; }
    void setFileChangeToken(std::shared_ptr<TSFileStatusID> token) { m_fileChangeToken = std::move(token); }

    size_t hash() const { return m_hash; }
    bool operator==(const TSResolvedSymlink &other) const;

private:
    QUrl m_originalBaseURL;
    QUrl m_originalURL;
    QUrl m_resolvedURL;
    std::shared_ptr<TSFileStatusID> m_fileChangeToken;
    size_t m_hash;
};
