/*
 * Reads, writes and observes a value by key path on two kinds of object. User defaults are reached
 * by key through their own calls and signal, and other objects through Qt properties and their
 * notify signals. An observer connects once in its constructor and then runs its handler on
 * changes, without passing the new value.
 */
#include "VLKeyValueObserver.h"

#include "PLUserDefaults.h"

#include <QMetaProperty>

#include <stdexcept>

// The user-defaults controller's key path of a key is "values." and the key.
static const QString kUserDefaultsValuesPrefix = QStringLiteral("values.");

static QString userDefaultsKey(const QString &keyPath)
{
    // Accepts both spellings, so "values.fontSize" and "fontSize" reach the same key.
    return keyPath.startsWith(kUserDefaultsValuesPrefix) ? keyPath.mid(kUserDefaultsValuesPrefix.size()) : keyPath;
}

QVariant VLValueForKeyPath(const QObject *object, const QString &keyPath)
{
    if (!object)
        return {};
    if (const auto *defaults = qobject_cast<const PLUserDefaults *>(object))
        return defaults->objectForKey(userDefaultsKey(keyPath));
    // The whole key path is taken as one property name; dots are not followed into nested objects.
    // An unknown name gives an invalid QVariant.
    return object->property(keyPath.toUtf8().constData());
}

void VLSetValueForKeyPath(QObject *object, const QVariant &value, const QString &keyPath)
{
    if (!object)
        return;
    if (auto *defaults = qobject_cast<PLUserDefaults *>(object)) {
        defaults->setObject(value, userDefaultsKey(keyPath));
        return;
    }
    object->setProperty(keyPath.toUtf8().constData(), value);
}

VLKeyValueObserver::VLKeyValueObserver(QObject *object, const QString &keyPath, std::function<void()> handler)
    : m_object(object)
    , m_key(keyPath)
    , m_handler(std::move(handler))
{
    if (auto *defaults = qobject_cast<PLUserDefaults *>(object)) {
        m_key = userDefaultsKey(keyPath);
        connect(defaults, &PLUserDefaults::valueChanged, this, &VLKeyValueObserver::userDefaultsValueDidChange);
        return;
    }
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(keyPath.toUtf8().constData());
    // Without a notify signal, changes would go unreported, so construction fails instead of
    // giving a silent observer.
    if (index < 0 || !meta->property(index).hasNotifySignal())
        throw std::invalid_argument(
            QStringLiteral("%1 has no observable key path %2").arg(meta->className(), keyPath).toStdString());
    const QMetaMethod notify = meta->property(index).notifySignal();
    // The signal is known only at run time, so both ends are joined as QMetaMethods. The slot
    // takes no arguments, which lets it match notify signals whatever they carry.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("observedValueDidChange()"));
    connect(object, notify, this, slot);
}

void VLKeyValueObserver::observedValueDidChange()
{
    m_handler();
}

void VLKeyValueObserver::userDefaultsValueDidChange(const QString &key)
{
    // The signal is shared by the keys of the defaults, so other keys are filtered out. The
    // comparison relies on m_key having lost its prefix in the constructor.
    if (key == m_key)
        m_handler();
}
