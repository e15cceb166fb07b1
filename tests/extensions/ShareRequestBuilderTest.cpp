/*
 * Drives ShareRequestBuilder with hand-made input items and checks what it passes to its send
 * callback. Helpers build attachments whose loaders return a fixed object, and the items expected
 * in the requests, while the callbacks record their arguments in local lists that are compared
 * after processAndSend returns. A table covers how texts, links, files, images and web pages map
 * to services. The other tests cover several input items, a service that fails, and a load that
 * outlasts its deadline.
 */
#include "ShareRequestBuilder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Kind = ShareAttachment::Kind;

// One call of the send callback, copied so that it can be compared once processAndSend has
// returned.
struct SentShareRequest
{
    QString service;
    QList<QVariantMap> items;
    QVariantMap source;
};

// The loader captures the object by copy, so it stays valid whenever and on whichever thread the
// builder calls it.
ShareAttachment sharedObject(Kind kind, QVariant object)
{
    return {kind, [object] { return object; }};
}

QVariantMap uriItem(const char *path)
{
    return {{"text/uri-list", QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}};
}

QVariantMap textItem(const QString &text)
{
    return {{"text/plain;charset=utf-8", text}};
}

TEST(ShareRequestBuilderTest, WhatIsSharedBecomesOneRequestPerService)
{
    // The PNG signature takes 8 bytes and "fake" 4, hence the length of 12. There is no real
    // picture behind it, so the expected item carries these bytes unchanged under "image/png".
    const QByteArray png("\x89PNG\r\n\x1a\nfake", 12);
    const QVariantMap pageResults{{ShareRequestBuilder::PreprocessingResultsKey, QVariantMap{{"text", "page text"}}}};
    const struct
    {
        const char *name;
        ShareInputItem item;
        // Requests in the order they must be sent. In the case of a file and a link the link is
        // attached first, yet compareURLs is expected before compareText.
        QList<std::pair<QString, QList<QVariantMap>>> expected;
        // Whether the progress callback must report true at least once; of these cases only the
        // one with two files does.
        bool spins;
    } cases[] = {
        {"two files",
         {{},
          {sharedObject(Kind::FileURL, QUrl::fromLocalFile("/tmp/a b.txt")),
           sharedObject(Kind::FileURL, QUrl::fromLocalFile("/tmp/c.txt"))}},
         {{"compareURLs", {uriItem("/tmp/a b.txt"), uriItem("/tmp/c.txt")}}},
         true},
        {"one image", {{}, {sharedObject(Kind::Image, png)}}, {{"compareImages", {{{"image/png", png}}}}}, false},
        {"a text", {"selected text", {}}, {{"compareText", {textItem("selected text")}}}, false},
        {"a text with a link",
         {"look", {sharedObject(Kind::URL, QUrl("https://example.org/a?b=c"))}},
         {{"compareText", {textItem("look\nhttps://example.org/a?b=c")}}},
         false},
        {"a link alone",
         {{}, {sharedObject(Kind::URL, QUrl("https://example.org/"))}},
         {{"compareText", {textItem("https://example.org/")}}},
         false},
        {"a web page",
         {{},
          {sharedObject(Kind::PropertyList, pageResults), sharedObject(Kind::PDF, QByteArray("%PDF")),
           sharedObject(Kind::URL, QUrl("https://example.org/page"))}},
         {{"compareText", {textItem("page text")}}},
         false},
        {"a file and a link",
         {{},
          {sharedObject(Kind::URL, QUrl("https://example.org/")),
           sharedObject(Kind::FileURL, QUrl::fromLocalFile("/f"))}},
         {{"compareURLs", {uriItem("/f")}}, {"compareText", {textItem("https://example.org/")}}},
         false},
        {"a text ignores files",
         {"only this", {sharedObject(Kind::FileURL, QUrl::fromLocalFile("/f"))}},
         {{"compareText", {textItem("only this")}}},
         false},
        {"an image delivered as something else",
         {{}, {sharedObject(Kind::Image, QString("not a picture"))}},
         {},
         false},
        {"nothing", {}, {}, false},
    };
    // Each case gets a builder and lists of its own, so nothing recorded for one case can count
    // for the next.
    for (const auto &shared : cases) {
        SCOPED_TRACE(shared.name);
        QList<SentShareRequest> sent;
        QList<bool> progress;
        ShareRequestBuilder builder(
            [&sent](const QString &service, const QList<QVariantMap> &items, const QVariantMap &source) {
                sent.append({service, items, source});
                return true;
            });
        builder.progressStateChanged = [&progress](bool spinning) { progress.append(spinning); };
        // Success is expected even where no request results, as with an empty item or an image
        // whose loader returns a string: having nothing to send is no failure.
        EXPECT_TRUE(builder.processAndSend({shared.item}));
        // Must be an ASSERT, because the loop below indexes both lists by the size of one. A
        // mismatch therefore ends the whole test, and the later cases don't run.
        ASSERT_EQ(sent.size(), shared.expected.size());
        for (qsizetype index = 0; index < sent.size(); ++index) {
            EXPECT_EQ(sent[index].service, shared.expected[index].first);
            EXPECT_EQ(sent[index].items, shared.expected[index].second);
            EXPECT_EQ(sent[index].source,
                      QVariantMap({{"Source", "ShareExtension"}, {"OpenInFrontmostDocument", true}}));
        }
        // Only the presence of true is compared, so reports of false are accepted in every case.
        EXPECT_EQ(progress.contains(true), shared.spins);
    }
}

