/*
 * Loads, saves and derives the link settings of a repository. A load takes the map remembered by
 * an earlier save in this run, or else parses the property list, and takeDictionary spreads it
 * over the fields. A save goes the other way: dictionary() builds the map, which goes to the file,
 * then to the shared memory, then to listeners as a notification. Only saveData fills that memory,
 * so until a save each load reads the file again. Separately, defaultDataForKey works out a
 * service and web address from a remote's address alone.
 */
#include "TSLGitRepositoryUserSettingsData.h"

#include "PLError.h"
#include "TSBinaryPropertyListReader.h"
#include "TSLAnalytics.h"
#include "TSLGitNotifications.h"
#include "TSPropertyListReader.h"
#include "TSXMLPropertyListWriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

// What was saved in this run, by repository; read before the file.
static QMutex cacheMutex;
static QHash<QUrl, QVariantMap> &savedSettings()
{
    static QHash<QUrl, QVariantMap> cache;
    return cache;
}

TSLGitRepositoryUserSettingsData::TSLGitRepositoryUserSettingsData(qint64 accountType, const QString &remoteName,
                                                                   const QString &baseURLString,
                                                                   const QUrl &repositoryURL)
    : repositoryURL(repositoryURL)
    , accountType(accountType)
    , baseURLString(baseURLString)
    , remoteName(remoteName)
{
}

std::optional<TSLGitRepositoryUserSettingsData>
TSLGitRepositoryUserSettingsData::withRepositoryURL(const QUrl &repositoryURL)
{
    // This constructor leaves accountType at NotLoaded until loadData replaces it; when loading
    // fails the half-filled object is dropped here.
    TSLGitRepositoryUserSettingsData data(repositoryURL);
    if (!data.loadData())
        return std::nullopt;
    return data;
}

TSLGitRepositoryUserSettingsData
TSLGitRepositoryUserSettingsData::defaultDataForRepositoryURL(const QUrl &repositoryURL)
{
    return TSLGitRepositoryUserSettingsData(NoAccount, QStringLiteral(""), QStringLiteral(""), repositoryURL);
}

const QList<QPair<qint64, QString>> &TSLGitRepositoryUserSettingsData::hostTable()
{
    // defaultDataForKey tries these in order. A host added here also needs a case in accountName,
    // which otherwise returns null for its type.
    static const QList<QPair<qint64, QString>> hosts = {
        {GitHub, QStringLiteral("github.com")},
        {GitLab, QStringLiteral("gitlab.com")},
        {Bitbucket, QStringLiteral("bitbucket.org")},
    };
    return hosts;
}

QString TSLGitRepositoryUserSettingsData::accountName(qint64 accountType)
{
    // The number may come straight from a settings file, so any value without a case must fall
    // through to the null string.
    switch (accountType) {
    case GitHub:
        return QStringLiteral("GitHub");
    case GitLab:
        return QStringLiteral("GitLab");
    case Bitbucket:
        return QStringLiteral("Bitbucket");
    case Remote:
        return QStringLiteral("Remote");
    }
    return QString();
}

TSLGitRepositoryUserSettingsData TSLGitRepositoryUserSettingsData::defaultDataForKey(const QString &remoteName,
                                                                                     const QString &remoteURL,
                                                                                     const QUrl &repositoryURL)
{
    static const QString GitSuffix = QStringLiteral(".git");
    static const QString ShortFormUser = QStringLiteral("git@");
    const QUrl remote(remoteURL);
    QString host = remote.host();
    QString path = remote.path();
    // Only the repository suffix: ".git" inside a name ("my.github.io-site") stays.
    if (path.endsWith(GitSuffix))
        path.chop(GitSuffix.size());
    // The short form has no "//", so QUrl reports no host and the whole address sits in the path.
    const bool shortForm = host.isEmpty() && path.startsWith(ShortFormUser);
    if (shortForm)
        path.remove(ShortFormUser);
    for (const auto &[type, hostName] : hostTable()) {
        // The host is recovered from the front of the path. Turning the colon into a slash also
        // gives the path the leading "/" that QUrl requires once a host is set.
        if (shortForm && path.startsWith(hostName)) {
            host = hostName;
            path.replace(hostName + QLatin1Char(':'), QStringLiteral("/"));
        }
        // The whole host must be equal, so a subdomain of a known service counts as unknown.
        if (hostName != host)
            continue;
        QUrl base;
        base.setScheme(QStringLiteral("https"));
        base.setHost(host);
        base.setPath(path);
        return TSLGitRepositoryUserSettingsData(type, remoteName, base.toString(), repositoryURL);
    }
    // The remote's name is kept even though its host is not in the table.
    return TSLGitRepositoryUserSettingsData(NoAccount, remoteName, QStringLiteral(""), repositoryURL);
}

