#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// One unit of work for a VLOperationQueue. Subclasses put the work in main();
// an operation whose work ends later than main() (it waits for a callback)
// answers true from isAsynchronous() and calls finish() itself. Owned through
// std::shared_ptr; every member may be called from any thread. The state
// properties notify, so that observers can watch an operation end.
class VLOperation : public QObject, public std::enable_shared_from_this<VLOperation>
{
    Q_OBJECT
    Q_PROPERTY(bool isExecuting READ isExecuting NOTIFY executingChanged)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY finishedChanged)
    Q_PROPERTY(bool isCancelled READ isCancelled NOTIFY cancelledChanged)
    Q_PROPERTY(bool isReady READ isReady NOTIFY readyChanged)

public:
    VLOperation();
    ~VLOperation() override;

    // Runs main() on the calling thread, once. A cancelled operation finishes
    // at once without running main(); a synchronous one finishes when main() returns.
    void start();
    virtual void main() = 0;
    virtual bool isAsynchronous() const { return false; }

    virtual void cancel();
    virtual bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;
    // True when every dependency has finished, or when this operation was cancelled.
    bool isReady() const;

    // Dependencies are added before the operation is put on a queue; they may run on any queue.
    void addDependency(const std::shared_ptr<VLOperation> &operation);
    void removeDependency(const std::shared_ptr<VLOperation> &operation);
    QList<std::shared_ptr<VLOperation>> dependencies() const;

    // Among ready operations a queue starts the highest priority first, and
    // the earliest added among equals. May change while the operation waits.
    int queuePriority() const;
    void setQueuePriority(int priority);

    QString name() const;
    void setName(const QString &name);

    // Blocks the calling thread until the operation has finished. Never call
    // it from a thread of the queue that runs the operation.
    void waitUntilFinished();

signals:
    void executingChanged();
    void finishedChanged();
    void cancelledChanged();
    void readyChanged();

protected:
    // Ends the operation; asynchronous operations call it when their work is done.
    void finish();

private:
    enum class State { Waiting, Executing, Finished };

    mutable std::mutex m_mutex;
    std::condition_variable m_finishedCondition;
    std::atomic<State> m_state{State::Waiting};
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_queuePriority{0};
    QList<std::shared_ptr<VLOperation>> m_dependencies;
    QString m_name;
};
