#pragma once

#include "PLError.h"
#include "TSStatusType.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class TSProcessingRequestHandler;
// Defined by the application: the queue that runs requests, and what it runs.
class TSProcessingPipeline;
class TSProcessingOperation;

// A request for data of one type made from a list of input objects, and the
// news of its processing (status, progress, result, error), which it tells
// its handlers. Owned through std::shared_ptr; tasks refer to it weakly.
// It does no locking and no thread switching: handlers are told synchronously
// on the thread that changes the request, one thread at a time.
class TSProcessingRequest : public std::enable_shared_from_this<TSProcessingRequest>
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // Where the request reads the time; std::chrono::steady_clock unless given.
    using Clock = std::function<TimePoint()>;
    using HandlerList = QList<std::shared_ptr<TSProcessingRequestHandler>>;

    // Makes a Request (this class or a subclass) from the constructor's
    // arguments. With no input objects or a null data type it logs
    // "<request> initialized missing input objects" and returns null.
    template <class Request = TSProcessingRequest, class... Args> static std::shared_ptr<Request> make(Args &&...args);

    virtual ~TSProcessingRequest();
    TSProcessingRequest &operator=(const TSProcessingRequest &) = delete;

    // The operation that computes this request on the pipeline. The
    // application's request classes supply it; the base raises the
    // abstract-operation error.
    virtual std::shared_ptr<TSProcessingOperation> operationForPipeline(TSProcessingPipeline &pipeline);

    // A new request of the same class with the same inputs, data type,
    // document, deduplication identifier, clock and handlers; status, progress,
    // result, error and dates start afresh. A subclass overrides it to keep
    // its class, building on the protected copy constructor.
    virtual std::shared_ptr<TSProcessingRequest> copy() const;

    // Same data type, equal input objects in order, and equal deduplication
    // identifiers (or both null). The pipeline merges equal requests.
    bool isEqual(const TSProcessingRequest *other) const;
    // Consistent with isEqual() within one process.
    size_t hash() const;
    // "<Class: 0x… dataType:… inputObjects:[…] handlers:[…]>".
    QString description() const;

    const QVariantList &inputObjects() const { return m_inputObjects; }
    const QString &dataType() const { return m_dataType; }
    QObject *document() const { return m_document; }
    void clearDocument() { m_document.clear(); }
    const QVariant &deduplicationIdentifier() const { return m_deduplicationIdentifier; }
    void setDeduplicationIdentifier(const QVariant &identifier) { m_deduplicationIdentifier = identifier; }

    // Handlers are kept each once (by identity), in the order added, and held
    // strongly until removed.
    HandlerList handlers() const { return m_handlers; }
    void addHandler(const std::shared_ptr<TSProcessingRequestHandler> &handler);
    void addHandlers(const HandlerList &handlers);
    // Logs when the handler is not registered.
    void removeHandler(const std::shared_ptr<TSProcessingRequestHandler> &handler);
    void removeAllHandlers() { m_handlers.clear(); }

    TSStatusType status() const { return m_status; }
    // Repeats of the same status are told at most once a second.
    void setStatus(TSStatusType status);
    // With ensureNotification the status is told even when it did not change.
    void setStatus(TSStatusType status, bool ensureNotification);

    double progress() const { return m_progress; }
    // Told on the first value, after more than 0.3 s since the last notice, on a
    // change of more than one percent since the value last told, and on
    // reaching 1 from below; other steps are stored silently.
    void setProgress(double progress);

    // One object, or a QVariantMap of objects keyed by data type; null when
    // there is none. Setting an equal value again tells nobody.
    const QVariant &result() const { return m_result; }
    void setResult(const QVariant &result);

    // Null when there is none. Every call tells the handlers, even with the same error.
    const PLError &error() const { return m_error; }
    void setError(const PLError &error);

    TimePoint creationDate() const { return m_creationDate; }
    // When status, progress or result last changed.
    TimePoint lastModifiedDate() const { return m_lastModifiedDate; }
    void setLastModifiedDate(TimePoint date) { m_lastModifiedDate = date; }
    std::optional<TimePoint> lastStatusNotifyDate() const { return m_lastStatusNotifyDate; }
    void setLastStatusNotifyDate(std::optional<TimePoint> date) { m_lastStatusNotifyDate = date; }
    std::optional<TimePoint> lastProgressNotifyDate() const { return m_lastProgressNotifyDate; }
    void setLastProgressNotifyDate(std::optional<TimePoint> date) { m_lastProgressNotifyDate = date; }
    double lastNotifiedProgress() const { return m_lastNotifiedProgress; }
    void setLastNotifiedProgress(double progress) { m_lastNotifiedProgress = progress; }

protected:
    // inputObjects must not be empty and dataType not null (make() checks);
    // the document is held weakly.
    TSProcessingRequest(QVariantList inputObjects, QString dataType, QObject *document,
                        QVariant deduplicationIdentifier, Clock clock = {});
    // Copies what copy() promises, no more.
    TSProcessingRequest(const TSProcessingRequest &other);

private:
    bool hasRequiredInputs() const { return !m_inputObjects.isEmpty() && !m_dataType.isNull(); }
    void logMissingInputs() const;
    void tellHandlers(void (TSProcessingRequestHandler::*message)(TSProcessingRequest &));

    QVariantList m_inputObjects;
    PLError m_error;
    QString m_dataType;
    QVariant m_result;
    HandlerList m_handlers;
    TSStatusType m_status = TSStatus_Unknown;
    double m_progress = 0;
    QPointer<QObject> m_document;
    Clock m_clock;
    TimePoint m_creationDate;
    TimePoint m_lastModifiedDate;
    QVariant m_deduplicationIdentifier;
    std::optional<TimePoint> m_lastStatusNotifyDate;
    std::optional<TimePoint> m_lastProgressNotifyDate;
    double m_lastNotifiedProgress = 0;
};

template <class Request, class... Args> std::shared_ptr<Request> TSProcessingRequest::make(Args &&...args)
{
    std::shared_ptr<Request> request(new Request(std::forward<Args>(args)...));
    if (request->hasRequiredInputs())
        return request;
    request->logMissingInputs();
    return nullptr;
}
