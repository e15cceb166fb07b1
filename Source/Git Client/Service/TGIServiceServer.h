#pragma once

#include <QLocalServer>
#include <QString>

// The service's listening socket in the user's private runtime folder,
// readable and writable by the owner only. A client that does not run as
// this user is dropped before anything is read from it. Main thread.
class TGIServiceServer : public QObject
{
    Q_OBJECT

public:
    explicit TGIServiceServer(QObject *parent = nullptr);

    // Listens at the path; false (with the reason) when another service
    // already answers there or the socket cannot be made.
    bool listen(const QString &socketPath, QString *error);

private:
    void acceptConnections();

    QLocalServer m_server;
};
