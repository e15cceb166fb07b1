/*
 * Serves canned answers to HTTP clients in a test. The constructor picks a plain or TLS server,
 * starts listening and connects each accepted socket to answer(), which records the path, looks it
 * up and closes the connection. Tests fill the public table and read back the recorded requests.
 * Everything runs on the thread's event loop, so the server replies only while that loop runs.
 */
#pragma once

#include <QFile>
#include <QHash>
#include <QObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A loopback web server that answers each path (its query left out) from a
// table, 404 for anything else, and records the paths asked with their
// queries, one request per connection. Over https it shows a certificate of
// its own for 127.0.0.1 and localhost, made with openssl when the server
// starts, which its clients must be told to accept.
class LoopbackWebServer : public QObject
{
public:
    enum Scheme { Http, Https };

    explicit LoopbackWebServer(Scheme scheme = Http)
        : m_scheme(scheme)
    {
        if (scheme == Https) {
            auto *server = new QSslServer;
            server->setSslConfiguration(selfSignedConfiguration());
            m_server.reset(server);
        } else {
            m_server.reset(new QTcpServer);
        }
        // This signal rather than newConnection, because a TLS socket joins the queue only once
        // its handshake is done. The loop empties the queue, since several connections may be
        // waiting.
        connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // No port is given, so the system picks a free one; port() and urlForPath() give it only
        // while the server listens.
        m_server->listen(QHostAddress::LocalHost);
    }

    bool isListening() const { return m_server->isListening(); }
    quint16 port() const { return m_server->serverPort(); }
    void close() { m_server->close(); }
    // The address of a path on the server, by the host's name given.
    QUrl urlForPath(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const
    {
        return QUrl(QStringLiteral("%1://%2:%3%4")
                        .arg(m_scheme == Https ? QStringLiteral("https") : QStringLiteral("http"), host)
                        .arg(port())
                        .arg(path));
    }

    struct Answer
    {
        int status;
        QByteArray body;
        QByteArray contentType = {};
    };
    QHash<QString, Answer> answers;
    QStringList requests;
    // Read at each request, so a subclass may still set it after this constructor has begun to
    // listen.
    QByteArray notFoundBody = "no such page";

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray head = socket->readAll();
        const QList<QByteArray> requestLine = head.left(head.indexOf('\r')).split(' ');
        const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
        requests.append(path);
        // With no question mark indexOf gives -1, and left(-1) keeps the whole path.
        const QString pathAlone = path.left(path.indexOf(u'?'));
        // A key that includes the query wins over the bare path: for /a?x=1 the table is tried
        // with /a?x=1, then with /a.
        const Answer found = answers.value(answers.contains(path) ? path : pathAlone, {404, notFoundBody});
        QByteArray response = "HTTP/1.1 " + QByteArray::number(found.status)
            + " Status\r\nContent-Length: " + QByteArray::number(found.body.size()) + "\r\n";
        if (!found.contentType.isEmpty())
            response += "Content-Type: " + found.contentType + "\r\n";
        response += "Connection: close\r\n\r\n" + found.body;
        socket->write(response);
        // Closing waits until the bytes just written have been sent.
        socket->disconnectFromHost();
    }

    static QSslConfiguration selfSignedConfiguration()
    {
        // The folder goes when this returns, so the key and certificate are read into the
        // configuration before then. If openssl cannot run, neither file opens and the
        // configuration gets no key or certificate from here.
        QTemporaryDir folder;
        const QString key = folder.filePath(QStringLiteral("key.pem"));
        const QString certificate = folder.filePath(QStringLiteral("certificate.pem"));
        QProcess::execute(QStringLiteral("openssl"),
                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                           QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                           QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                           QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                           QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        QFile keyFile(key), certificateFile(certificate);
        if (keyFile.open(QIODevice::ReadOnly))
            configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        if (certificateFile.open(QIODevice::ReadOnly))
            configuration.setLocalCertificate(QSslCertificate(certificateFile.readAll()));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        return configuration;
    }

    Scheme m_scheme;
    std::unique_ptr<QTcpServer> m_server;
};
