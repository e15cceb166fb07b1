/*
 * Checks which service requests DropHandler makes from pasteboard items, with no bus involved.
 * Each test installs a RecordingLanternSender in a new handler before the handler is given
 * anything, because requests are seen only through that sender. A drop is split into one request
 * for each kind of content, while the clipboard gives one request at most, and the rows of the two
 * table tests pin down that difference. Most results are compared through expectRequests, which
 * checks service, items and source in order.
 */
#include "DropHandler.h"

#include "LanternTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

QString fileURL(const QString &path)
{
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

// The source of a request that is not aimed at the front document. It is the default of
// expectRequests, so drops and the changeset send are held to it, and the clipboard test passes
// its own map with the flag of the row.
const QVariantMap kLanternSource{{"Source", "Lantern"}, {"OpenInFrontmostDocument", false}};

// Holds no source, since that is the same for all the requests of one send and is given to
// expectRequests once.
struct ExpectedRequest
{
    QString service;
    QList<QVariantMap> items;
};

// Order counts, both of the requests and of the items within one. The ASSERT on the sizes keeps
// the indexing below in range, but it leaves only this function: the calling test goes on after it
// fails.
void expectRequests(const QList<DropHandler::ServiceRequest> &made, const QList<ExpectedRequest> &expected,
                    const QVariantMap &source = kLanternSource)
{
    ASSERT_EQ(made.size(), expected.size());
    for (qsizetype index = 0; index < made.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(made[index].service, expected[index].service);
        EXPECT_EQ(made[index].items, expected[index].items);
        EXPECT_EQ(made[index].source, source);
    }
}

TEST(DropHandlerTest, ADropIsReadItemByItemAndSentAsFilesThenTextsThenImages)
{
    const QByteArray png = lanternPicture(QSize(2, 2), Qt::red);
    const QString uri = PasteboardItem::URIListType;
    const QString text = PasteboardItem::UTF8PlainTextType;
    const struct
    {
        const char *name;
        QList<PasteboardItem> items;
        // In sending order. An empty list stands for a drop that sends nothing and must be
        // reported as not handled.
        QList<ExpectedRequest> requests;
    } rows[] = {
        {"two files give one request, in drop order",
         {lanternFilesItem({"/tmp/b.txt", "/tmp/a.txt"})},
         {{"compareURLs", {{{uri, fileURL("/tmp/b.txt")}}, {{uri, fileURL("/tmp/a.txt")}}}}}},
        {"a file and a text give two requests, files first",
         {lanternTextItem("words"), lanternFilesItem({"/tmp/a.txt"})},
         {{"compareURLs", {{{uri, fileURL("/tmp/a.txt")}}}}, {"compareText", {{{text, "words"}}}}}},
        {"a file manager's drag that also carries the paths as text is files only",
         {lanternItem(
             {{uri, QUrl::fromLocalFile("/tmp/a.txt").toEncoded()}, {PasteboardItem::PlainTextType, "/tmp/a.txt"}})},
         {{"compareURLs", {{{uri, fileURL("/tmp/a.txt")}}}}}},
        {"a web link is compared as its text",
         {lanternItem({{uri, "https://example.org/"}, {PasteboardItem::PlainTextType, "https://example.org/"}})},
         {{"compareText", {{{text, "https://example.org/"}}}}}},
        {"a file-shelf item goes by its text, never as a file",
         {lanternItem({{PasteboardItem::FileShelfItemType, "GUID"},
                       {uri, QUrl::fromLocalFile("/tmp/a.txt").toEncoded()},
                       {PasteboardItem::PlainTextType, "shelf text"}})},
         {{"compareText", {{{text, "shelf text"}}}}}},
        {"an image", {lanternItem({{"image/png", png}})}, {{"compareImages", {{{"image/png", png}}}}}},
        {"all three kinds",
         {lanternItem({{"image/png", png}}), lanternTextItem("t"), lanternFilesItem({"/tmp/a.txt"})},
         {{"compareURLs", {{{uri, fileURL("/tmp/a.txt")}}}},
          {"compareText", {{{text, "t"}}}},
          {"compareImages", {{{"image/png", png}}}}}},
        {"nothing readable", {lanternItem({{"application/x-unknown", "x"}})}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new handler and sender for each row, so that the recorded requests are those of this
        // row alone.
        DropHandler handler;
        RecordingLanternSender sender;
        sender.install(handler);
        // Optional, so that a completion that was never called (empty) differs from one called
        // with false.
        std::optional<bool> completion;
        const bool sent = handler.performDragOperation(
            row.items, [&completion](bool handled, const QString &) { completion = handled; });
        expectRequests(sender.requests, row.requests);
        EXPECT_EQ(sent, !row.requests.isEmpty());
        // The completion must have run by the time performDragOperation returns, as no events are
        // processed in between. It is called for an unreadable drop too, with false.
        EXPECT_EQ(completion, std::optional<bool>(!row.requests.isEmpty()));
    }
}

// Two requests get opposite answers, true for the files and then false for the text. The drop must
// report false, so neither the first answer nor "one of them succeeded" would pass.
TEST(DropHandlerTest, TheDropsAnswerIsTheLastRequests)
{
    DropHandler handler;
    RecordingLanternSender sender;
    // Must be set so that only the files' request succeeds; with equal answers the test could not
    // tell which one was passed on.
    sender.answer = [](const DropHandler::ServiceRequest &request) { return request.service == "compareURLs"; };
    sender.install(handler);
    std::optional<bool> completion;
    handler.performDragOperation({lanternFilesItem({"/tmp/a.txt"}), lanternTextItem("x")},
                                 [&completion](bool handled, const QString &) { completion = handled; });
    ASSERT_EQ(sender.requests.size(), 2);
    EXPECT_EQ(completion, std::optional<bool>(false));
}

// Unlike a drop, the clipboard is not split: files and a text together become one compareURLs
// request that keeps both items in clipboard order. Two copied files also stay one item, their
// URLs joined by "\r\n", where a drop makes two items of them.
TEST(DropHandlerTest, TheClipboardGoesToTheFirstServiceThatFitsWithTheFrontDocumentFlag)
{
    const QByteArray png = lanternPicture(QSize(2, 2), Qt::red);
    const QString uri = PasteboardItem::URIListType;
    const QString text = PasteboardItem::UTF8PlainTextType;
    const struct
    {
        const char *name;
        QList<PasteboardItem> items;
        bool toFront;
        // Empty when the clipboard holds nothing that can be sent; then no request may be made at
        // all.
        std::optional<ExpectedRequest> request;
    } rows[] = {
        {"copied files to the front document",
         {lanternFilesItem({"/tmp/a.txt", "/tmp/b.txt"})},
         true,
         ExpectedRequest{"compareURLs", {{{uri, fileURL("/tmp/a.txt") + "\r\n" + fileURL("/tmp/b.txt")}}}}},
        {"copied files keep only their file list",
         {lanternItem({{uri, QUrl::fromLocalFile("/a").toEncoded()}, {text, "/a"}})},
         false,
         ExpectedRequest{"compareURLs", {{{uri, fileURL("/a")}}}}},
        {"a text to a new comparison",
         {lanternTextItem("one")},
         false,
         ExpectedRequest{"compareText", {{{text, "one"}}}}},
        {"files and a text go together to the files' service",
         {lanternTextItem("one"), lanternFilesItem({"/a"})},
         false,
         ExpectedRequest{"compareURLs", {{{text, "one"}}, {{uri, fileURL("/a")}}}}},
        {"a picture",
         {lanternItem({{"image/png", png}})},
         false,
         ExpectedRequest{"compareImages", {{{"image/png", png}}}}},
        {"an empty clipboard", {}, false, std::nullopt},
        {"only types the helper does not read", {lanternItem({{"application/x-unknown", "x"}})}, true, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DropHandler handler;
        RecordingLanternSender sender;
        sender.install(handler);
        handler.sendPasteboard(row.items, row.toFront);
        // Leaves before the optional is dereferenced below, which is allowed only when it holds a
        // request.
        if (!row.request) {
            EXPECT_TRUE(sender.requests.isEmpty());
            continue;
        }
        expectRequests(sender.requests, {*row.request},
                       {{"Source", "Lantern"}, {"OpenInFrontmostDocument", row.toFront}});
    }
}

// The string has to arrive unchanged, with its leading space and its line end, even though it is
// no hash. Files without a string make no request.
TEST(DropHandlerTest, TheChangesetSendNeedsAStringAndLeavesTheCheckToTheApplication)
{
    DropHandler handler;
    RecordingLanternSender sender;
    sender.install(handler);
    handler.sendPasteboardForChangeset({lanternTextItem(" not a hash\n")});
    expectRequests(sender.requests, {{"compareCommit", {{{PasteboardItem::UTF8PlainTextType, " not a hash\n"}}}}});
    // Forgets the first request, so that the check below sees only what the second call sends.
    sender.requests.clear();
    handler.sendPasteboardForChangeset({lanternFilesItem({"/a"})});
    EXPECT_TRUE(sender.requests.isEmpty());
}

// Goes through the drop, URL, clipboard and changeset entry points after releasePasteboards. The
// two whose result is checked must return false, and none may reach the sender, which is still
// installed.
TEST(DropHandlerTest, AfterTheQuitCleanupNothingIsSentAndTheFilesAreReleased)
{
    DropHandler handler;
    RecordingLanternSender sender;
    sender.install(handler);
    handler.releasePasteboards();
    EXPECT_TRUE(sender.released);
    EXPECT_FALSE(handler.performDragOperation({lanternTextItem("late")}));
    EXPECT_FALSE(handler.sendURLs({QUrl::fromLocalFile("/a")}));
    handler.sendPasteboard({lanternTextItem("late")}, false);
    handler.sendPasteboardForChangeset({lanternTextItem("abc")});
    EXPECT_TRUE(sender.requests.isEmpty());
}

TEST(DropHandlerTest, AnotherImageTypeTravelsAsPNG)
{
    const QByteArray bmp = lanternPicture(QSize(3, 1), Qt::blue, "BMP");
    DropHandler handler;
    RecordingLanternSender sender;
    sender.install(handler);
    handler.performDragOperation({lanternItem({{"image/bmp", bmp}})});
    ASSERT_EQ(sender.requests.size(), 1);
    // The explicit "PNG" matters: BMP bytes sent on under the PNG key would fail to load. The
    // value() calls return empty values for a missing item or type, which gives a null image and a
    // failed size check instead of a crash.
    const QImage sent = QImage::fromData(sender.requests[0].items.value(0).value("image/png").toByteArray(), "PNG");
    EXPECT_EQ(sent.size(), QSize(3, 1));
}

} // namespace
