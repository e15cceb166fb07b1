#pragma once

#include "PYKeyValueBinding.h"

#include <QHash>
#include <QStringList>

#include <map>
#include <memory>

class VLKeyValueObserver;

// The binding information a view keeps, by binding name, and the observation
// of each bound model, so that the kit's views bind and unbind alike. Owned
// by its view; main thread only.
class PYBindings
{
public:
    PYBindings();
    ~PYBindings();

    QVariantMap info(const QString &binding) const { return m_info.value(binding); }
    void setInfo(const QVariantMap &info, const QString &binding);
    QStringList names() const { return m_info.keys(); }

    // Unbinds first when bound; then stores {observed object, key path,
    // options} plus extraInfo and observes the key path, running handler on
    // every change and once at once. Throws std::invalid_argument when the
    // key path cannot be observed.
    void bind(const QString &binding, QObject *object, const QString &keyPath, const QVariantMap &options,
              const PYBindingHandler &handler, const QVariantMap &extraInfo = {});
    // Stops observing and removes the information.
    void unbind(const QString &binding);
    void unbindAll();

private:
    QHash<QString, QVariantMap> m_info;
    std::map<QString, std::unique_ptr<VLKeyValueObserver>> m_observers;
};
