/*
 * Gives avatar tests a loopback server, a small PNG to serve and the path, query included, under
 * which an email's avatar is asked for.
 */
#pragma once

#include "TSLoopbackWebServer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QUrl>

// A loopback HTTP server for avatars: tests never ask the real avatar service.
class AvatarTestServer : public LoopbackWebServer
{
public:
    AvatarTestServer() { notFoundBody = "no such avatar"; }

    QUrl baseURL() const { return urlForPath(QStringLiteral("/avatar/")); }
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

// The address is hashed as it comes, with no trimming or case folding, so callers must normalise
// it first.
inline QString avatarPath(const QString &normalisedEmail)
{
    return QStringLiteral("/avatar/")
        + QString::fromLatin1(QCryptographicHash::hash(normalisedEmail.toUtf8(), QCryptographicHash::Md5).toHex())
        + QStringLiteral("?d=404");
}
