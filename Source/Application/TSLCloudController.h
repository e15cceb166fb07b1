#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <functional>

class QNetworkReply;

// The shared-comparison route: a link with the host "cloud" and the path
// /open/<identifier> names a comparison that somebody shared through the
// maker's web service; the route fetches its files ("files": [{"filename",
// "content"}]) and opens them as a new comparison. Without a base address
// for the web service no link is taken. One shared instance; main thread
// (the HTTP replies are handled there too).
class TSLCloudController : public QObject
{
    Q_OBJECT

public:
    static inline const QString CloudHost = QStringLiteral("cloud");
    static inline const QString OpenPathPrefix = QStringLiteral("/open");
    static inline const QString ChangeletPath = QStringLiteral("/api/v0.1/changelet/");
    static inline const QString StatusErrorFormat = QStringLiteral("The web service answered with status %1.");
    using ErrorPresenter = std::function<void(const QString &message)>;

    static TSLCloudController &sharedCloudController();

    // Removes from the list the links it takes.
    void processOpenOtherURLs(QList<QUrl> &urls);
    bool processOpenOtherURL(const QUrl &url);
    // Starts fetching; false for a link of another shape or without a web service.
    bool processOpenURL(const QUrl &url);
    // The web service's address of the shared comparison, the identifier
    // encoded as one path segment; empty without a web service.
    static QUrl requestURLForIdentifier(const QString &identifier);

    // How a failure reaches the user; an application-modal alert until replaced (tests).
    void setErrorPresenter(ErrorPresenter presenter) { m_presentError = std::move(presenter); }

private:
    TSLCloudController();
    void requestFinished(QNetworkReply *reply);

    QNetworkAccessManager m_network;
    ErrorPresenter m_presentError;
};