QUrl TSLGitRepositoryUserSettingsData::plistURL() const
{
    return QUrl::fromLocalFile(QDir(repositoryURL.toLocalFile()).filePath(FileName));
}

// Nothing for a missing or unreadable file, or one that holds no dictionary.
static std::optional<QVariantMap> readSettingsPropertyList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    PLError error;
    const QVariant list = TSBinaryPropertyListReader::isBinaryPropertyList(data)
        ? TSBinaryPropertyListReader::propertyListWithData(data, &error)
        : propertyListWithXMLData(data, &error);
    if (list.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return list.toMap();
}

bool TSLGitRepositoryUserSettingsData::loadData()
{
    std::optional<QVariantMap> dictionary;
    {
        // The map is copied out under the lock, so the slower file read below runs without holding
        // it.
        QMutexLocker lock(&cacheMutex);
        const auto cached = savedSettings().constFind(repositoryURL);
        if (cached != savedSettings().constEnd())
            dictionary = *cached;
    }
    if (!dictionary)
        dictionary = readSettingsPropertyList(plistURL().toLocalFile());
    if (!dictionary)
        return false;
    takeDictionary(*dictionary);
    return true;
}

// A missing key or a value of another type gives a null string, so a number where text belongs is
// ignored instead of converted.
static QString settingsTextOf(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void TSLGitRepositoryUserSettingsData::takeDictionary(const QVariantMap &dictionary)
{
    // A missing or non-numeric type becomes 0, which is NoAccount, so a successful load without
    // this key does not stay at NotLoaded.
    accountType = dictionary.value(AccountTypeKey).toLongLong();
    ticketPattern = settingsTextOf(dictionary, TicketPatternKey);
    ticketFormat = settingsTextOf(dictionary, TicketFormatKey);
    commitFormat = settingsTextOf(dictionary, CommitFormatKey);
    refFormat = settingsTextOf(dictionary, RefFormatKey);
    baseURLString = settingsTextOf(dictionary, BaseURLKey);
    remoteName = settingsTextOf(dictionary, RemoteNameKey);
}

QVariantMap TSLGitRepositoryUserSettingsData::dictionary() const
{
    QVariantMap dictionary{{AccountTypeKey, accountType}};
    const auto insert = [&dictionary](const QString &key, const QString &value) {
        // Null means not set and is left out, so that the key is absent and settingsTextOf gives
        // null again on loading. An empty but non-null text is stored.
        if (!value.isNull())
            dictionary.insert(key, value);
    };
    insert(TicketPatternKey, ticketPattern);
    insert(TicketFormatKey, ticketFormat);
    insert(CommitFormatKey, commitFormat);
    insert(RefFormatKey, refFormat);
    insert(BaseURLKey, baseURLString);
    insert(RemoteNameKey, remoteName);
    return dictionary;
}

void TSLGitRepositoryUserSettingsData::saveData() const
{
    const QVariantMap values = dictionary();
    const QString path = plistURL().toLocalFile();
    QSaveFile file(path);
    const QByteArray data = TSXMLPropertyListWriter::XMLDataWithPropertyList(values);
    // QSaveFile writes to a temporary file and replaces the real one only in commit(). A failed
    // open, short write or failed commit therefore leaves the previous file whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        qWarning().noquote() << QStringLiteral("Failed to write repository user settings to %1. Error: %2")
                                    .arg(path, file.errorString());
        TSLAnalytics::sharedAnalytics().captureError(
            PLError(PLError::CocoaDomain, 0,
                    {{PLError::LocalizedDescriptionKey, QStringLiteral("%1: %2").arg(path, file.errorString())}}));
    }
    {
        // The memory is updated before the notification, so a listener that loads the settings
        // gets the new values. The lock must end before the emit, because QMutex is not recursive
        // and a directly connected listener calling loadData would deadlock.
        QMutexLocker lock(&cacheMutex);
        savedSettings().insert(repositoryURL, values);
    }
    emit TSLGitNotifications::defaultCenter().TSLGitRepositoryUserSettingsDidChangeNotification(
        {{TSLGitNotifications::RepositoryURLKey, repositoryURL}});
}
