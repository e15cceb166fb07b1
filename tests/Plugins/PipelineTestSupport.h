#pragma once

#include "TSProcessingRequest.h"
#include "TSProcessingRequestHandler.h"
#include "TSProcessingTask.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <functional>
#include <semaphore>

// Liveness bound: a fault fails a test instead of hanging it. Nothing is
// asserted about how long anything takes.
inline constexpr std::chrono::seconds kGenerousDeadline{60};

// Runs the main thread's event loop until done() holds; false when the deadline passed first.
bool spinMainLoopUntil(const std::function<bool()> &done);

// A one-way signal between threads.
class TestSignal
{
public:
    void post() { m_semaphore.release(); }
    bool waitBounded() { return m_semaphore.try_acquire_for(kGenerousDeadline); }

private:
    std::counting_semaphore<> m_semaphore{0};
};

// Writes each notice as "status:<n>", "progress:<p>", "result" or "error",
// and notes whether any notice came off the main thread.
class JournalHandler : public TSProcessingRequestHandler
{
public:
    QStringList journal;
    bool toldOffMainThread = false;

    void processRequestDidChangeStatus(TSProcessingRequest &request) override
    {
        record(QStringLiteral("status:%1").arg(request.status()));
    }
    void processRequestDidUpdateProgress(TSProcessingRequest &request) override
    {
        record(QStringLiteral("progress:%1").arg(request.progress()));
    }
    void processRequestDidReceiveResult(TSProcessingRequest &) override { record(QStringLiteral("result")); }
    void processRequestDidReceiveError(TSProcessingRequest &) override { record(QStringLiteral("error")); }

private:
    void record(const QString &entry)
    {
        journal.append(entry);
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            toldOffMainThread = true;
    }
};

// A task that runs a given body on the worker; by default it waits for the
// gate, then reports Processing, a result and Finished through the main thread.
class ScriptedTask : public TSProcessingTask
{
public:
    TestSignal started;
    TestSignal gate;
    std::function<void(ScriptedTask &)> body;

    void main() override
    {
        started.post();
        if (body) {
            body(*this);
            return;
        }
        gate.waitBounded();
        reportFinished();
    }

    void reportFinished()
    {
        const auto request = processingRequest();
        if (!request)
            return;
        reportOnMainThread([request] {
            request->setStatus(TSStatus_Processing);
            request->setResult(QStringLiteral("done"));
            request->setStatus(TSStatus_Finished);
        });
    }
};
