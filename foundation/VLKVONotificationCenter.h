#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>

#include "VLKVONotification.h"

class VLKVONotificationObserver;

// What a registration asks to see, as the platform's observing options.
enum VLKeyValueObservingOption : int {
    VLKeyValueObservingOptionNew = 0x01,
    VLKeyValueObservingOptionOld = 0x02,
    VLKeyValueObservingOptionInitial = 0x04,
};

// A true value under this key of a registration's user-info asks for delivery on the main thread.
inline const QString VLKVONotificationNotifyOnMainThreadKey = QStringLiteral("VLKVONotificationNotifyOnMainThreadKey");

// The process's one centre of property observations. An observer registers
// an invokable method taking `const VLKVONotification &` for a property of a
// QObject that has a notify signal; the method is called on the thread that
// emitted the signal, or queued to the main thread when the user-info asks
// for it (always at once for a change made on the main thread). Any thread
// may register and unregister.
class VLKVONotificationCenter
{
public:
    static VLKVONotificationCenter &sharedCenter();

    // Throws std::logic_error when the same observer, object, key path and
    // selector are registered while both objects still exist.
    void addObserver(QObject *observer, QObject *object, const QString &keyPath, const char *selector,
                     const QVariantMap &userInfo, int options);
    void removeObserver(QObject *observer, QObject *object, const QString &keyPath, const char *selector);

    // The registration key "observer:object:keyPath:selector", addresses in hexadecimal.
    static QString keyForObserver(const void *observer, const void *object, const QString &keyPath,
                                  const char *selector);

private:
    VLKVONotificationCenter() = default;

    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<VLKVONotificationObserver>> m_observersMap;
};
