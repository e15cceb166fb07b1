/*
 * Command-line front of ShareRequestBuilder: gathers the arguments into a single ShareInputItem
 * and sends it through TSLComparisonServiceCall::perform. All arguments are checked before the
 * builder runs, so a bad one ends the program with status 1 and no request sent. The attachments
 * carry functions that the builder calls later, on other threads, so these capture their data by
 * value. The sender counts the requests, because the builder also returns true when nothing could
 * be loaded. A share ends with status 0 only if at least one request was sent and all were taken.
 */
#include "ShareRequestBuilder.h"
#include "TSLComparisonServiceCall.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>
#include <syslog.h>

namespace {

// One clear line on standard error, and the exit status of a request not taken.
int refuse(const QString &reason)
{
    std::fprintf(stderr, "TSShareExtension: %s\n", qPrintable(reason));
    return 1;
}

// Why a file given to share cannot be, empty when it can: a pipe or device
// would keep the share waiting, and the application would refuse it anyway.
QString unusableFileReason(const QString &path, bool folderAllowed)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("No such file: %1").arg(path);
    // Comes before the test for regular files so that a folder gets its own message; where folders
    // are allowed, that test lets them through.
    if (info.isDir() && !folderAllowed)
        return QStringLiteral("A folder was given where a picture is needed: %1").arg(path);
    if (!info.isFile() && !info.isDir())
        return QStringLiteral("Not a regular file (a pipe, socket or device is never read): %1").arg(path);
    if (!info.isReadable())
        return QStringLiteral("Cannot read %1").arg(path);
    return QString();
}

QVariant loadSharedPicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A PNG travels as its bytes; other formats as the file, which the application reads.
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    // peek does not move the read position, so readAll still returns the whole file, signature
    // included.
    if (file.peek(8) == pngSignature)
        return file.readAll();
    // The path is made absolute because the application need not have this program's working
    // directory: "a.png" given in /tmp becomes /tmp/a.png.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

// The page script's results saved by the browser extension, or any JSON
// object with the page's "text" (and its "url").
QVariantMap loadPageResults(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Broken JSON, or JSON that is not an object, gives an empty map here; main then reports the
    // missing "text".
    return QJsonDocument::fromJson(file.readAll()).object().toVariantMap();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TSShareExtension"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Hands what is shared to Tessellarium: files and folders to compare, "
                       "pictures, a text (with a link), or a web page's text."));
    parser.addHelpOption();
    const QCommandLineOption textOption(
        QStringLiteral("text"), QStringLiteral("A text to compare (- reads standard input)."), QStringLiteral("TEXT"));
    const QCommandLineOption linkOption(QStringLiteral("link"),
                                        QStringLiteral("A link: with a text it follows the text, "
                                                       "alone it is compared as text."),
                                        QStringLiteral("URL"));
    const QCommandLineOption imageOption(QStringLiteral("image"), QStringLiteral("A picture to compare."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption pageOption(
        QStringLiteral("web-page"),
        QStringLiteral("A web page's text: a JSON file with the page's \"text\" and \"url\"."), QStringLiteral("FILE"));
    parser.addOptions({textOption, linkOption, imageOption, pageOption});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Files or folders to compare."),
                                 QStringLiteral("[FILE...]"));
    // Ends the program itself for --help and for options it does not know, so the code below sees
    // only arguments that parsed.
    parser.process(application);

    using Kind = ShareAttachment::Kind;
    ShareInputItem item;
    if (parser.isSet(textOption)) {
        item.text = parser.value(textOption);
        if (item.text == QLatin1String("-")) {
            QTextStream input(stdin);
            item.text = input.readAll();
        }
        // Reached only when --text was given: an empty value or empty standard input is an error,
        // while leaving the option out is not.
        if (item.text.isEmpty())
            return refuse(QStringLiteral("The text to compare is empty."));
    }
    for (const QString &path : parser.positionalArguments()) {
        if (const QString reason = unusableFileReason(path, true); !reason.isEmpty())
            return refuse(reason);
        const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        item.attachments.append({Kind::FileURL, [url] { return QVariant(url); }});
    }
    for (const QString &path : parser.values(imageOption)) {
        if (const QString reason = unusableFileReason(path, false); !reason.isEmpty())
            return refuse(reason);
        // The file is read only when the builder loads it, so the time for reading counts against
        // the builder's deadline.
        item.attachments.append({Kind::Image, [path] { return loadSharedPicture(path); }});
    }
    for (const QString &link : parser.values(linkOption)) {
        const QUrl url(link, QUrl::StrictMode);
        // The scheme is tested as well because "example.com" alone is a valid relative URL, with
        // the name as its path.
        if (!url.isValid() || url.scheme().isEmpty())
            return refuse(QStringLiteral("Not a link: %1").arg(link));
        item.attachments.append({Kind::URL, [url] { return QVariant(url); }});
    }
    if (parser.isSet(pageOption)) {
        // As a browser shares a page: the script's results, the page as PDF and its address.
        const QString path = parser.value(pageOption);
        if (const QString reason = unusableFileReason(path, false); !reason.isEmpty())
            return refuse(reason);
        // Read now rather than in the load, so that a file without a text is refused with a clear
        // message before anything is sent.
        const QVariantMap results = loadPageResults(path);
        if (results.value(ShareRequestBuilder::PageTextKey).typeId() != QMetaType::QString)
            return refuse(QStringLiteral("The page file holds no \"text\": %1").arg(path));
        item.attachments.append(
            {Kind::PropertyList, [results] {
                 return QVariant(QVariantMap{{ShareRequestBuilder::PreprocessingResultsKey, results}});
             }});
        // Has no load: the builder recognises a web page by exactly one property list, one PDF and
        // one link, and only counts the PDF.
        item.attachments.append({Kind::PDF, {}});
        const QUrl address(results.value(QStringLiteral("url")).toString());
        // Added even when the file has no "url", since the builder counts the link but does not
        // load it for a web page.
        item.attachments.append({Kind::URL, [address] { return QVariant(address); }});
    }
    if (item.text.isEmpty() && item.attachments.isEmpty())
        return refuse(
            QStringLiteral("Nothing to share: give files, --text, --link, --image or --web-page (see --help)."));

    openlog("TSShareExtension", LOG_PID, LOG_USER);
    // The builder calls the sender on the thread that runs processAndSend, here the main thread,
    // so a plain counter captured by reference is enough.
    qsizetype sent = 0;
    ShareRequestBuilder builder(
        [&sent](const QString &service, const QList<QVariantMap> &items, const QVariantMap &source) {
            // Counts requests tried, not requests taken; a refused one reaches the exit status
            // through the return value.
            ++sent;
            QString error;
            const bool handled = TSLComparisonServiceCall::perform(service, items, source, &error);
            // refuse serves only to print here, its status is ignored. An empty error means that
            // the service itself answered false.
            if (!handled)
                refuse(QStringLiteral("%1 failed: %2")
                           .arg(service, error.isEmpty() ? QStringLiteral("Tessellarium did not take it.") : error));
            return handled;
        });
    // The line goes in as an argument, not as the format, so a percent sign in it is logged as it
    // stands.
    builder.log = [](const QString &line) { syslog(LOG_INFO, "%s", qPrintable(line)); };
    // No message is needed here: the sender has already printed one for each request that was not
    // taken.
    if (!builder.processAndSend({item}))
        return 1;
    // A picture or page that could not be loaded in time leaves nothing to send.
    return sent > 0 ? 0 : refuse(QStringLiteral("Nothing could be loaded to share."));
}
