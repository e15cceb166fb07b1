#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

// The browser extension's native side: a page's text, sent by our
// extension after a click on its toolbar button, goes to the application's
// compareText service, labelled after the page's address and added to the
// front document. Only our own extension may call (the browser names the
// caller in the host's arguments); every message is checked for its type
// and fields before anything is sent. Any thread.
class SafariExtensionHandler
{
public:
    // The extension's identity in Firefox and in Chromium.
    static inline const QString FirefoxExtensionID = QStringLiteral("tessellarium@app.tessellarium");
    static inline const QString ChromiumExtensionOrigin
        = QStringLiteral("chrome-extension://pdhpjmggjddiamfhgcmoeldcngljecfc/");
    // The one message the extension sends: the page's answer to "diff-page".
    static inline const QString PageTextMessageType = QStringLiteral("page-text");
    static inline const QString TypeKey = QStringLiteral("type");
    static inline const QString TextKey = QStringLiteral("text");
    static inline const QString URLKey = QStringLiteral("url");

    using Sender
        = std::function<bool(const QString &service, const QList<QVariantMap> &items, const QVariantMap &source)>;

    explicit SafariExtensionHandler(Sender sender)
        : m_sender(std::move(sender))
    {
    }

    // Whether the browser started the host for our extension: Firefox passes
    // the manifest's path and the extension's id, Chromium the caller's origin.
    static bool isKnownCaller(const QStringList &arguments);

    // The label of a page's text: the host, or the whole address when it has
    // none, then the last one or two parts of the path.
    static QString documentLabel(const QUrl &pageURL);

    // Handles one message's JSON; the reply to send back ("ok", and "error"
    // with the reason when nothing was sent).
    QJsonObject handleMessage(const QByteArray &payload);

    static QJsonObject errorReply(const QString &reason);

private:
    Sender m_sender;
};
