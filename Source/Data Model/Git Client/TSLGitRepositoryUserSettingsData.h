#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The link settings of one repository: which service hosts it, its web
// address and remote, and for other services the user's own patterns and
// formats. Read from and written to "TessellariumSettings.plist" in the
// repository's common Git directory (an XML property list, replaced
// whole); what was saved in this run is remembered per repository. A plain
// value; the file and the memory are safe from any thread.
class TSLGitRepositoryUserSettingsData
{
public:
    enum AccountType : qint64 { NotLoaded = -1, NoAccount = 0, GitHub = 1, GitLab = 2, Bitbucket = 3, Remote = 99 };

    static inline const QString FileName = QStringLiteral("TessellariumSettings.plist");
    static inline const QString AccountTypeKey = QStringLiteral("Account Type");
    static inline const QString TicketPatternKey = QStringLiteral("Ticket Pattern");
    static inline const QString TicketFormatKey = QStringLiteral("Ticket Format");
    static inline const QString CommitFormatKey = QStringLiteral("Commit Format");
    static inline const QString RefFormatKey = QStringLiteral("Ref Format");
    static inline const QString BaseURLKey = QStringLiteral("Base URL");
    static inline const QString RemoteNameKey = QStringLiteral("Remote Name");

    TSLGitRepositoryUserSettingsData(qint64 accountType, const QString &remoteName, const QString &baseURLString,
                                     const QUrl &repositoryURL);
    // The saved settings of the repository (its common Git directory); nothing when none were saved.
    static std::optional<TSLGitRepositoryUserSettingsData> withRepositoryURL(const QUrl &repositoryURL);
    static TSLGitRepositoryUserSettingsData defaultDataForRepositoryURL(const QUrl &repositoryURL);
    // The service a remote's address names: its type, the remote and the
    // https address of the project; type 0 for an unknown host.
    static TSLGitRepositoryUserSettingsData defaultDataForKey(const QString &remoteName, const QString &remoteURL,
                                                              const QUrl &repositoryURL);
    // The hosts of the known services, by account type.
    static const QList<QPair<qint64, QString>> &hostTable();
    // "GitHub", "GitLab", "Bitbucket", "Remote"; null for other types.
    static QString accountName(qint64 accountType);

    QUrl plistURL() const;
    // Takes the values remembered for the repository, else those of its
    // file; false, changing nothing, when there are neither.
    bool loadData();
    // Writes the file, remembers the values and announces them, also when
    // the file could not be written (logged then).
    void saveData() const;

    QUrl repositoryURL;
    qint64 accountType = NotLoaded;
    QString ticketPattern;
    QString ticketFormat;
    QString commitFormat;
    // Never loaded or saved.
    QString refPattern;
    QString refReplacement;
    QString refFormat;
    QString baseURLString;
    QString remoteName;

    bool operator==(const TSLGitRepositoryUserSettingsData &) const = default;

private:
    explicit TSLGitRepositoryUserSettingsData(const QUrl &repositoryURL)
        : repositoryURL(repositoryURL)
    {
    }
    QVariantMap dictionary() const;
    void takeDictionary(const QVariantMap &dictionary);
};
