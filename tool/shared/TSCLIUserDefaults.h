#pragma once

#include <QString>
#include <QVariant>

// The tool's own settings ("debug-logging", "LastKnownTSPID"): an INI file
// named after the tool's bundle identifier in the user's XDG config folder,
// apart from the application's settings. Read when asked; one thread at a time.
namespace TSCLIUserDefaults {

inline const QString BundleIdentifier = QStringLiteral("app.tessellarium.v4.tsdiff");
inline const QString DebugLoggingKey = QStringLiteral("debug-logging");
inline const QString LastKnownTSPIDKey = QStringLiteral("LastKnownTSPID");

QString filePath();
QVariant objectForKey(const QString &key);
bool boolForKey(const QString &key);
void setObjectForKey(const QVariant &value, const QString &key);
void removeObjectForKey(const QString &key);

} // namespace TSCLIUserDefaults
