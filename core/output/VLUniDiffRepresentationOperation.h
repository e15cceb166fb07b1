#pragma once

#include "TSCancelableTask.h"
#include "VLOperation.h"
#include "VLRange.h"
#include "VLTextDiff.h"

#include <QString>

#include <exception>
#include <optional>

// Runs VLUniDiffRepresentationGenerator on an operation queue for the
// unified-diff export, with itself as the owning task, and keeps the hunks'
// text or the exception the generator threw. Made for one export, run once,
// then read by the thread that waited for it to finish.
class VLUniDiffRepresentationOperation : public VLOperation, public TSCancelableTask
{
public:
    VLUniDiffRepresentationOperation(const VLTextDiffList &lineDiffs, const QString &stringA, VLRange rangeA,
                                     const QString &stringB, VLRange rangeB);

    // Stores the hunks' text, nothing when cancelled, or the exception thrown.
    void main() override;
    void cancel() override { VLOperation::cancel(); }
    bool isCancelled() const override { return VLOperation::isCancelled(); }

    const VLTextDiffList &lineDiffs() const { return m_lineDiffs; }
    const QString &stringA() const { return m_stringA; }
    const QString &stringB() const { return m_stringB; }
    VLRange rangeA() const { return m_rangeA; }
    VLRange rangeB() const { return m_rangeB; }
    std::exception_ptr exception() const { return m_exception; }
    void setException(std::exception_ptr exception) { m_exception = std::move(exception); }
    const std::optional<QString> &result() const { return m_result; }
    void setResult(std::optional<QString> result) { m_result = std::move(result); }

private:
    const VLTextDiffList m_lineDiffs;
    const QString m_stringA;
    const QString m_stringB;
    std::exception_ptr m_exception;
    std::optional<QString> m_result;
    const VLRange m_rangeA;
    const VLRange m_rangeB;
};
