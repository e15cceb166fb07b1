/*
 * Moves one unit of work through Waiting, Executing and Finished. start() claims the operation,
 * runs main() and, for synchronous work, calls finish(), which wakes waiters and tells dependents.
 * State and flags are atomics; m_mutex guards the dependency list and the name and pairs with the
 * finished condition. Signals go out with m_mutex released, because slots may call members that
 * lock it.
 */
#include "VLOperation.h"

#include <algorithm>

VLOperation::VLOperation() = default;

VLOperation::~VLOperation() = default;

void VLOperation::start()
{
    if (isCancelled()) {
        finish();
        return;
    }
    State expected = State::Waiting;
    // The exchange lets a single caller pass from Waiting to Executing, so a second caller does
    // not run main() again.
    if (!m_state.compare_exchange_strong(expected, State::Executing))
        return;
    emit executingChanged();
    main();
    if (!isAsynchronous())
        finish();
}

void VLOperation::finish()
{
    // Observers of the end may drop the last owner (a queue forgets its
    // finished operations); keep this object alive until the signals are out.
    const std::shared_ptr<VLOperation> keepAlive = weak_from_this().lock();
    State previous;
    {
        // Changed under the mutex so that waitUntilFinished() cannot test the state, miss the
        // notification and then sleep on.
        std::lock_guard lock(m_mutex);
        previous = m_state.exchange(State::Finished);
    }
    if (previous == State::Finished)
        return;
    m_finishedCondition.notify_all();
    // An operation cancelled before it began goes straight from Waiting to Finished, so
    // isExecuting() never changed.
    if (previous == State::Executing)
        emit executingChanged();
    emit finishedChanged();
}

void VLOperation::cancel()
{
    if (m_cancelled.exchange(true))
        return;
    emit cancelledChanged();
    // Cancelling makes isReady() true whatever the dependencies, so a queue can start the
    // operation and let it finish without main().
    emit readyChanged();
}

bool VLOperation::isCancelled() const
{
    return m_cancelled;
}

bool VLOperation::isExecuting() const
{
    return m_state == State::Executing;
}

bool VLOperation::isFinished() const
{
    return m_state == State::Finished;
}

bool VLOperation::isReady() const
{
    if (m_cancelled)
        return true;
    std::lock_guard lock(m_mutex);
    return std::all_of(m_dependencies.cbegin(), m_dependencies.cend(),
                       [](const std::shared_ptr<VLOperation> &dependency) { return dependency->isFinished(); });
}

void VLOperation::addDependency(const std::shared_ptr<VLOperation> &operation)
{
    Q_ASSERT_X(operation && operation.get() != this, "VLOperation::addDependency",
               "an operation cannot depend on itself");
    {
        std::lock_guard lock(m_mutex);
        if (m_dependencies.contains(operation))
            return;
        m_dependencies.append(operation);
    }
    // Direct, so the signal is passed on in the thread that finishes the dependency, with no event
    // loop needed.
    connect(operation.get(), &VLOperation::finishedChanged, this, &VLOperation::readyChanged, Qt::DirectConnection);
}

void VLOperation::removeDependency(const std::shared_ptr<VLOperation> &operation)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_dependencies.removeOne(operation))
            return;
    }
    disconnect(operation.get(), &VLOperation::finishedChanged, this, &VLOperation::readyChanged);
    emit readyChanged();
}

QList<std::shared_ptr<VLOperation>> VLOperation::dependencies() const
{
    std::lock_guard lock(m_mutex);
    return m_dependencies;
}

int VLOperation::queuePriority() const
{
    return m_queuePriority;
}

void VLOperation::setQueuePriority(int priority)
{
    m_queuePriority = priority;
}

QString VLOperation::name() const
{
    std::lock_guard lock(m_mutex);
    return m_name;
}

void VLOperation::setName(const QString &name)
{
    std::lock_guard lock(m_mutex);
    m_name = name;
}

void VLOperation::waitUntilFinished()
{
    std::unique_lock lock(m_mutex);
    m_finishedCondition.wait(lock, [this] { return m_state == State::Finished; });
}
