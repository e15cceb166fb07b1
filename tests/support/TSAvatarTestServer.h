#pragma once

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A loopback HTTP server that answers each path from a table (404 for
// anything else) and records the paths asked, one request per connection: avatars for
// tests, which never ask the real avatar service.
class AvatarTestServer : public QObject
{
public:
    AvatarTestServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl baseURL() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/avatar/").arg(m_server.serverPort())); }
    quint16 port() const { return m_server.serverPort(); }
    void close() { m_server.close(); }

    struct Answer
    {
        int status;
        QByteArray body;
    };
    QHash<QString, Answer> answers;
    QStringList requests;

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray head = socket->readAll();
        const QList<QByteArray> requestLine = head.left(head.indexOf('\r')).split(' ');
        const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
        requests.append(path);
        const Answer found = answers.value(path, {404, QByteArray("no such avatar")});
        QByteArray response = "HTTP/1.1 " + QByteArray::number(found.status) + " Status\r\nContent-Length: "
            + QByteArray::number(found.body.size()) + "\r\nConnection: close\r\n\r\n" + found.body;
        socket->write(response);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};

inline QByteArray pngAvatar()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QString avatarPath(const QString &normalisedEmail)
{
    return QStringLiteral("/avatar/")
        + QString::fromLatin1(QCryptographicHash::hash(normalisedEmail.toUtf8(), QCryptographicHash::Md5).toHex())
        + QStringLiteral("?d=404");
}
