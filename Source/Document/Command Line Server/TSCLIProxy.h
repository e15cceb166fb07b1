#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;
class TSCLIProxyConnection;
class TSCLIProxyDelegate;

// The application's server for the command-line tool: listens on the
// connection's socket in the user's private folder (owner-only access),
// serves only peers of the same user, and answers each tool's calls through
// the delegate. The application makes one when launching has finished and
// keeps it until it quits; the events that a waiting tool needs (a merge's
// outcome, then its tab's closing) are posted through it. The main thread.
class TSCLIProxy : public QObject
{
    Q_OBJECT

public:
    static inline const QString UnableToCreateServiceFormat = QStringLiteral("TSCLIProxy unable to create %1 service");

    // Listens at the socket path; when that fails, logs the line above and
    // serves nothing, and the application runs on without a server.
    TSCLIProxy(TSCLIProxyDelegate &delegate, const QString &socketPath, QObject *parent = nullptr);
    // The socket in the application's private temporary folder.
    explicit TSCLIProxy(TSCLIProxyDelegate &delegate, QObject *parent = nullptr);
    ~TSCLIProxy() override;

    bool isListening() const;
    const QString &socketPath() const { return m_socketPath; }

    // Sends the event to every connected tool, in the order of the calls,
    // with the error when one is given.
    void postNotification(const QString &name, const std::optional<QString> &object, const QString &error = {});
    // The application was told to end: every connected tool hears so, its
    // connection closes once the event is written, and no new one is taken.
    // Events posted afterwards reach nobody.
    void postApplicationWillTerminate();
    // No new tool is taken from now on; connected ones are still served.
    void stopListening();
    // Writes out what every connection still holds and closes them all.
    void closeConnections();

private:
    bool listen();
    void acceptConnections();
    void removeConnection(TSCLIProxyConnection *connection);

    TSCLIProxyDelegate &m_delegate;
    QString m_socketPath;
    QLocalServer *m_server;
    QList<TSCLIProxyConnection *> m_connections;
};
