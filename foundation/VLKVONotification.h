#pragma once

#include "VLKVOContext.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

// What an observer registered with VLKVONotificationCenter receives: the
// observed object, the property, the change, the user-info given at
// registration and the transaction context that was current on the changing
// thread. A plain value; safe to copy between threads.
class VLKVONotification
{
public:
    // Keys of change().
    static inline const QString ChangeKindKey = QStringLiteral("kind");
    static inline const QString ChangeNewKey = QStringLiteral("new");
    static inline const QString ChangeOldKey = QStringLiteral("old");
    // The only kind a property notify signal can report: the value was set.
    static constexpr int ChangeSetting = 1;

    VLKVONotification() = default;
    static VLKVONotification notificationWithObject(QObject *object, const QString &keyPath, const QVariantMap &change,
                                                    const QVariantMap &userInfo, std::shared_ptr<VLKVOContext> context);

    // Null once the observed object has been destroyed.
    QObject *object() const { return m_object; }
    const QString &keyPath() const { return m_keyPath; }
    const QVariantMap &change() const { return m_change; }
    const QVariantMap &userInfo() const { return m_userInfo; }
    const std::shared_ptr<VLKVOContext> &context() const { return m_context; }

private:
    QPointer<QObject> m_object;
    QString m_keyPath;
    QVariantMap m_change;
    QVariantMap m_userInfo;
    std::shared_ptr<VLKVOContext> m_context;
};

Q_DECLARE_METATYPE(VLKVONotification)
