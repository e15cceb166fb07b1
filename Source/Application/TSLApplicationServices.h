#pragma once

#include "ComparisonIntentError.h"
#include "TSLIntegrationSourceInfo.h"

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
// record. Each service checks what it is handed before it stages anything
// and answers success only when a comparison received it, else the reason.
// Owned by the application delegate; main thread.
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

    Answer compareURLs(const Items &items, const QVariantMap &source, const QString &userData);
    // A long text is written to disk off the main thread; the reply comes on it once a comparison took the text.
    void compareText(const Items &items, const QVariantMap &source, const QString &userData, std::function<void(Answer)> reply);
    Answer compareImages(const Items &items, const QVariantMap &source, const QString &userData);
    // The commit is looked up in the recent repositories off the main
    // thread; the reply (whether a changeset was asked for) comes on it.
    void compareCommit(const Items &items, const QVariantMap &source, const QString &userData, std::function<void(Answer)> reply);

    // A record of one of the three senders decides by its own flag, any other
    // record answers no; without one, yes when the previous request without a
    // record came at most a minute ago (or lies in the future), and the time
    // of this one is kept.
    bool shouldAddToFrontDocument(const std::optional<TSLIntegrationSourceInfo> &record);

    std::optional<QDateTime> previousServiceCallTimestamp() const { return m_previousServiceCallTimestamp; }
    void setPreviousServiceCallTimestamp(const std::optional<QDateTime> &timestamp) { m_previousServiceCallTimestamp = timestamp; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The origin of what the request brings: the record's, or "Service" without one.
    static qint64 originForRecord(const std::optional<TSLIntegrationSourceInfo> &record);

private:
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

    std::optional<QDateTime> m_previousServiceCallTimestamp;
    Clock m_clock;
};
