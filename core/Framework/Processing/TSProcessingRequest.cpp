/*
 * Holds the inputs and the processing news of one request and passes each change on to its
 * handlers. A setter stores the new value first and then calls tellHandlers(), so a handler reads
 * the current state from the request. Status and progress are thinned out by the time and value
 * last told, while an unequal result and each error go out at once. Equality and hash rest on the
 * data type and inputs, with the deduplication identifier counting for equality only.
 */
#include "TSProcessingRequest.h"

#include "TSAbstractOperation.h"
#include "TSDataType.h"
#include "TSProcessingRequestHandler.h"

#include <QDebug>
#include <QHash>
#include <QStringList>
#include <QUrl>

#include <cmath>

using namespace std::chrono_literals;

// Repeats of an unchanged status are told at most this often.
static constexpr auto kStatusRepeatInterval = 1s;
// Progress is told at least this often while it moves.
static constexpr auto kProgressInterval = 300ms;

// Calling an empty std::function throws, so the constructor stores a clock that can be called
// without a test.
static TSProcessingRequest::Clock steadyClockUnlessGiven(TSProcessingRequest::Clock clock)
{
    if (clock)
        return clock;
    return [] { return std::chrono::steady_clock::now(); };
}

// Only types whose equality needs the same type get a value hash; the others
// (numbers compare across types, maps, application objects) add nothing, which
// keeps the hash consistent with QVariant equality.
static size_t hashOfInputObject(const QVariant &input)
{
    const QMetaType type = input.metaType();
    if (type == QMetaType::fromType<QString>())
        return qHash(input.toString());
    if (type == QMetaType::fromType<QUrl>())
        return qHash(input.toUrl());
    if (type == QMetaType::fromType<QByteArray>())
        return qHash(input.toByteArray());
    return 0;
}

static QString shortDescriptionOfInput(const QVariant &input)
{
    // Tested before the string conversion, which a URL would pass too; only the path is shown,
    // without scheme or host.
    if (input.metaType() == QMetaType::fromType<QUrl>())
        return u'"' + input.toUrl().path() + u'"';
    if (input.canConvert<QString>())
        return input.toString();
    QString text;
    QDebug(&text).noquote().nospace() << input;
    return text;
}

static QString objectDescription(const std::type_info &type, const void *object)
{
    return QStringLiteral("<%1: %2>").arg(TSClassName(type), QString::asprintf("%p", object));
}

// The dates are read from m_clock, which works because the class declares m_clock before them;
// members are initialised in declaration order, not in the order of this list.
TSProcessingRequest::TSProcessingRequest(QVariantList inputObjects, QString dataType, QObject *document,
                                         QVariant deduplicationIdentifier, Clock clock)
    : m_inputObjects(std::move(inputObjects))
    , m_dataType(std::move(dataType))
    , m_document(document)
    , m_clock(steadyClockUnlessGiven(std::move(clock)))
    , m_creationDate(m_clock())
    , m_lastModifiedDate(m_creationDate)
    , m_deduplicationIdentifier(std::move(deduplicationIdentifier))
{
}

// Members left out of this list, such as status, result, error and the notice dates, take their
// defaults from the class. A new member that copies should keep must be added here. The
// shared_from_this base starts empty because the copy gets an owner of its own.
TSProcessingRequest::TSProcessingRequest(const TSProcessingRequest &other)
    : std::enable_shared_from_this<TSProcessingRequest>()
    , m_inputObjects(other.m_inputObjects)
    , m_dataType(other.m_dataType)
    , m_handlers(other.m_handlers)
    , m_document(other.m_document)
    , m_clock(other.m_clock)
    , m_creationDate(m_clock())
    , m_lastModifiedDate(m_creationDate)
    , m_deduplicationIdentifier(other.m_deduplicationIdentifier)
{
}

TSProcessingRequest::~TSProcessingRequest() = default;

std::shared_ptr<TSProcessingOperation> TSProcessingRequest::operationForPipeline(TSProcessingPipeline &)
{
    TSRaiseAbstractOperation(typeid(*this), "operationForPipeline");
}

std::shared_ptr<TSProcessingRequest> TSProcessingRequest::copy() const
{
    // Without an override a subclass object would be sliced to this class; the assertion catches
    // that in debug builds only.
    Q_ASSERT_X(typeid(*this) == typeid(TSProcessingRequest), "TSProcessingRequest::copy",
               "a subclass must override copy() to keep its class");
    // Plain new, because std::make_shared cannot reach the protected copy constructor.
    return std::shared_ptr<TSProcessingRequest>(new TSProcessingRequest(*this));
}

bool TSProcessingRequest::isEqual(const TSProcessingRequest *other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    return TSEqualDataTypes(m_dataType, other->m_dataType) && m_inputObjects == other->m_inputObjects
        && m_deduplicationIdentifier == other->m_deduplicationIdentifier;
}

// A plain sum, so the inputs [x, y] and [y, x] hash alike although isEqual() tells them apart. The
// deduplication identifier is left out as well: that costs collisions, but equal requests still
// get equal hashes.
size_t TSProcessingRequest::hash() const
{
    size_t hash = TSDataTypeHash(m_dataType);
    for (const QVariant &input : m_inputObjects)
        hash += hashOfInputObject(input);
    return hash;
}

