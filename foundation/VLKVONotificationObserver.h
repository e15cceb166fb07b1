#pragma once

#include "VLKVONotification.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <mutex>

// One registration of VLKVONotificationCenter: it listens to the notify
// signal of one property of the observed object and calls the observer's
// invokable method with a VLKVONotification. Both objects are held weakly.
// Made and owned by the centre; the signal may fire on any thread.
class VLKVONotificationObserver : public QObject, public std::enable_shared_from_this<VLKVONotificationObserver>
{
    Q_OBJECT
public:
    // Owned through this, which cuts the signal connection at once and deletes
    // the object on its own thread, so that a delivery running elsewhere is not cut short.
    static std::shared_ptr<VLKVONotificationObserver> make(QObject *observer, QObject *object, const QString &keyPath,
                                                           const QByteArray &selector, const QVariantMap &userInfo,
                                                           int options);

    // Listens to the property's notify signal; with the initial option,
    // delivers its present value before returning.
    void registerForKVO();
    // Stops listening and forgets the observer; deliveries still queued are dropped.
    void unregister();

    // Whether both the observer and the observed object still exist.
    bool bothObjectsAlive() const;
    int options() const { return m_options; }
    QString description() const;

private slots:
    void observedPropertyDidChange();

private:
    VLKVONotificationObserver(QObject *observer, QObject *object, const QString &keyPath, const QByteArray &selector,
                              const QVariantMap &userInfo, int options);

    QVariant presentValue() const;
    void deliver(const QVariantMap &change);
    void callSelector(const VLKVONotification &notification) const;
    QObject *observer() const;

    mutable std::mutex m_mutex;
    QPointer<QObject> m_observer;
    QPointer<QObject> m_object;
    const QString m_keyPath;
    const QByteArray m_selector;
    const QVariantMap m_userInfo;
    int m_options;
    QVariant m_lastValue;
    QMetaObject::Connection m_connection;
};
