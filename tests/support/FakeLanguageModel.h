#pragma once

#include "LanguageModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

// A scripted language model: every request is answered by the responder
// after the delay, on the main thread. It records the prompts and counts
// how many requests wait at once. The commit summary tests and the commit
// summary demo script it.
class FakeLanguageModel : public LanguageModel, public std::enable_shared_from_this<FakeLanguageModel>
{
public:
    struct Request
    {
        QString instructions;
        QString prompt;
        // The schema's type name for a structured request, else empty.
        QString schemaName;
    };
    using Responder = std::function<LanguageModelReply(const Request &request)>;

    bool available = true;
    std::optional<int> contextSize = 4096;
    std::optional<LanguageModelQuotaUsage> quota;
    int delayMilliseconds = 0;
    // The delay of each request, when set, in place of the fixed one.
    std::function<int(const Request &request)> delayForRequest;
    Responder responder = [](const Request &) { return LanguageModelReply{QStringLiteral("reply"), {}, {}}; };

    QList<Request> requests;
    int pendingRequests = 0;
    int mostPendingRequests = 0;

    bool isAvailable() const override { return available; }
    void observeAvailabilityOnce(std::function<void()> onChange) override { m_onChange = std::move(onChange); }
    void requestContextSize(std::function<void(std::optional<int> contextSize)> completion) override
    {
        QTimer::singleShot(0, qApp, [completion, size = contextSize] { completion(size); });
    }
    std::optional<LanguageModelQuotaUsage> quotaUsage() const override { return quota; }
    std::unique_ptr<LanguageModelSession> makeSession(const QString &instructions) override;

    // Changes the availability and fires the armed observation, as the
    // platform does, from outside the main thread's current work.
    void setAvailable(bool isAvailable)
    {
        available = isAvailable;
        if (auto onChange = std::exchange(m_onChange, nullptr))
            onChange();
    }
    bool isObserved() const { return bool(m_onChange); }

    QStringList prompts() const
    {
        QStringList prompts;
        for (const Request &request : requests)
            prompts.append(request.prompt);
        return prompts;
    }

private:
    friend class FakeLanguageModelSession;
    std::function<void()> m_onChange;
};

class FakeLanguageModelSession : public LanguageModelSession
{
public:
    FakeLanguageModelSession(std::shared_ptr<FakeLanguageModel> model, QString instructions)
        : m_model(std::move(model))
        , m_instructions(std::move(instructions))
    {
    }
    // Ends the pending request: its reply never comes.
    ~FakeLanguageModelSession() override
    {
        if (m_pending)
            --m_model->pendingRequests;
        *m_alive = false;
    }

    void respond(const QString &prompt, std::function<void(const LanguageModelReply &reply)> completion) override
    {
        send({m_instructions, prompt, {}}, std::move(completion));
    }
    void respondGenerating(const QString &prompt, const GenerationSchema &schema,
                           std::function<void(const LanguageModelReply &reply)> completion) override
    {
        send({m_instructions, prompt, schema.typeName}, std::move(completion));
    }

private:
    void send(const FakeLanguageModel::Request &request,
              std::function<void(const LanguageModelReply &reply)> completion)
    {
        m_model->requests.append(request);
        m_pending = true;
        ++m_model->pendingRequests;
        m_model->mostPendingRequests = std::max(m_model->mostPendingRequests, m_model->pendingRequests);
        const int delay = m_model->delayForRequest ? m_model->delayForRequest(request) : m_model->delayMilliseconds;
        QTimer::singleShot(delay, qApp, [this, alive = m_alive, request, completion] {
            if (!*alive)
                return;
            m_pending = false;
            --m_model->pendingRequests;
            // The completion may destroy this session.
            completion(m_model->responder(request));
        });
    }

    std::shared_ptr<FakeLanguageModel> m_model;
    QString m_instructions;
    bool m_pending = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

inline std::unique_ptr<LanguageModelSession> FakeLanguageModel::makeSession(const QString &instructions)
{
    return std::make_unique<FakeLanguageModelSession>(shared_from_this(), instructions);
}
