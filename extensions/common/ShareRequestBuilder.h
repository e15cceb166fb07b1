#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <map>

// One thing shared with its kind; loading it gives its object: a QUrl for a
// file or a link, a QVariantMap for a web page's property list (the page
// script's results under PreprocessingResultsKey), the bytes of a PNG or
// the QUrl of a picture file for an image. An invalid QVariant when it
// cannot be loaded. A load may block; it runs on a thread of its own.
struct ShareAttachment
{
    enum class Kind { FileURL, Image, PropertyList, PDF, URL };
    Kind kind;
    std::function<QVariant()> load;
};

// What one program shares at once: an optional text and its attachments.
struct ShareInputItem
{
    QString text;
    QList<ShareAttachment> attachments;
};

// Turns what is shared into requests to the application's comparison
// services: files to compareURLs, pictures to compareImages, texts, links
// (as text) and a web page's text to compareText, each request with the
// record of the source "ShareExtension" that adds to the front document.
// Each load waits at most until its input item's deadline. Any thread.
class ShareRequestBuilder
{
public:
    static inline const QString PreprocessingResultsKey
        = QStringLiteral("NSExtensionJavaScriptPreprocessingResultsKey");
    static inline const QString PageTextKey = QStringLiteral("text");
    static constexpr std::chrono::milliseconds DefaultLoadTimeout{7000};

    // Performs one service request; its answer.
    using Sender
        = std::function<bool(const QString &service, const QList<QVariantMap> &items, const QVariantMap &source)>;

    explicit ShareRequestBuilder(Sender sender, std::chrono::milliseconds loadTimeout = DefaultLoadTimeout);

    // Whether a progress indicator spins: several files or pictures to load.
    std::function<void(bool)> progressStateChanged;
    // The log line of each request.
    std::function<void(const QString &)> log;

    // Sends the items' objects, one request per service per input item;
    // false when a request failed. Nothing shared: no request, and true.
    bool processAndSend(const QList<ShareInputItem> &inputItems);

private:
    void processInputItem(const ShareInputItem &item);
    void addObject(const QVariantMap &object, const QString &service);
    bool sendObjects();
    QVariant loadBefore(const ShareAttachment &attachment, std::chrono::steady_clock::time_point deadline) const;

    Sender m_sender;
    std::chrono::milliseconds m_loadTimeout;
    // Service name to its collected objects; emptied by every send.
    std::map<QString, QList<QVariantMap>> m_serviceItems;
};
