/*
 * Runs blocks on the main thread, at once when already there and through its queue otherwise;
 * performAndWait() adds a wait on top of perform(). One shared state holds the mutex, the
 * condition and a flag that, once set, stays set.
 */
#include "TSMainThreadHop.h"

#include "VLMainThread.h"

bool TSMainThreadHop::performAndWait(std::function<void()> block)
{
    auto done = std::make_shared<bool>(false);
    perform([state = m_state, done, block = std::move(block)] {
        block();
        // Set under the mutex, so the waiter cannot miss it between testing and sleeping.
        std::lock_guard lock(state->mutex);
        *done = true;
        state->condition.notify_all();
    });
    std::unique_lock lock(m_state->mutex);
    m_state->condition.wait(lock, [&] { return *done || m_state->abandoned; });
    return *done;
}

void TSMainThreadHop::perform(std::function<void()> block)
{
    if (VL_isMainThread()) {
        if (!isAbandoned())
            block();
        return;
    }
    VL_dispatchAsyncOnMainThread([state = m_state, block = std::move(block)] {
        {
            std::lock_guard lock(state->mutex);
            if (state->abandoned)
                return;
        }
        // Run with the mutex released, since it is not recursive and the block may use the hop
        // itself.
        block();
    });
}

void TSMainThreadHop::abandon()
{
    std::lock_guard lock(m_state->mutex);
    m_state->abandoned = true;
    m_state->condition.notify_all();
}

bool TSMainThreadHop::isAbandoned() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->abandoned;
}
