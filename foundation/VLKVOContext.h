#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <mutex>

// A transaction context: values that code changing observed properties
// leaves for the observers to read (for example why a selection changed).
// Each thread has its own stack of open contexts; a notification keeps the
// context that was current on the changing thread, so a context may be read
// on another thread: its storage is locked. Shared through std::shared_ptr.
class VLKVOContext
{
public:
    // The key under which value() answers the whole storage.
    static inline const QString StorageKey = QStringLiteral("__storage");

    // Pushes a new, empty context on the calling thread's stack.
    static void beginTransaction();
    // Pops the calling thread's innermost context; nothing without one.
    static void endTransaction();
    // The calling thread's innermost open context, or null.
    static std::shared_ptr<VLKVOContext> currentContext();
    // Stores the value in the current context; nothing happens without one.
    static void setValueInCurrentContext(const QVariant &value, const QString &key);

    void setValue(const QVariant &value, const QString &key);
    QVariant value(const QString &key) const;

    QVariantMap storage() const;
    void setStorage(const QVariantMap &storage);

private:
    mutable std::mutex m_mutex;
    QVariantMap m_storage;
};
