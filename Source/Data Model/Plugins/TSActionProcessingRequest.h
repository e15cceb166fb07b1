#pragma once

#include "TSProcessingRequest.h"

// The base of requests for an action on a document's data (the export
// request). Its inputs are always the one text "TSActionProcessingRequest"
// and it has no deduplication identifier, so two action requests of equal
// data types are equal. A subclass supplies operationForPipeline(). Main thread.
class TSActionProcessingRequest : public TSProcessingRequest
{
public:
    static inline const QString FixedInputObject = QStringLiteral("TSActionProcessingRequest");

    // A fresh globally unique string made at creation.
    const QString &guid() const { return m_guid; }

protected:
    TSActionProcessingRequest(const QString &dataType, QObject *document);
    TSActionProcessingRequest(const TSActionProcessingRequest &other) = default;

private:
    QString m_guid;
};
