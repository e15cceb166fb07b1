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

template <typename Object>
void runOnMainThreadWhileAlive(const std::weak_ptr<Object> &object, std::type_identity_t<std::function<void(Object &)>> step)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [object, step = std::move(step)] {
            if (const std::shared_ptr<Object> alive = object.lock())
                step(*alive);
        },
        Qt::QueuedConnection);
}
