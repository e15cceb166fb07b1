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

QVariant loadSharedPicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A PNG travels as its bytes; other formats as the file, which the application reads.
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (file.peek(8) == pngSignature)
        return file.readAll();
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

// The page script's results saved by the browser extension, or any JSON
// object with the page's "text" (and its "url").
QVariantMap loadPageResults(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().toVariantMap();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TSShareExtension"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Hands what is shared to Tessellarium: files and folders to compare, "
                                                    "pictures, a text (with a link), or a web page's text."));
    parser.addHelpOption();
    const QCommandLineOption textOption(QStringLiteral("text"), QStringLiteral("A text to compare (- reads standard input)."),
                                        QStringLiteral("TEXT"));
    const QCommandLineOption linkOption(QStringLiteral("link"), QStringLiteral("A link: with a text it follows the text, "
                                                                               "alone it is compared as text."),
                                        QStringLiteral("URL"));
    const QCommandLineOption imageOption(QStringLiteral("image"), QStringLiteral("A picture to compare."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption pageOption(QStringLiteral("web-page"),
                                        QStringLiteral("A web page's text: a JSON file with the page's \"text\" and \"url\"."),
                                        QStringLiteral("FILE"));
    parser.addOptions({textOption, linkOption, imageOption, pageOption});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Files or folders to compare."), QStringLiteral("[FILE...]"));
    parser.process(application);

    using Kind = ShareAttachment::Kind;
    ShareInputItem item;
    if (parser.isSet(textOption)) {
        item.text = parser.value(textOption);
        if (item.text == QLatin1String("-")) {
            QTextStream input(stdin);
            item.text = input.readAll();
        }
    }
    for (const QString &path : parser.positionalArguments()) {
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "TSShareExtension: No such file: %s\n", qPrintable(path));
            return 1;
        }
        const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        item.attachments.append({Kind::FileURL, [url] { return QVariant(url); }});
    }
    for (const QString &path : parser.values(imageOption))
        item.attachments.append({Kind::Image, [path] { return loadSharedPicture(path); }});
    for (const QString &link : parser.values(linkOption)) {
        const QUrl url(link, QUrl::StrictMode);
        item.attachments.append({Kind::URL, [url] { return QVariant(url); }});
    }
    if (parser.isSet(pageOption)) {
        // As a browser shares a page: the script's results, the page as PDF and its address.
        const QString path = parser.value(pageOption);
        item.attachments.append({Kind::PropertyList, [path] {
                                     return QVariant(QVariantMap {
                                         {ShareRequestBuilder::PreprocessingResultsKey, loadPageResults(path)}});
                                 }});
        item.attachments.append({Kind::PDF, {}});
        item.attachments.append({Kind::URL, [path] { return QVariant(QUrl(loadPageResults(path).value("url").toString())); }});
    }

    openlog("TSShareExtension", LOG_PID, LOG_USER);
    ShareRequestBuilder builder([](const QString &service, const QList<QVariantMap> &items, const QVariantMap &source) {
        QString error;
        const bool handled = TSLComparisonServiceCall::perform(service, items, source, &error);
        if (!error.isEmpty())
            std::fprintf(stderr, "TSShareExtension: %s failed: %s\n", qPrintable(service), qPrintable(error));
        return handled;
    });
    builder.log = [](const QString &line) { syslog(LOG_INFO, "%s", qPrintable(line)); };
    return builder.processAndSend({item}) ? 0 : 1;
}
