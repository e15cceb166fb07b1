#pragma once

#include "TSLGitRepositoryUserSettingsData.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class TSLGitCommit;
class TSLGitRepository;

// What the rest of the application asks about a repository's web pages:
// the service's name and the links of tickets, commits and remote
// branches, derived from the saved settings or, without them, from the
// first remote on a known host. Read once when made; immutable, any thread.
class TSLGitRepositoryUserSettings
{
public:
    // The repository's own settings object, made on first use and kept.
    static std::shared_ptr<TSLGitRepositoryUserSettings> settingsForRepository(TSLGitRepository &repository);
    explicit TSLGitRepositoryUserSettings(TSLGitRepository &repository);
    explicit TSLGitRepositoryUserSettings(std::optional<TSLGitRepositoryUserSettingsData> data)
        : m_settingsData(std::move(data))
    {
    }

    const std::optional<TSLGitRepositoryUserSettingsData> &settingsData() const { return m_settingsData; }

    QString accountName() const;
    QString ticketPattern() const;
    QString ticketFormat() const;
    QString commitFormat() const;
    QString refFormat() const;
    QString refURLFormat() const { return refFormat(); }
    QString remoteRefPrefix() const;
    QString refRemotePrefix() const { return remoteRefPrefix(); }
    QString refPattern() const;
    QString refReplacement() const;

    // The commit format with the text in place of its first "%@"; null without a format.
    QString urlStringForCommitString(const QString &commitString) const;
    // Web links, only with http or https; empty otherwise.
    QUrl urlForCommit(const TSLGitCommit &commit) const;
    QUrl urlForRefName(const QString &referenceName) const;
    // Ticket mentions and full commit hashes as Markdown links.
    QString addedMarkdownLinksToCommitMessage(const QString &message) const;

    // The format with the value in place of its first "%@" only: a format
    // from a settings file never reaches a printf-style formatter.
    static QString filledFormat(const QString &format, const QString &value);

private:
    qint64 accountType() const { return m_settingsData ? m_settingsData->accountType : 0; }
    QString baseURLString() const { return m_settingsData ? m_settingsData->baseURLString : QString(); }

    std::optional<TSLGitRepositoryUserSettingsData> m_settingsData;
};
