#pragma once

#include "TSCLIMessageFraming.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class QLocalSocket;
class TGIRepositoryReader;
class TGIServiceOutbox;
class TGIServiceWorker;

// One client of the service: reads its requests on the main thread and
// hands them, in order, to its own worker thread, which owns the repository
// the client opened. A stop of a commit history is read here and sets that
// history's flag at once, never queued behind the walk it stops. Deletes
// itself when the client goes.
class TGIServiceConnection : public QObject
{
    Q_OBJECT

public:
    explicit TGIServiceConnection(QLocalSocket *socket);
    ~TGIServiceConnection() override;

private:
    void readRequests();
    void handle(const QCborMap &message);
    void stopCommitHistory(const QString &identifier);

    QLocalSocket *m_socket;
    TSCLIMessageFraming m_framing;
    TGIServiceOutbox *m_outbox;
    std::mutex m_streamsMutex;
    QHash<QString, std::shared_ptr<std::atomic_bool>> m_streamStops;
    // Touched on the worker only; shared so that queued jobs outlive nothing they use.
    std::shared_ptr<std::unique_ptr<TGIRepositoryReader>> m_reader;
    std::unique_ptr<TGIServiceWorker> m_worker;
};
