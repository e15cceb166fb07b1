#pragma once

#include <QString>
#include <QUrl>

class PLUserDefaults;

// The settings shared by the application and its command-line tool (the
// application group's suite, a second INI file in the user's XDG config
// folder) and the two bookmark entries through which they hand each other a
// folder. Bookmarks here are path records (PLFileBookmark); there is no
// sandbox, so the "security-scoped" and the minimal forms are the same
// record. Main thread only, like PLUserDefaults.

inline const QString TSLSharedItemsAppGroupIdentifier = QStringLiteral("W7N2QH8R5X.app.tessellarium.sharedItems");
inline const QString TSLSharedAccessBookmarkKey = QStringLiteral("SharedAccessBookmark");
inline const QString TSLDiffResolvedAccessBookmarkKey = QStringLiteral("TSDiffResolvedAccessBookmark");

// The suite, made once: "<XDG config>/W7N2QH8R5X.app.tessellarium.sharedItems.ini".
PLUserDefaults &appGroupUserDefaults();

// Stores a record of the URL's file under the key; nothing for an empty URL
// or a file that cannot be recorded.
void addSecurityScopeBookmark(PLUserDefaults &defaults, const QUrl &url, const QString &key);
// The file of the record under the key; empty when none is stored (a debug
// line says so) or it does not resolve.
QUrl resolveSecurityScopedBookmarkDataForKey(PLUserDefaults &defaults, const QString &key);

void storeSecurityScopedAccessBookmarkForURL(PLUserDefaults &defaults, const QUrl &url);
QUrl resolveSecurityScopedAccessBookmark(PLUserDefaults &defaults);
void removeSecurityScopedAccessBookmark(PLUserDefaults &defaults);

void shareAccessBookmarkWithURL(PLUserDefaults &defaults, const QUrl &url);
QUrl resolveSharedAccessBookmark(PLUserDefaults &defaults);
void removeSharedAccessBookmark(PLUserDefaults &defaults);
