/*
 * Turns framed CBOR requests from a local socket into jobs and sends their results back on the
 * same socket. readRequests collects bytes into messages, handle queues each one on the worker
 * except a stop, and the job posts a reply or an error under the request's identifier. The main
 * thread and the worker share m_streamStops under m_streamsMutex; a history's flag is entered
 * before its job is queued and removed when the job ends.
 */
#include "TGIServiceConnection.h"

#include "TGIRepositoryReader.h"
#include "TGIServiceOperations.h"
#include "TGIServiceOutbox.h"
#include "TGIServiceProtocol.h"
#include "TGIServiceWorker.h"
#include "TSCLIMessageFraming.h"

#include <QCborArray>
#include <QCborStreamWriter>
#include <QLocalSocket>
#include <QUuid>

using namespace TGIServiceProtocol;

TGIServiceConnection::TGIServiceConnection(QLocalSocket *socket)
    : m_socket(socket)
    , m_outbox(new TGIServiceOutbox(socket))
    , m_reader(std::make_shared<std::unique_ptr<TGIRepositoryReader>>())
    , m_worker(std::make_unique<TGIServiceWorker>())
{
    socket->setParent(this);
    m_outbox->setParent(this);
    connect(socket, &QLocalSocket::readyRead, this, &TGIServiceConnection::readRequests);
    // Deletion waits for the event loop, so a disconnect caused by the abort in readRequests does
    // not destroy the object while that method still runs.
    connect(socket, &QLocalSocket::disconnected, this, &QObject::deleteLater);
    // Bytes that arrived before the connect above would not signal again, so they are read now.
    readRequests();
}

TGIServiceConnection::~TGIServiceConnection()
{
    {
        // Stopping the histories first keeps the wait below short. The lock must be released
        // before that wait, because a finishing history job takes it too.
        std::lock_guard lock(m_streamsMutex);
        for (const auto &stop : std::as_const(m_streamStops))
            stop->store(true);
    }
    // Waits for the job in progress; the repository is closed on the worker that owns it.
    m_worker->enqueue([reader = m_reader] { reader->reset(); });
    m_worker.reset();
}

void TGIServiceConnection::readRequests()
{
    m_framing.append(m_socket->readAll());
    // One read may hold several messages or only part of one; the rest stays in m_framing for the
    // next read.
    while (std::optional<QCborMap> message = m_framing.takeMessage())
        handle(*message);
    if (m_framing.isBad())
        m_socket->abort();
}

void TGIServiceConnection::stopCommitHistory(const QString &identifier)
{
    std::lock_guard lock(m_streamsMutex);
    // An unknown or finished identifier gives a null pointer and is ignored; handle still replies.
    if (const auto stop = m_streamStops.value(identifier))
        stop->store(true);
}

void TGIServiceConnection::handle(const QCborMap &message)
{
    const qint64 identifier = message.value(IdentifierKey).toInteger(-1);
    TGIServiceOperations::Request request;
    request.operation = message.value(OperationKey).toString();
    request.arguments = message.value(ArgumentsKey).toArray();
    if (request.operation == StopCommitHistoryOperation) {
        stopCommitHistory(request.arguments.at(0).toString());
        m_outbox->post({{IdentifierKey, identifier}, {ReplyKey, QCborArray{}}});
        return;
    }
    request.stop = std::make_shared<std::atomic_bool>(false);
    if (request.operation == TGIServiceOperations::CommitHistory) {
        request.streamIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // Registered before the job is queued, so a stop also reaches a history that is still
        // waiting its turn.
        std::lock_guard lock(m_streamsMutex);
        m_streamStops.insert(request.streamIdentifier, request.stop);
    }
    // The destructor joins the worker before the outbox goes, so every job may post.
    TGIServiceOutbox *outbox = m_outbox;
    request.sendEvent = [outbox, identifier](QLatin1String event, const QCborArray &arguments) {
        outbox->post({{IdentifierKey, identifier}, {EventKey, event}, {ArgumentsKey, arguments}});
    };
    request.writeEvent
        = [outbox, identifier](QLatin1String event, const std::function<void(QCborStreamWriter &)> &writeArguments) {
              outbox->postFrame(TSCLIMessageFraming::frame([&](QCborStreamWriter &writer) {
                  // The map has three pairs, so writeArguments must write exactly one CBOR value.
                  writer.startMap(3);
                  writer.append(IdentifierKey);
                  writer.append(identifier);
                  writer.append(EventKey);
                  writer.append(event);
                  writer.append(ArgumentsKey);
                  writeArguments(writer);
                  writer.endMap();
              }));
          };
    m_worker->enqueue([this, outbox, reader = m_reader, request = std::move(request), identifier] {
        QString error;
        const std::optional<QCborArray> reply = TGIServiceOperations::perform(*reader, request, &error);
        // Only commit histories have an identifier. The lock ends with this block, before the
        // reply is posted.
        if (!request.streamIdentifier.isEmpty()) {
            std::lock_guard lock(m_streamsMutex);
            m_streamStops.remove(request.streamIdentifier);
        }
        if (reply)
            outbox->post({{IdentifierKey, identifier}, {ReplyKey, *reply}});
        else
            outbox->post({{IdentifierKey, identifier}, {ErrorKey, error}});
    });
}
