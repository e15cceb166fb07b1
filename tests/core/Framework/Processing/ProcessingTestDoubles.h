#pragma once

#include "TSProcessingRequest.h"
#include "TSProcessingRequestHandler.h"

#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <functional>

// What the application supplies around a request, reduced to what the tests need.
class TSProcessingPipeline
{
};

class TSProcessingOperation
{
};

// A clock the test moves by hand.
struct FakeClock
{
    TSProcessingRequest::TimePoint now{};

    void advanceTo(std::chrono::milliseconds sinceStart) { now = TSProcessingRequest::TimePoint{} + sinceStart; }
    TSProcessingRequest::Clock clock()
    {
        return [this] { return now; };
    }
};

// Writes each notice as "<name>:<message>" into a journal that several
// handlers may share, so that tests see the order across handlers.
class RecordingHandler : public TSProcessingRequestHandler
{
public:
    RecordingHandler(QString name, QStringList &journal)
        : m_name(std::move(name))
        , m_journal(journal)
    {
    }

    // Runs inside every notice, after it is written down.
    std::function<void(TSProcessingRequest &)> onNotice;
    TSProcessingRequest *lastRequest = nullptr;

    void processRequestDidChangeStatus(TSProcessingRequest &request) override { record("status", request); }
    void processRequestDidUpdateProgress(TSProcessingRequest &request) override { record("progress", request); }
    void processRequestDidReceiveResult(TSProcessingRequest &request) override { record("result", request); }
    void processRequestDidReceiveError(TSProcessingRequest &request) override { record("error", request); }

private:
    void record(const char *message, TSProcessingRequest &request)
    {
        m_journal.append(m_name + u':' + QLatin1String(message));
        lastRequest = &request;
        if (onNotice)
            onNotice(request);
    }

    QString m_name;
    QStringList &m_journal;
};

// Collects the messages logged while it lives.
class CapturedMessages
{
public:
    CapturedMessages()
    {
        messages().clear();
        m_previous = qInstallMessageHandler(&CapturedMessages::capture);
    }
    ~CapturedMessages() { qInstallMessageHandler(m_previous); }
    CapturedMessages(const CapturedMessages &) = delete;
    CapturedMessages &operator=(const CapturedMessages &) = delete;

    static QStringList &messages()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void capture(QtMsgType, const QMessageLogContext &, const QString &message) { messages().append(message); }

    QtMessageHandler m_previous = nullptr;
};
