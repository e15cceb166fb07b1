/*
 * Checks how TSLWebLinks builds addresses from configured bases, and how TSLCloudController
 * fetches a shared comparison and opens it. The bases are global state, so they are cleared in
 * TearDown, and the cloud tests point the service base at a small HTTP server in the same process.
 * A cloud link then becomes a GET request, the canned answer comes back through the event loop,
 * and the test spins that loop until a document or an error message appears.
 */
#include "ApplicationShellTestSupport.h"

#include "TSLCloudController.h"
#include "TSLWebLinks.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// Pairs of name and base, split by semicolons. The website base ends in a slash and the blog base
// does not, which checks that both join a path with a single slash. Two profile links have no
// entry here and must come out empty.
const QString TestBases = "website=https://site.example/;blog=https://blog.example;service=http://127.0.0.1:1;"
                          "mastodon=https://social.example/@tessellarium;support-email=help@site.example";

class WebLinksTest : public testing::Test
{
protected:
    void SetUp() override { TSLWebLinks::setBaseAddresses(TestBases); }
    void TearDown() override { TSLWebLinks::setBaseAddresses(QString()); }
};

TEST_F(WebLinksTest, EveryLinkIsItsEndpointsBaseAndItsPath)
{
    using namespace TSLWebLinks;
    const struct
    {
        Link link;
        const char *url;
    } rows[]
        = {{TSLWebsiteURL, "https://site.example/"},
           {TSLSharedExportWebsiteURL, "https://site.example/?utm_source=shared-export&utm_medium=pdf"},
           {TSLReleaseNotesURL, "https://site.example/releasenotes?referrer=app"},
           {TSLHelpURL, "https://site.example/help"},
           {TSLTextEditingHelpURL, "https://site.example/help/docs/text-editing"},
           {TSLFolderCompareSettingsHelpURL, "https://site.example/help/docs/folder-compare-settings"},
           {TSLCopyFeatureBlogPostURL,
            "https://blog.example/2025/08/01/copy-exactly-what-you-need-with-tessellarium-6-2/"},
           {TSLPagesComparisonBlogPostURL, "https://blog.example/2022/11/28/compare-pages-documents-in-tessellarium/"},
           {TSLPagesComparison2025BlogPostURL,
            "https://blog.example/2025/06/02/compare-pages-documents-in-tessellarium-2025-edition/"},
           {TSLInAppReleaseNotesURL, "http://127.0.0.1:1/in-app/release-notes"},
           {TSLBlogURL, "https://blog.example/"},
           {TSLIntegrationBlogPostsURL, "https://blog.example/tag/integration"},
           {TSLMastodonProfileURL, "https://social.example/@tessellarium"},
           {TSLBlueskyProfileURL, ""},
           {TSLXProfileURL, ""}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(urlForLink(row.link).toString(), QString(row.url));
    }
    EXPECT_EQ(TSLSupportEmailAddress(), "help@site.example");
}

TEST_F(WebLinksTest, WithoutBaseAddressesEveryLinkIsEmpty)
{
    TSLWebLinks::setBaseAddresses(QString());
    // Walks the enumerators by value, so TSLWebsiteURL must stay the first and TSLXProfileURL the
    // last; a link added outside that range would go unchecked.
    for (int link = TSLWebLinks::TSLWebsiteURL; link <= TSLWebLinks::TSLXProfileURL; ++link)
        EXPECT_TRUE(TSLWebLinks::urlForLink(TSLWebLinks::Link(link)).isEmpty()) << link;
    EXPECT_TRUE(TSLCloudController::requestURLForIdentifier("abc").isEmpty());
}

TEST_F(WebLinksTest, TrackingParametersFollowTheQuery)
{
    EXPECT_EQ(TSLWebLinks::urlWithTrackingParameters(QUrl("https://site.example/help")).toString(),
              "https://site.example/help?utm_source=app&utm_medium=app");
    // This link already has a query. Its utm parameters stay and the app's follow them, so both
    // names appear twice.
    EXPECT_EQ(TSLWebLinks::urlWithTrackingParameters(TSLWebLinks::urlForLink(TSLWebLinks::TSLSharedExportWebsiteURL))
                  .toString(),
              "https://site.example/?utm_source=shared-export&utm_medium=pdf&utm_source=app&utm_medium=app");
}

TEST_F(WebLinksTest, TheReleaseNotesCarryTheBuildThenTheTracking)
{
    EXPECT_EQ(TSLWebLinks::inAppReleaseNotesURL("1234").toString(),
              "http://127.0.0.1:1/in-app/release-notes?v=1234&utm_source=app&utm_medium=app");
    // Without a build number the plain page, without tracking.
    EXPECT_EQ(TSLWebLinks::inAppReleaseNotesURL(QString()).toString(), "http://127.0.0.1:1/in-app/release-notes");
    TSLWebLinks::setBaseAddresses(QString());
    EXPECT_TRUE(TSLWebLinks::inAppReleaseNotesURL("1234").isEmpty());
}

TEST_F(WebLinksTest, TheIdentifierIsOnePathSegment)
{
    EXPECT_EQ(TSLCloudController::requestURLForIdentifier("4f3c2a").toString(),
              "http://127.0.0.1:1/api/v0.1/changelet/4f3c2a");
    // Escaping /, ? and # keeps the identifier from leaving the changelet path or starting a query
    // or fragment. FullyEncoded makes the escapes show in the text.
    EXPECT_EQ(TSLCloudController::requestURLForIdentifier("../../x?y#z").toString(QUrl::FullyEncoded),
              "http://127.0.0.1:1/api/v0.1/changelet/..%2F..%2Fx%3Fy%23z");
}

