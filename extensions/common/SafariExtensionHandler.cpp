/*
 * Turns one JSON message of the browser extension into one compareText request and a JSON reply.
 * handleMessage goes through its checks in order and leaves with errorReply at the first that
 * fails, so the sender runs only when all have passed. The page's address is optional and only
 * feeds the label that documentLabel builds for the source record. Apart from the sender the
 * object keeps no state, so one message does not affect the next.
 */
#include "SafariExtensionHandler.h"

#include "TSLComparisonServiceCall.h"
#include "TSLIntegrationSourceInfo.h"

#include <QJsonDocument>
#include <QJsonParseError>

bool SafariExtensionHandler::isKnownCaller(const QStringList &arguments)
{
    // Firefox: host, manifest path, extension id. Chromium: host, origin
    // (and on some systems a window handle after it).
    if (arguments.size() >= 3 && arguments[2] == FirefoxExtensionID)
        return true;
    return arguments.size() >= 2 && arguments[1] == ChromiumExtensionOrigin;
}

QString SafariExtensionHandler::documentLabel(const QUrl &pageURL)
{
    const QString host = pageURL.host().isEmpty() ? pageURL.toString(QUrl::FullyEncoded) : pageURL.host();
    // The root counts as the first part of a path, as "/" does in a path's components.
    QStringList components;
    const QString path = pageURL.path();
    if (path.startsWith(QLatin1Char('/')))
        components.append(QStringLiteral("/"));
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        components.append(part);
    const qsizetype count = components.size();
    // The path /docs/guide/intro.html makes four components and the label "host
    // (guide/intro.html)"; /docs makes two and "host/docs"; a bare "/" leaves the host alone.
    if (count >= 3)
        return QStringLiteral("%1 (%2/%3)").arg(host, components[count - 2], components[count - 1]);
    if (count == 2)
        return QStringLiteral("%1/%2").arg(host, components[1]);
    return host;
}

QJsonObject SafariExtensionHandler::errorReply(const QString &reason)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

QJsonObject SafariExtensionHandler::handleMessage(const QByteArray &payload)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return errorReply(QStringLiteral("The message is not a JSON object."));
    const QJsonObject message = document.object();
    if (message.value(TypeKey).toString() != PageTextMessageType)
        return errorReply(QStringLiteral("Unknown message type."));
    for (auto field = message.constBegin(); field != message.constEnd(); ++field) {
        if (field.key() != TypeKey && field.key() != TextKey && field.key() != URLKey)
            return errorReply(QStringLiteral("Unknown field \"%1\".").arg(field.key()));
    }
    const QJsonValue text = message.value(TextKey);
    if (!text.isString())
        return errorReply(QStringLiteral("The page's text is missing."));
    // An absent address is undefined and passes; a JSON null is a value of its own and is refused.
    const QJsonValue address = message.value(URLKey);
    if (!address.isUndefined() && !address.isString())
        return errorReply(QStringLiteral("The page's address is not a string."));

    TSLIntegrationSourceInfo record(TSLIntegrationSourceInfo::TSLIntegrationSourceSafariExtension);
    record.setOpenInFrontmostDocument(true);
    const QUrl pageURL(address.toString(), QUrl::StrictMode);
    // An empty or invalid address costs only the label: the text is still sent.
    if (!address.toString().isEmpty() && pageURL.isValid())
        record.setDocumentLabel(documentLabel(pageURL));
    const QList<QVariantMap> items{{{QStringLiteral("text/plain;charset=utf-8"), text.toString()}}};
    // The sender answers only true or false, so the reason has to be found here to reach the
    // reply.
    if (const QString unsendable = TSLComparisonServiceCall::unsendableReason(items); !unsendable.isEmpty())
        return errorReply(unsendable);
    if (!m_sender || !m_sender(TSLComparisonServiceCall::CompareText, items, record.pasteboardPropertyList()))
        return errorReply(QStringLiteral("Tessellarium did not take the page's text."));
    return {{QStringLiteral("ok"), true}};
}
