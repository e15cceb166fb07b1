#pragma once

// A cancellable unit of work. Every long computation of the engine takes an
// owning task of this kind, does not own it, and polls isCancelled(); the
// owner must outlive the computation. isCancelled() is called from worker
// threads, so implementations make it thread-safe.
class TSCancelableTask
{
public:
    virtual ~TSCancelableTask() = default;
    virtual void main() { }
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
};
