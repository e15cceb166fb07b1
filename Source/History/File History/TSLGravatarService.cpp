#include "TSLGravatarService.h"

#include "TSCryptoHashStringAdditions.h"
#include "TSLPreferences.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

TSLGravatarService &TSLGravatarService::shared()
{
    static auto *service = new TSLGravatarService;
    return *service;
}

TSLGravatarService::TSLGravatarService(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
}

QUrl TSLGravatarService::requestURLForEmail(const QString &email) const
{
    const QString digest = md5CryptoHash(email.trimmed().toLower()).stringRepresentation();
    return QUrl(QStringLiteral("%1?d=404").arg(m_baseURL.toString() + digest));
}

QImage TSLGravatarService::gravatarImageForEmail(const QString &email, const Completion &completion)
{
    if (m_nonGravatarEmails.contains(email)) {
        if (completion)
            completion(QImage());
        return {};
    }
    const QImage *cached = email.isEmpty() ? nullptr : m_cache.object(email);
    if (cached || !TSLPreferences::UseGravatar().value() || email.isEmpty()) {
        if (completion)
            completion(QImage());
        return cached ? *cached : QImage();
    }
    QNetworkReply *reply = m_network->get(QNetworkRequest(requestURLForEmail(email)));
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, email, completion] { requestFinished(reply, email, completion); });
    return {};
}

void TSLGravatarService::requestFinished(QNetworkReply *reply, const QString &email, const Completion &completion)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QImage image;
    bool knownWithout = false;
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        image.loadFromData(reply->readAll());
        knownWithout = image.isNull();
    } else if (status == 404) {
        knownWithout = true;
    }
    if (!image.isNull())
        m_cache.insert(email, new QImage(image));
    else if (knownWithout)
        m_nonGravatarEmails.insert(email);
    if (completion)
        completion(image);
}
