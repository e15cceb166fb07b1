/*
 * Stores file locations as bookmark records in a settings object and turns them back into file
 * URLs. There are two fixed entries, each with its own store, resolve and remove function; the
 * caller passes the settings, so both sides of a hand-over must use the same suite. Resolving
 * leaves the record in place, so it can be read again until it is removed or replaced.
 */
#include "NSUserDefaultsTSLSharedBookmark.h"

#include "PLFileBookmark.h"
#include "PLUserDefaults.h"

#include <QStandardPaths>

PLUserDefaults &appGroupUserDefaults()
{
    // Made on the first call and deliberately not deleted, so the reference stays valid even for
    // code that runs during static destruction at exit.
    static PLUserDefaults *defaults
        = new PLUserDefaults(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
                             + TSLSharedItemsAppGroupIdentifier + QStringLiteral(".ini"));
    return *defaults;
}

void addSecurityScopeBookmark(PLUserDefaults &defaults, const QUrl &url, const QString &key)
{
    if (url.isEmpty())
        return;
    const QByteArray data = PLFileBookmark::dataForPath(url.toLocalFile());
    // When no record can be made, the entry already under the key stays as it was, so a later
    // resolve may still give the earlier file.
    if (!data.isEmpty())
        defaults.setObject(data, key);
}

QUrl resolveSecurityScopedBookmarkDataForKey(PLUserDefaults &defaults, const QString &key)
{
    if (key.isEmpty())
        return {};
    const QByteArray data = defaults.objectForKey(key).toByteArray();
    if (data.isEmpty()) {
        qDebug("No bookmark stored for %s", qPrintable(key));
        return {};
    }
    const QString path = PLFileBookmark::resolveData(data);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

// One fixed key holds one record, so storing another URL replaces the previous one.
void storeSecurityScopedAccessBookmarkForURL(PLUserDefaults &defaults, const QUrl &url)
{
    addSecurityScopeBookmark(defaults, url, TSLDiffResolvedAccessBookmarkKey);
}

QUrl resolveSecurityScopedAccessBookmark(PLUserDefaults &defaults)
{
    return resolveSecurityScopedBookmarkDataForKey(defaults, TSLDiffResolvedAccessBookmarkKey);
}

void removeSecurityScopedAccessBookmark(PLUserDefaults &defaults)
{
    defaults.removeObjectForKey(TSLDiffResolvedAccessBookmarkKey);
}

// Does the same work as addSecurityScopeBookmark() under the shared key, but logs a warning with
// the reason when no record can be made; the old entry then stays.
void shareAccessBookmarkWithURL(PLUserDefaults &defaults, const QUrl &url)
{
    PLError error;
    const QByteArray data = PLFileBookmark::dataForPath(url.toLocalFile(), &error);
    if (data.isEmpty()) {
        qWarning("Could not create the bookmark data for %s. %s", qPrintable(url.toString()),
                 qPrintable(error.localizedDescription()));
        return;
    }
    defaults.setObject(data, TSLSharedAccessBookmarkKey);
}

QUrl resolveSharedAccessBookmark(PLUserDefaults &defaults)
{
    const QByteArray data = defaults.objectForKey(TSLSharedAccessBookmarkKey).toByteArray();
    if (data.isEmpty())
        return {};
    PLError error;
    const QString path = PLFileBookmark::resolveData(data, &error);
    // A record that no longer resolves gives an empty URL, just as an absent one does; only the
    // debug line tells them apart. The record itself is not removed.
    if (path.isEmpty()) {
        qDebug("Could not get the url for %s data. %s", data.toHex().constData(),
               qPrintable(error.localizedDescription()));
        return {};
    }
    return QUrl::fromLocalFile(path);
}

void removeSharedAccessBookmark(PLUserDefaults &defaults)
{
    defaults.removeObjectForKey(TSLSharedAccessBookmarkKey);
}
