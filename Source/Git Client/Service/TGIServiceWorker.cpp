/*
 * Runs queued jobs one after another on a single thread.
 */
#include "TGIServiceWorker.h"

// The thread uses the other members at once, so m_thread must stay declared last.
TGIServiceWorker::TGIServiceWorker()
    : m_thread([this] { run(); })
{
}

TGIServiceWorker::~TGIServiceWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void TGIServiceWorker::enqueue(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void TGIServiceWorker::run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
            // Tested instead of m_ending, so queued jobs still run.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs unlocked, so a job may enqueue another.
        job();
    }
}