QString TSProcessingRequest::description() const
{
    QStringList inputs;
    for (const QVariant &input : m_inputObjects)
        inputs.append(shortDescriptionOfInput(input));
    QStringList handlers;
    for (const auto &handler : m_handlers)
        handlers.append(objectDescription(typeid(*handler), handler.get()));
    return QStringLiteral("<%1: %2 dataType:%3 inputObjects:[%4] handlers:[%5]>")
        .arg(TSClassName(typeid(*this)), QString::asprintf("%p", static_cast<const void *>(this)), m_dataType,
             inputs.join(QStringLiteral(", ")), handlers.join(QStringLiteral(", ")));
}

// Called by make() once the object is complete, so the description names the subclass and not this
// base.
void TSProcessingRequest::logMissingInputs() const
{
    qWarning().noquote() << QStringLiteral("%1 initialized missing input objects").arg(description());
}

void TSProcessingRequest::addHandler(const std::shared_ptr<TSProcessingRequestHandler> &handler)
{
    // Keeps null out of the list, which lets description() and tellHandlers() dereference handlers
    // unchecked.
    if (!handler || m_handlers.contains(handler))
        return;
    m_handlers.append(handler);
}

void TSProcessingRequest::addHandlers(const HandlerList &handlers)
{
    for (const auto &handler : handlers)
        addHandler(handler);
}

void TSProcessingRequest::removeHandler(const std::shared_ptr<TSProcessingRequestHandler> &handler)
{
    // Removing one entry is enough, as addHandler() admits no duplicates. A null handler is not in
    // the list and ends in the warning.
    if (m_handlers.removeOne(handler))
        return;
    qWarning().noquote() << QStringLiteral(
                                "%1 trying to remove a handler that isn't registered with a processing request: %2")
                                .arg(description(),
                                     handler ? objectDescription(typeid(*handler), handler.get())
                                             : QStringLiteral("(null)"));
}

void TSProcessingRequest::tellHandlers(void (TSProcessingRequestHandler::*message)(TSProcessingRequest &))
{
    // A copy, so that a handler may add or remove handlers while it is told.
    const HandlerList handlers = m_handlers;
    // The copy also keeps a handler alive that removes itself during the call. One removed by an
    // earlier handler is still told this time, and one added is first told at the next change.
    for (const auto &handler : handlers)
        ((*handler).*message)(*this);
}

void TSProcessingRequest::setStatus(TSStatusType status)
{
    const TSStatusType oldStatus = m_status;
    const TimePoint now = m_clock();
    m_status = status;
    m_lastModifiedDate = now;
    // The interval runs from the last notice, not the last call: after a notice at 0 s, repeats at
    // 0.4 s and 1.0 s are only stored, and one at 1.2 s is told.
    if (status == oldStatus && m_lastStatusNotifyDate && now - *m_lastStatusNotifyDate <= kStatusRepeatInterval)
        return;
    // Recorded before the handlers run, so a handler that sets the same status again returns at
    // the test above instead of recursing.
    m_lastStatusNotifyDate = now;
    tellHandlers(&TSProcessingRequestHandler::processRequestDidChangeStatus);
}

void TSProcessingRequest::setStatus(TSStatusType status, bool ensureNotification)
{
    // Without a last notice the repeat test in setStatus() cannot hold, so the status is told.
    if (ensureNotification)
        m_lastStatusNotifyDate.reset();
    setStatus(status);
}

void TSProcessingRequest::setProgress(double progress)
{
    const TimePoint now = m_clock();
    m_progress = progress;
    m_lastModifiedDate = now;
    // Compared with the value last told, so small steps add up. After a notice at 0.40, a step to
    // 0.405 within 300 ms is silent, but 0.42 is told, being two percent away. The last condition
    // lets 0.995 to 1 through, a step too small for the percent test.
    const bool tell = !m_lastProgressNotifyDate || now - *m_lastProgressNotifyDate > kProgressInterval
        || std::abs(progress - m_lastNotifiedProgress) * 100 > 1 || (progress >= 1 && m_lastNotifiedProgress < 1);
    if (!tell)
        return;
    m_lastNotifiedProgress = progress;
    m_lastProgressNotifyDate = now;
    tellHandlers(&TSProcessingRequestHandler::processRequestDidUpdateProgress);
}

void TSProcessingRequest::setResult(const QVariant &result)
{
    // A shared pointer compares by address, so setting the same object after changing its contents
    // tells nobody and leaves the modification date alone.
    if (result == m_result)
        return;
    m_result = result;
    m_lastModifiedDate = m_clock();
    tellHandlers(&TSProcessingRequestHandler::processRequestDidReceiveResult);
}

void TSProcessingRequest::setError(const PLError &error)
{
    // The last modified date stays as it is, unlike in the other setters.
    m_error = error;
    tellHandlers(&TSProcessingRequestHandler::processRequestDidReceiveError);
}
