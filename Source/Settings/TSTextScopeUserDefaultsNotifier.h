#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Tells the text views of open comparisons that text settings changed, so
// that they copy the listed keys' values into their own settings. The text
// settings post through it; the text scope's view controllers listen. One
// shared instance for the process; main thread.
class TSTextScopeUserDefaultsNotifier : public QObject
{
    Q_OBJECT

public:
    static inline const QString TSTextScopeUserDefaultsDidChange = QStringLiteral("TSTextScopeUserDefaultsDidChange");
    // The user-info entry of the notification: the changed key strings.
    static inline const QString ChangedKeysKey = QStringLiteral("keys");

    static TSTextScopeUserDefaultsNotifier &sharedNotifier();

    void postTextScopeDefaultsChange(const QString &keyName);

signals:
    // userInfo holds ChangedKeysKey: a QStringList.
    void textScopeUserDefaultsDidChange(const QVariantMap &userInfo);
};
