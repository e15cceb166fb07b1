#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The newsletter service that the tour's last page signs up to: the base
// address of its host, its API key and the list to join. They are build
// settings (TS_NEWSLETTER_ADDRESS, TS_NEWSLETTER_API_KEY,
// TS_NEWSLETTER_LIST_ID), empty by default: without all three the page
// offers no sign-up. The key is never logged. Plain values, reentrant.
struct TSLNewsletterService
{
    QUrl address;
    QString apiKey;
    QString listIdentifier;

    // The build's settings, or the ones put in place (tests).
    static TSLNewsletterService configured();
    static void setConfigured(std::optional<TSLNewsletterService> service);

    // Only over HTTPS (plain HTTP is let through to this machine's own
    // loopback address alone), and only with a key and a list.
    bool isAvailable() const;
    // The address with "/subscribe" appended to its path.
    QUrl subscribeURL() const;

    // The form, in order: api_key, list, country, gdpr, hp, boolean as
    // ordinary query values, then the address encoded once (see below).
    static QByteArray formBody(const QString &apiKey, const QString &listIdentifier, const QString &countryCode,
                               const QString &emailAddress);
    // Percent-encoded as a query value with "+" encoded too (%2B), so the
    // service cannot read it as a space.
    static QByteArray encodedEmailAddress(const QString &emailAddress);
    // The service's two answers that mean the address is on the list.
    static bool isSuccessfulAnswer(const QByteArray &body);
};
