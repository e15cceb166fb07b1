#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;

// People's pictures for commit lists and details, fetched by the MD5 digest
// of their trimmed, lower-cased e-mail address and kept in a cache of 20,
// keyed by the address as the caller gave it. Only an answer that there is
// no picture (404, or a 200 that is not an image) is remembered for the
// run; a network error or another status is asked again next time. Nothing
// is asked while "UseGravatar" is off or no service address is configured
// ("TSAvatarBaseURL", none by default). Main thread.
class TSLGravatarService : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const QImage &image)>;

    static TSLGravatarService &shared();
    explicit TSLGravatarService(QObject *parent = nullptr);

    static constexpr int CacheLimit = 20;
    // The configured address, read at every request; the digest and
    // "?d=404" follow it. Empty when none is configured.
    static QUrl baseURL();

    // The cached picture, else a null image. The completion is called at
    // once with a null image when nothing will be asked (no e-mail or
    // service address, known without a picture, already cached, "UseGravatar"
    // off); otherwise, on
    // the main thread, once the answer came.
    QImage gravatarImageForEmail(const QString &email, const Completion &completion = {});

    // Shows the person's avatar in the label at the size: the cached
    // picture at once, else the initials of the name or address; a picture
    // that comes later replaces them while the label still shows that
    // person, as stillShowing answers.
    void showAvatarInLabel(QLabel &label, const QSize &size, const QString &name, const QString &email,
                           const std::function<bool()> &stillShowing);

    // The address of the request for an e-mail address.
    QUrl requestURLForEmail(const QString &email) const;
    bool isKnownWithoutAvatar(const QString &email) const { return m_nonGravatarEmails.contains(email); }

private:
    void requestFinished(QNetworkReply *reply, const QString &email, const Completion &completion);

    QNetworkAccessManager *m_network;
    QCache<QString, QImage> m_cache{CacheLimit};
    QSet<QString> m_nonGravatarEmails;
};
