#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>

// Answers of worker threads and services come back through these: the step
// runs on the main thread's event loop, and only if its object still lives
// by then (it may have gone while the answer was queued).
template <typename Object>
void runOnMainThreadWhileAlive(const QPointer<Object> &object, std::type_identity_t<std::function<void(Object &)>> step)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [object, step = std::move(step)] {
            if (object)
                step(*object);
        },
        Qt::QueuedConnection);
}

// Deletes the object from the event loop while the application runs (it may
// be the sender of the signal being delivered), and at once when it is
// ending: no loop would run a later deletion then, and the application's
// destructor holds its event queue's lock while it drops the calls still
// queued, one of which may own what is being torn down; posting would wait
// for that lock for ever.
inline void deleteLaterUnlessEnding(QObject *object)
{
    if (QCoreApplication::instance() && !QCoreApplication::closingDown())
        object->deleteLater();
    else
        delete object;
}

template <typename Object>
void runOnMainThreadWhileAlive(const std::weak_ptr<Object> &object,
                               std::type_identity_t<std::function<void(Object &)>> step)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [object, step = std::move(step)] {
            if (const std::shared_ptr<Object> alive = object.lock())
                step(*alive);
        },
        Qt::QueuedConnection);
}
