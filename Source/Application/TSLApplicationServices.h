#pragma once

#include "ComparisonIntentError.h"
#include "TSLIntegrationSourceInfo.h"
#include "TSLPasteboardContent.h"

#include <QDateTime>
#include <QList>
#include <QVariantMap>

#include <functional>
#include <optional>

// The four comparison services that the helper program, the extensions and
// other programs call (compareURLs, compareText, compareImages,
// compareCommit), with the rule that sends a request into the front document
// and the time of the last request without a source record that the rule
// keeps. A request is a list of items (MIME type -> value) and a source
// record. A request is first read off the main thread (its items checked,
// its files looked at, its pictures decoded), then served on the main thread,
// which only stages what was read; it answers success only when a comparison
// received it, else the reason. Owned by the application delegate.
class TSLApplicationServices
{
public:
    using Items = QList<QVariantMap>;
    using Clock = std::function<QDateTime()>;
    // Requests without a source record this close together go to the front document.
    static constexpr qint64 FrontDocumentWindowMilliseconds = 60000;

    // What a service answers: true when it was carried out, else the reason.
    struct Answer
    {
        std::optional<ComparisonIntentError> failure;
        explicit operator bool() const { return !failure; }
    };

    // A request of one of the services, as read.
    struct Request
    {
        QString service;
        QVariantMap source;
        // What its items hold: local files (kept where a tool would remove
        // them), decoded pictures, texts.
        TSLPasteboardContent content;
        // Why it cannot be served, when the reading found a reason.
        std::optional<ComparisonIntentError> failure;
    };
    static bool isService(const QString &name);
    // Checks the items against the service's needs and reads them; any
    // thread, and for requests from outside never the main thread.
    static Request read(const QString &service, const Items &items, const QVariantMap &source);
    // Stages what was read; main thread. The reply comes on it, at once or
    // (a long text is written to disk first, a commit is looked up in the
    // recent repositories) once a comparison took the request.
    void serve(const Request &request, std::function<void(Answer)> reply);

    // A record of one of the three senders decides by its own flag, any other
    // record answers no; without one, yes when the previous request without a
    // record came at most a minute ago (or lies in the future), and the time
    // of this one is kept.
    bool shouldAddToFrontDocument(const std::optional<TSLIntegrationSourceInfo> &record);

    std::optional<QDateTime> previousServiceCallTimestamp() const { return m_previousServiceCallTimestamp; }
    void setPreviousServiceCallTimestamp(const std::optional<QDateTime> &timestamp)
    {
        m_previousServiceCallTimestamp = timestamp;
    }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The origin of what the request brings: the record's, or "Service" without one.
    static qint64 originForRecord(const std::optional<TSLIntegrationSourceInfo> &record);

private:
    Answer compareURLs(const Request &request);
    void compareText(const Request &request, std::function<void(Answer)> reply);
    Answer compareImages(const Request &request);
    void compareCommit(const Request &request, std::function<void(Answer)> reply);
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

    std::optional<QDateTime> m_previousServiceCallTimestamp;
    Clock m_clock;
};