TEST(ShareRequestBuilderTest, SeveralInputItemsAreSentOnceEach)
{
    QList<SentShareRequest> sent;
    ShareRequestBuilder builder(
        [&sent](const QString &service, const QList<QVariantMap> &items, const QVariantMap &source) {
            sent.append({service, items, source});
            return true;
        });
    // Both items go to the same service and still must not be merged: two texts give two requests,
    // in input order.
    EXPECT_TRUE(builder.processAndSend({{"first", {}}, {"second", {}}}));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].items, QList<QVariantMap>({textItem("first")}));
    EXPECT_EQ(sent[1].items, QList<QVariantMap>({textItem("second")}));
}

// The builder has to go on after a failed call and fold the results together: compareURLs fails,
// compareText succeeds, and the overall result is false.
TEST(ShareRequestBuilderTest, AFailedServiceFailsTheShareButTheOthersAreStillCalled)
{
    QStringList called;
    QStringList logged;
    ShareRequestBuilder builder([&called](const QString &service, const QList<QVariantMap> &, const QVariantMap &) {
        called.append(service);
        return service != "compareURLs";
    });
    builder.log = [&logged](const QString &line) { logged.append(line); };
    EXPECT_FALSE(builder.processAndSend(
        {{{},
          {sharedObject(Kind::FileURL, QUrl::fromLocalFile("/f")), sharedObject(Kind::URL, QUrl("https://x.org/"))}}}));
    // The callback sees the short service name, whereas the log line below holds the full one with
    // its prefix.
    EXPECT_EQ(called, QStringList({"compareURLs", "compareText"}));
    ASSERT_EQ(logged.size(), 2);
    // The log names the MIME types of the items and not their contents, so the shared path "/f"
    // doesn't appear in it.
    EXPECT_EQ(logged[0],
              "-- TSShareExtension -- no success calling service 'app.tessellarium.v4.service.compareURLs' "
              "with '[text/uri-list]'");
    EXPECT_TRUE(logged[1].startsWith("-- TSShareExtension -- success calling service"));
}

// The builder gets a deadline of 100 ms and one loader that sleeps for 400 ms, so that load can't
// deliver in time. The share still counts as successful, and the late URL must not turn up in any
// request.
TEST(ShareRequestBuilderTest, ALoadPastItsDeadlineAddsNothing)
{
    QList<SentShareRequest> sent;
    ShareRequestBuilder builder(
        [&sent](const QString &service, const QList<QVariantMap> &items, const QVariantMap &source) {
            sent.append({service, items, source});
            return true;
        },
        std::chrono::milliseconds(100));
    const ShareAttachment slow{Kind::FileURL, [] {
                                   std::this_thread::sleep_for(std::chrono::milliseconds(400));
                                   return QVariant(QUrl::fromLocalFile("/late"));
                               }};
    EXPECT_TRUE(builder.processAndSend({{{}, {slow, sharedObject(Kind::FileURL, QUrl::fromLocalFile("/f"))}}}));
    // The slow load's late delivery is dropped.
    for (const SentShareRequest &request : sent)
        EXPECT_FALSE(request.items.contains(uriItem("/late")));
    // Its thread ends before the test's objects go.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

} // namespace
