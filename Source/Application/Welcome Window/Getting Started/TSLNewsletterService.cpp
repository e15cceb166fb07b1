/*
 * Holds what a newsletter sign-up needs: the settings, the check that they may be used, the target
 * URL, the form body and the reading of the reply. The pieces fit together in that order:
 * configured(), isAvailable(), subscribeURL() with formBody(), then isSuccessfulAnswer(); nothing
 * here sends the request itself. The one piece of shared state is the override, which configured()
 * prefers to the build settings.
 */
#include "TSLNewsletterService.h"

#include "TSLNewsletterServiceSettings.h"

#include <QHostAddress>

#include <utility>

namespace {

std::optional<TSLNewsletterService> &newsletterServiceOverride()
{
    static std::optional<TSLNewsletterService> service;
    return service;
}

} // namespace

TSLNewsletterService TSLNewsletterService::configured()
{
    if (const std::optional<TSLNewsletterService> &service = newsletterServiceOverride())
        return *service;
    return {QUrl(QStringLiteral(TS_NEWSLETTER_ADDRESS)), QStringLiteral(TS_NEWSLETTER_API_KEY),
            QStringLiteral(TS_NEWSLETTER_LIST_ID)};
}

void TSLNewsletterService::setConfigured(std::optional<TSLNewsletterService> service)
{
    newsletterServiceOverride() = std::move(service);
}

bool TSLNewsletterService::isAvailable() const
{
    if (!address.isValid() || address.host().isEmpty() || apiKey.isEmpty() || listIdentifier.isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return true;
    // QHostAddress parses numeric addresses and looks up no names, so plain HTTP to a numeric
    // loopback host passes, but the name localhost does not.
    return scheme == QStringLiteral("http") && QHostAddress(address.host()).isLoopback();
}

QUrl TSLNewsletterService::subscribeURL() const
{
    // One trailing slash is dropped first, so the paths "/api" and "/api/" both become
    // "/api/subscribe".
    QUrl url = address;
    QString path = url.path();
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/subscribe"));
    return url;
}

QByteArray TSLNewsletterService::formBody(const QString &apiKey, const QString &listIdentifier,
                                          const QString &countryCode, const QString &emailAddress)
{
    const std::pair<const char *, QString> items[] = {{"api_key", apiKey},      {"list", listIdentifier},
                                                      {"country", countryCode}, {"gdpr", QStringLiteral("true")},
                                                      {"hp", QString()},        {"boolean", QStringLiteral("true")}};
    // Each pair ends in "&", so the email field can follow directly. The value "a+b&c" goes in as
    // "a%2Bb%26c".
    QByteArray body;
    for (const auto &[name, value] : items)
        // A query value keeps what a query may hold, but for the separators and "+".
        body += name + QByteArray("=") + value.toUtf8().toPercentEncoding("!$'()*,/:;?@") + '&';
    return body + "email=" + encodedEmailAddress(emailAddress);
}

QByteArray TSLNewsletterService::encodedEmailAddress(const QString &emailAddress)
{
    // The characters a query may hold as they are, but for "+".
    return emailAddress.toUtf8().toPercentEncoding("!$&'()*,/:;=?@");
}

bool TSLNewsletterService::isSuccessfulAnswer(const QByteArray &body)
{
    // The whole text must match exactly; even a trailing newline makes the answer count as a
    // failure.
    const QString text = QString::fromUtf8(body);
    return text == QStringLiteral("1") || text == QStringLiteral("Already subscribed.");
}
