/*
 * Keeps two tables keyed by binding name: the information a view reads back, and the observers
 * that report model changes. A bound name has an entry in both, while a name given through setInfo
 * alone has information but no observer.
 */
#include "PYBindings.h"

#include "VLKeyValueObserver.h"

#include <QPointer>

PYBindings::PYBindings() = default;

PYBindings::~PYBindings() = default;

void PYBindings::setInfo(const QVariantMap &info, const QString &binding)
{
    if (info.isEmpty())
        m_info.remove(binding);
    else
        m_info.insert(binding, info);
}

void PYBindings::bind(const QString &binding, QObject *object, const QString &keyPath, const QVariantMap &options,
                      const PYBindingHandler &handler, const QVariantMap &extraInfo)
{
    if (m_info.contains(binding))
        unbind(binding);
    // The observer is built before anything is stored, because its constructor throws for an
    // unobservable key path and would otherwise leave information without an observer. The handler
    // runs last, so it can already read the new information.
    auto observer = std::make_unique<VLKeyValueObserver>(object, keyPath, handler);
    QVariantMap info = extraInfo;
    info.insert(PYObservedObjectKey, QVariant::fromValue(QPointer<QObject>(object)));
    info.insert(PYObservedKeyPathKey, keyPath);
    info.insert(PYBindingOptionsKey, options);
    m_info.insert(binding, info);
    m_observers[binding] = std::move(observer);
    handler();
}

void PYBindings::unbind(const QString &binding)
{
    m_observers.erase(binding);
    m_info.remove(binding);
}

void PYBindings::unbindAll()
{
    m_observers.clear();
    m_info.clear();
}
