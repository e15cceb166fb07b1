#pragma once

#include "PasteboardItem.h"
#include "TSLIntegrationSourceInfo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

// The one place where what the user hands the helper (a drop, the
// clipboard, a list of files) becomes a request to the application's
// comparison services. Every request carries the record of the source
// "Lantern". A drop may make up to three requests, files, then texts, then
// images; the clipboard makes one, to the first service that fits. The
// shared instance lives as long as the process; main thread.
class DropHandler
{
public:
    static inline const QString CompareURLsService = QStringLiteral("compareURLs");
    static inline const QString CompareTextService = QStringLiteral("compareText");
    static inline const QString CompareImagesService = QStringLiteral("compareImages");
    static inline const QString CompareCommitService = QStringLiteral("compareCommit");

    // A request as the services take it: the items, each a map from MIME
    // type to value (a URI list and plain text as strings, a PNG as bytes),
    // and the source record's map.
    struct ServiceRequest
    {
        QString service;
        QList<QVariantMap> items;
        QVariantMap source;
    };
    // Whether the application took the request; when not, why.
    using Reply = std::function<void(bool handled, const QString &failure)>;
    // Sends a request and calls the reply once, with the service's answer
    // (false with the reason when the call failed or timed out).
    using Sender = std::function<void(const ServiceRequest &request, Reply reply)>;
    using Release = std::function<void()>;

    static DropHandler &shared();

    // The types the helper accepts, in order of preference.
    static const QStringList &readableTypes();

    void setSender(Sender sender, Release release = {});

    // Classifies the drop's items, collects them and sends them. True when a
    // request went out; the completion gets the last request's answer
    // (false when none was made).
    bool performDragOperation(const QList<PasteboardItem> &items, Reply completion = {});
    // Sends the files as one compareURLs request.
    bool sendURLs(const QList<QUrl> &urls, Reply completion = {});
    // A copy of the clipboard's items goes to a new comparison, or to the
    // front document; nothing is sent when nothing fits (the completion
    // then gets false and the reason).
    void sendPasteboard(const QList<PasteboardItem> &items, bool toFrontDocument, Reply completion = {});
    // The clipboard's string goes to the application as a commit.
    void sendPasteboardForChangeset(const QList<PasteboardItem> &items, Reply completion = {});
    // At quit: no request is made any more, and what requests left behind
    // (the image files) is removed.
    void releasePasteboards();

    // Whether one of the items holds one of the readable types.
    static bool canReadItemWithReadableTypes(const QList<PasteboardItem> &items);
    // The first string of the items, if one holds text.
    static std::optional<QString> firstString(const QList<PasteboardItem> &items);
    // 1 to 40 hexadecimal digits and nothing else: a full or abbreviated commit hash.
    static bool isPotentialCommitHash(const QString &string);

private:
    bool sendCollectedItems(Reply completion);
    void send(const QString &service, const QList<QVariantMap> &items, const TSLIntegrationSourceInfo &record,
              Reply reply);

    Sender m_sender;
    Release m_release;
    bool m_released = false;
    QList<QUrl> m_filePasteboardItems;
    QStringList m_stringPasteboardItems;
    QList<QByteArray> m_imagePasteboardItems;
};
