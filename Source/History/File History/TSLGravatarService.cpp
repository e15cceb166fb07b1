/*
 * Turns an e-mail address into a picture and paints it, or the person's initials, into a label.
 * showAvatarInLabel asks gravatarImageForEmail, which answers from the cache or starts a request;
 * requestFinished later files the result in m_cache or m_nonGravatarEmails and calls the
 * completion. Both stores are keyed by the address as passed in, while only the digest is
 * normalized, so two spellings of one address are looked up separately.
 */
#include "TSLGravatarService.h"

#include "TSCryptoHashStringAdditions.h"
#include "TSLPreferences.h"
#include "TSLUserImage.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

TSLGravatarService &TSLGravatarService::shared()
{
    static auto *service = new TSLGravatarService;
    return *service;
}

TSLGravatarService::TSLGravatarService(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

void TSLGravatarService::showAvatarInLabel(QLabel &label, const QSize &size, const QString &name, const QString &email,
                                           const std::function<bool()> &stillShowing)
{
    const QString initials = TSLUserImage::initialsForAuthor(name, email);
    QImage cached;
    if (!email.isEmpty()) {
        const QPointer<QLabel> shownIn(&label);
        // A completion run inside this call gets a null image and is ignored, so the picture set
        // below stands. A later one first tests that the label still exists, before stillShowing
        // is asked.
        cached = gravatarImageForEmail(email, [shownIn, size, initials, stillShowing](const QImage &image) {
            if (shownIn && !image.isNull() && stillShowing())
                shownIn->setPixmap(QPixmap::fromImage(TSLUserImage::userImageWithSize(size, image, initials)));
        });
    }
    label.setPixmap(QPixmap::fromImage(TSLUserImage::userImageWithSize(size, cached, initials)));
}

QUrl TSLGravatarService::baseURL()
{
    return QUrl(TSLPreferences::TSAvatarBaseURL().value().trimmed());
}

QUrl TSLGravatarService::requestURLForEmail(const QString &email) const
{
    const QString digest = md5CryptoHash(email.trimmed().toLower()).stringRepresentation();
    // The d=404 parameter makes the service answer 404 instead of sending a default picture;
    // requestFinished depends on that to remember the address.
    return QUrl(QStringLiteral("%1?d=404").arg(baseURL().toString() + digest));
}

QImage TSLGravatarService::gravatarImageForEmail(const QString &email, const Completion &completion)
{
    if (m_nonGravatarEmails.contains(email)) {
        if (completion)
            completion(QImage());
        return {};
    }
    const QImage *cached = email.isEmpty() ? nullptr : m_cache.object(email);
    if (cached || !TSLPreferences::UseGravatar().value() || email.isEmpty() || !baseURL().isValid()
        || baseURL().isEmpty()) {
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
    // Without an HTTP answer the attribute is empty and the status becomes 0, so neither branch
    // below marks the address.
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
