#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// The way a worker hands a block to the main thread and waits for it: the
// processing tasks tell their requests everything through one. Unlike a plain
// blocking dispatch it can be abandoned: a pipeline that shuts down abandons
// the hops of its operations, so that a worker waiting for the main thread
// returns at once instead of waiting for a main thread that is waiting for
// it. Shared between the operation and its task; any thread.
class TSMainThreadHop
{
public:
    // Runs the block on the main thread and returns once it has run (at once
    // on the main thread itself). False, with the block not run, when the hop
    // is or becomes abandoned first.
    bool performAndWait(std::function<void()> block);
    // Queues the block for the main thread and returns at once (runs it at
    // once on the main thread itself); it runs after the blocks queued before
    // it and before those queued later, unless the hop is abandoned first.
    void perform(std::function<void()> block);

    // From now on no block of this hop runs: waiting callers return false, and
    // blocks already queued for the main thread are skipped when their turn comes.
    void abandon();
    bool isAbandoned() const;

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable condition;
        bool abandoned = false;
    };

    // Blocks waiting in the main queue keep the state alive, so the hop
    // itself may go before they run.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
