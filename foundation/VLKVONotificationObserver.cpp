/*
 * Turns the notify signal of one Qt property into calls of an observer's invokable method.
 * Registration checks the property, stores its value and connects the signal; a signal then pairs
 * the stored value with the present one in a change map, wraps that in a notification and invokes
 * the selector, on the signalling thread or queued for the main thread. The mutex guards the
 * observer pointer and the last value, and is let go before the observer is called, so that its
 * method may unregister.
 */
#include "VLKVONotificationObserver.h"

#include "VLKVONotificationCenter.h"
#include "VLMainThread.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QThread>

static QString objectDescription(const QObject *object)
{
    if (!object)
        return QStringLiteral("(null)");
    return QStringLiteral("<%1: %2>")
        .arg(QLatin1String(object->metaObject()->className()), QString::asprintf("%p", object));
}

std::shared_ptr<VLKVONotificationObserver> VLKVONotificationObserver::make(QObject *observer, QObject *object,
                                                                           const QString &keyPath,
                                                                           const QByteArray &selector,
                                                                           const QVariantMap &userInfo, int options)
{
    auto *registration = new VLKVONotificationObserver(observer, object, keyPath, selector, userInfo, options);
    // Deleted on the main thread's next turn: by then a delivery that began on
    // another thread before the connection was cut holds its own reference.
    if (QCoreApplication *application = QCoreApplication::instance())
        registration->moveToThread(application->thread());
    // Building the shared_ptr also fills in the weak reference that observedPropertyDidChange()
    // and deliver() take their own references from.
    return std::shared_ptr<VLKVONotificationObserver>(registration, [](VLKVONotificationObserver *doomed) {
        QObject::disconnect(doomed->m_connection);
        if (QCoreApplication::instance())
            doomed->deleteLater();
        else
            delete doomed;
    });
}

VLKVONotificationObserver::VLKVONotificationObserver(QObject *observer, QObject *object, const QString &keyPath,
                                                     const QByteArray &selector, const QVariantMap &userInfo,
                                                     int options)
    : m_observer(observer)
    , m_object(object)
    , m_keyPath(keyPath)
    , m_selector(selector)
    , m_userInfo(userInfo)
    , m_options(options)
{
}

QObject *VLKVONotificationObserver::observer() const
{
    std::lock_guard lock(m_mutex);
    return m_observer.data();
}

bool VLKVONotificationObserver::bothObjectsAlive() const
{
    std::lock_guard lock(m_mutex);
    return m_observer && m_object;
}

QString VLKVONotificationObserver::description() const
{
    std::lock_guard lock(m_mutex);
    return QStringLiteral("<VLKVONotificationObserver: %1 observer:%2 observedObject:%3 keyPath:%4>")
        .arg(QString::asprintf("%p", static_cast<const void *>(this)), objectDescription(m_observer),
             objectDescription(m_object), m_keyPath);
}

QVariant VLKVONotificationObserver::presentValue() const
{
    QObject *object = m_object.data();
    return object ? object->property(m_keyPath.toUtf8().constData()) : QVariant();
}

void VLKVONotificationObserver::registerForKVO()
{
    // The initial option is used up here: it asks for one delivery at registration, and options()
    // no longer reports it afterwards, even when registration fails below.
    const bool wantsInitial = m_options & VLKeyValueObservingOptionInitial;
    m_options &= ~VLKeyValueObservingOptionInitial;
    QObject *object = m_object.data();
    if (!object)
        return;
    const QMetaObject *metaObject = object->metaObject();
    const int propertyIndex = metaObject->indexOfProperty(m_keyPath.toUtf8().constData());
    const QMetaProperty property = metaObject->property(propertyIndex);
    if (propertyIndex < 0 || !property.hasNotifySignal()) {
        qCritical("VLKVONotificationCenter: %s has no property %s with a notify signal; nothing will be delivered",
                  metaObject->className(), qPrintable(m_keyPath));
        return;
    }
    {
        // Stored before the signal is connected, so that the first change already has an old value
        // to report.
        std::lock_guard lock(m_mutex);
        m_lastValue = property.read(object);
    }
    const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("observedPropertyDidChange()"));
    // A direct connection runs the slot on the thread that emits the signal, whichever thread this
    // object was moved to.
    m_connection = QObject::connect(object, property.notifySignal(), this, slot, Qt::DirectConnection);
    if (!wantsInitial)
        return;
    // The initial change carries no kind key, which tells it from a later change, and it holds the
    // present value even without the new option.
    QVariantMap change;
    const QVariant value = presentValue();
    if (value.isValid())
        change.insert(VLKVONotification::ChangeNewKey, value);
    deliver(change);
}

void VLKVONotificationObserver::unregister()
{
    // Disconnecting stops new signals, while clearing the observer stops blocks already queued:
    // callSelector() asks for the observer again when they run.
    QObject::disconnect(m_connection);
    std::lock_guard lock(m_mutex);
    m_observer.clear();
}

void VLKVONotificationObserver::observedPropertyDidChange()
{
    // The reference keeps this object alive until the slot returns, even if the observer's method
    // makes the centre let go of it. Once the last reference is gone the lock fails and the signal
    // is ignored.
    const std::shared_ptr<VLKVONotificationObserver> self = weak_from_this().lock();
    if (!self)
        return;
    const QVariant value = presentValue();
    QVariantMap change{{VLKVONotification::ChangeKindKey, VLKVONotification::ChangeSetting}};
    {
        // The old value is the one seen at the previous signal: for a property going from 3 to 5
        // to 8, the second change reports 5 as old and 8 as new. The stored value is renewed
        // whatever the options are.
        std::lock_guard lock(m_mutex);
        if ((m_options & VLKeyValueObservingOptionOld) && m_lastValue.isValid())
            change.insert(VLKVONotification::ChangeOldKey, m_lastValue);
        m_lastValue = value;
    }
    if ((m_options & VLKeyValueObservingOptionNew) && value.isValid())
        change.insert(VLKVONotification::ChangeNewKey, value);
    // Called after the lock's scope has ended: deliver() takes the same mutex through observer(),
    // and a std::mutex locked twice by one thread would hang.
    deliver(change);
}

void VLKVONotificationObserver::deliver(const QVariantMap &change)
{
    if (!observer())
        return;
    // The context is taken now, on the changing thread, even when the call runs later on the main thread.
    const VLKVONotification notification = VLKVONotification::notificationWithObject(
        m_object.data(), m_keyPath, change, m_userInfo, VLKVOContext::currentContext());
    if (!VL_isMainThread() && m_userInfo.value(VLKVONotificationNotifyOnMainThreadKey).toBool()) {
        // The block holds a strong reference and its own copy of the notification, so both outlive
        // this call until the main thread gets to them.
        VL_dispatchAsyncOnMainThread([self = shared_from_this(), notification] { self->callSelector(notification); });
        return;
    }
    callSelector(notification);
}

void VLKVONotificationObserver::callSelector(const VLKVONotification &notification) const
{
    // Asked again although deliver() has checked already, since the observer may have been
    // destroyed or unregistered while the call was queued.
    QObject *target = observer();
    if (!target)
        return;
    // The method is looked up by name and argument type at run time, so a misspelt selector shows
    // only here, as a failed call.
    if (!QMetaObject::invokeMethod(target, m_selector.constData(), Qt::DirectConnection,
                                   Q_ARG(VLKVONotification, notification)))
        qCritical("VLKVONotificationCenter: %s has no invokable %s(const VLKVONotification &)",
                  target->metaObject()->className(), m_selector.constData());
}
