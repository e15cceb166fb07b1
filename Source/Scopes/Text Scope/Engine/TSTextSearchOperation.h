#pragma once

#include "VLOperation.h"
#include "VLSearchOperation.h"

#include <QList>

#include <functional>
#include <memory>
#include <mutex>

// The per-text searches of one find request, run side by side on a queue of
// their own (never the queue that runs this operation, which waits for
// them). Cancelling it cancels them: each stops at its next match. Any thread.
class TSTextSearchOperation : public VLOperation
{
    Q_OBJECT

public:
    QList<std::shared_ptr<VLSearchOperation>> operations() const;
    // Set before the operation is queued.
    void setOperations(const QList<std::shared_ptr<VLSearchOperation>> &operations);
    // Runs on the operation's thread once every search has ended, and is then dropped.
    void setCompletionBlock(std::function<void()> block);

    void main() override;
    void cancel() override;

private:
    mutable std::mutex m_mutex;
    QList<std::shared_ptr<VLSearchOperation>> m_operations;
    std::function<void()> m_completionBlock;
};