// An HTTP server on 127.0.0.1 that answers every request with one response
// and records the request lines.
class StubWebService : public QObject
{
public:
    explicit StubWebService(QByteArray response)
        : m_response(std::move(response))
    {
        // No port is given, so the system picks a free one, which base() reads back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request += socket->readAll();
                // A read may bring only part of the request, so bytes gather until the blank line
                // that ends the headers. No body is awaited, which suits GET.
                if (!m_request.contains("\r\n\r\n"))
                    return;
                requestLines.append(QString::fromLatin1(m_request.left(m_request.indexOf("\r\n"))));
                m_request.clear();
                socket->write(m_response);
                // Closes only after the pending bytes are written, so the answer is not cut short.
                socket->disconnectFromHost();
            });
        });
    }
    QString base() const { return QStringLiteral("service=http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QStringList requestLines;

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
};

QStringList displayNames(const TSDocument *document)
{
    QStringList names;
    for (const auto &resource : document->resources())
        names << resource->displayName();
    return names;
}

QByteArray httpResponse(const QByteArray &status, const QByteArray &body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

class CloudRouteTest : public testing::Test
{
protected:
    // The controller is shared by the whole process, so each test directs its messages to its own
    // list.
    void SetUp() override
    {
        TSLCloudController::sharedCloudController().setErrorPresenter(
            [this](const QString &message) { errors.append(message); });
    }
    void TearDown() override
    {
        TSLWebLinks::setBaseAddresses(QString());
        // A leftover document would upset the next test, as the checks count all open documents.
        closeAllDocuments();
    }
    TSDocumentController &documents() { return TSDocumentController::sharedDocumentController(); }
    QStringList errors;
};

TEST_F(CloudRouteTest, OnlyCloudLinksWithAnOpenPathOfThreeComponentsAreTaken)
{
    StubWebService service(httpResponse("200 OK", R"({"files": []})"));
    TSLWebLinks::setBaseAddresses(service.base());
    // The host must be cloud, whatever the scheme, and case is ignored. The path's first word need
    // only begin with open, so openly passes, while share or a further component is refused. Taken
    // URLs leave the list and the rest keep their order.
    QList<QUrl> urls
        = {QUrl("other://cloud/open/abc"), QUrl("https://CLOUD/Open/def"), QUrl("https://example.org/open/abc"),
           QUrl("x://cloud/open/abc/def"), QUrl("x://cloud/share/abc"),    QUrl("x://cloud/openly/ghi")};
    TSLCloudController::sharedCloudController().processOpenOtherURLs(urls);
    EXPECT_EQ(urls,
              QList<QUrl>(
                  {QUrl("https://example.org/open/abc"), QUrl("x://cloud/open/abc/def"), QUrl("x://cloud/share/abc")}));
    // The requests are asynchronous and may arrive in any order, so the count is awaited and each
    // line is then looked for by content.
    ASSERT_TRUE(spinUntil([&] { return service.requestLines.size() == 3; }));
    EXPECT_TRUE(service.requestLines.contains("GET /api/v0.1/changelet/abc HTTP/1.1"));
    EXPECT_TRUE(service.requestLines.contains("GET /api/v0.1/changelet/def HTTP/1.1"));
    EXPECT_TRUE(service.requestLines.contains("GET /api/v0.1/changelet/ghi HTTP/1.1"));
    // The answers open empty comparisons; they are closed with the test.
    spinFor(500);
}

TEST_F(CloudRouteTest, TheSharedFilesOpenAsOneComparison)
{
    StubWebService service(httpResponse(
        "200 OK",
        R"({"files": [{"filename": "before.txt", "content": "one\n"}, {"filename": "after.txt", "content": "two\n"}]})"));
    TSLWebLinks::setBaseAddresses(service.base());
    ASSERT_TRUE(
        TSLCloudController::sharedCloudController().processOpenOtherURL(QUrl("tessellarium://cloud/open/4f3c2a")));
    // The call above returns once the link is taken, before the answer arrives. The document count
    // is tested first because first() needs a list that is not empty.
    ASSERT_TRUE(spinUntil([&] {
        return documents().documents().size() == 1 && documents().documents().first()->resources().size() == 2;
    }));
    EXPECT_EQ(displayNames(documents().documents().first()), QStringList({"before.txt", "after.txt"}));
    EXPECT_EQ(documents().documents().first()->resources().first()->origin(), TSOrigin::OpenEvent);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(CloudRouteTest, AFailedRequestIsShownAndOpensNothing)
{
    const struct
    {
        const char *name;
        QByteArray response;
        const char *error;
    } rows[] = {{"status", httpResponse("404 Not Found", "{}"), "The web service answered with status 404."},
                {"not JSON", httpResponse("200 OK", "<html>"), ""}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Otherwise the previous row's message would end the wait at once.
        errors.clear();
        StubWebService service(row.response);
        TSLWebLinks::setBaseAddresses(service.base());
        // True means the link was taken, not that the request worked; the failure comes later
        // through the presenter.
        ASSERT_TRUE(TSLCloudController::sharedCloudController().processOpenOtherURL(QUrl("x://cloud/open/abc")));
        ASSERT_TRUE(spinUntil([&] { return !errors.isEmpty(); }));
        // An empty text means that some message must appear, whatever its wording.
        if (*row.error) {
            EXPECT_EQ(errors.first(), QString(row.error));
        }
        EXPECT_TRUE(documents().documents().isEmpty());
    }
}

} // namespace
