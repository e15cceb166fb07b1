#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One thread that runs its jobs in order: the only thread that touches the
// repository of one connection. Jobs are queued from any thread; the
// destructor lets the queued jobs finish and joins.
class TGIServiceWorker
{
public:
    TGIServiceWorker();
    ~TGIServiceWorker();
    TGIServiceWorker(const TGIServiceWorker &) = delete;
    TGIServiceWorker &operator=(const TGIServiceWorker &) = delete;

    void enqueue(std::function<void()> job);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_ending = false;
    std::thread m_thread;
};
