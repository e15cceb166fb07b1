#pragma once

#include "CommitSummaryGenerationSchemas.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A failure of the language model, told apart by where it came from and its
// case, so that the summarisation engine can map it to its own errors.
struct LanguageModelFailure
{
    enum class Domain {
        // The model service itself: "networkFailure", "quotaLimitReached", ...
        service,
        // A generation of a session: "exceededContextWindowSize", "rateLimited", ...
        generation,
        // The model framework: "contextSizeExceeded", "rateLimited", "timeout", ...
        framework,
        other,
    };
    Domain domain = Domain::other;
    QString caseName;
    QString description;

    bool operator==(const LanguageModelFailure &other) const = default;
};

// How much of the daily allowance of requests has been used.
struct LanguageModelQuotaUsage
{
    bool isLimitReached = false;
    bool isApproachingLimit = false;
    std::optional<QDateTime> resetDate;
};

// One reply of a session: the text, or the generated content of a structured
// request, or the failure.
struct LanguageModelReply
{
    QString text;
    QJsonObject content;
    std::optional<LanguageModelFailure> failure;
};

// One conversation with the model under fixed instructions. Destroying a
// session ends its pending request: its completion is then never called.
class LanguageModelSession
{
public:
    virtual ~LanguageModelSession() = default;
    // A plain-text reply to the prompt.
    virtual void respond(const QString &prompt, std::function<void(const LanguageModelReply &reply)> completion) = 0;
    // A reply filled into the schema, which the request carries in its prompt.
    virtual void respondGenerating(const QString &prompt, const GenerationSchema &schema,
                                   std::function<void(const LanguageModelReply &reply)> completion)
        = 0;
};

// A language model as the commit summaries need it. Used on the main thread;
// completions run there too.
class LanguageModel
{
public:
    virtual ~LanguageModel() = default;
    // Whether requests can be made now.
    virtual bool isAvailable() const = 0;
    // Calls the handler once, on the main thread, at the next change of the
    // model's availability.
    virtual void observeAvailabilityOnce(std::function<void()> onChange) = 0;
    // The context size in tokens, or nothing when it cannot be read.
    virtual void requestContextSize(std::function<void(std::optional<int> contextSize)> completion) = 0;
    // Nothing when the model keeps no quota.
    virtual std::optional<LanguageModelQuotaUsage> quotaUsage() const = 0;
    virtual std::unique_ptr<LanguageModelSession> makeSession(const QString &instructions) = 0;
};
