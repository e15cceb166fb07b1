#pragma once

#include "GRNLFileOperation.h"

#include <memory>

// The handle a caller keeps for one file operation: cancelling it makes a
// running or queued operation complete with the user-cancelled error. Stays
// valid after the operation finished (cancelling then does nothing). Two
// tokens of the same operation are equal. Any thread.
class GRNLFileManagerOperationToken
{
public:
    GRNLFileManagerOperationToken() = default;
    explicit GRNLFileManagerOperationToken(std::shared_ptr<GRNLFileOperation> operation)
        : m_operation(std::move(operation))
    {
    }

    const std::shared_ptr<GRNLFileOperation> &operation() const { return m_operation; }
    bool isNull() const { return !m_operation; }
    void cancel() const
    {
        if (m_operation)
            m_operation->cancel();
    }
    bool operator==(const GRNLFileManagerOperationToken &other) const { return m_operation == other.m_operation; }

private:
    std::shared_ptr<GRNLFileOperation> m_operation;
};
