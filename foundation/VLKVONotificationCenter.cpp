/*
 * Keeps a table of observations under a text key and leaves the actual observing to
 * VLKVONotificationObserver. Adding builds a registration, files it under its key and only then
 * calls registerForKVO(); removing takes it out of the table and then calls unregister(). The
 * mutex guards just the table, so both of those calls run without it. Since the key is computed
 * from the arguments, removal must pass the same observer, object, key path and selector text as
 * the registration.
 */
#include "VLKVONotificationCenter.h"

#include "VLKVONotificationObserver.h"

#include <stdexcept>

// Reads the class name through the object, so a non-null pointer must still point to a live
// object.
static QString pointerAndClass(const QObject *object)
{
    return QStringLiteral("<%1 %2>").arg(QString::asprintf("%p", static_cast<const void *>(object)),
                                         QLatin1String(object ? object->metaObject()->className() : "(null)"));
}

VLKVONotificationCenter &VLKVONotificationCenter::sharedCenter()
{
    static VLKVONotificationCenter center;
    return center;
}

// Uses the addresses as plain numbers and never looks at the objects, so a key can be made for
// objects that are already gone. The selector counts by its text, not by its pointer.
QString VLKVONotificationCenter::keyForObserver(const void *observer, const void *object, const QString &keyPath,
                                                const char *selector)
{
    return QString::asprintf("%p:%p:", observer, object) + keyPath + QLatin1Char(':') + QLatin1String(selector);
}

void VLKVONotificationCenter::addObserver(QObject *observer, QObject *object, const QString &keyPath,
                                          const char *selector, const QVariantMap &userInfo, int options)
{
    const std::shared_ptr<VLKVONotificationObserver> registration
        = VLKVONotificationObserver::make(observer, object, keyPath, QByteArray(selector), userInfo, options);
    const QString key = keyForObserver(observer, object, keyPath, selector);
    {
        std::lock_guard lock(m_mutex);
        const auto existing = m_observersMap.constFind(key);
        if (existing != m_observersMap.cend()) {
            // Addresses can be reused after destruction, so an equal key alone proves no
            // duplicate: only while both earlier objects live is this a repeated registration.
            if ((*existing)->bothObjectsAlive()) {
                const QString reason
                    = QStringLiteral("Attempted to register an observer/observed object/key path/selector combination "
                                     "that it already registered.\n"
                                     "Observer: %1\nObserved: %2\nKeyPath: %3\nSelector: %4\n\n"
                                     "This is usually caused by:\n"
                                     "1. A super and subclass registering for the same observer in the same way\n"
                                     "2. By an observer not being properly removed\n"
                                     "3. By an observer that actually correctly should be registered twice.\n\n"
                                     "1 can be resolved by using different selectors, 2 is a programmer error, 3 is "
                                     "not supported by "
                                     "VLKVONotificationCenter and can be accomplished using the standard KVO api.\n\n"
                                     "Existing Observation: %5")
                          .arg(pointerAndClass(observer), pointerAndClass(object), keyPath, QLatin1String(selector),
                               (*existing)->description());
                // The table still holds the earlier registration and the new one was never
                // activated; the lock is released as the exception leaves the block.
                throw std::logic_error(reason.toStdString());
            }
            qCritical("Had a previous observation that wasn't deregistered when the objects expired %s -> %s",
                      qPrintable(key), qPrintable((*existing)->description()));
        }
        m_observersMap.insert(key, registration);
    }
    registration->registerForKVO();
}

void VLKVONotificationCenter::removeObserver(QObject *observer, QObject *object, const QString &keyPath,
                                             const char *selector)
{
    const QString key = keyForObserver(observer, object, keyPath, selector);
    std::shared_ptr<VLKVONotificationObserver> registration;
    {
        std::lock_guard lock(m_mutex);
        // take() finds and removes in one step under the lock, so of two threads removing the same
        // key only one gets the registration; the other gets null.
        registration = m_observersMap.take(key);
    }
    if (!registration) {
        // Either object may be gone already: name them by address only.
        qDebug("Observation for %p of %p for %s to deregister not found", static_cast<const void *>(object),
               static_cast<const void *>(observer), qPrintable(key));
        return;
    }
    registration->unregister();
}
