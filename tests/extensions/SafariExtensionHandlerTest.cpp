/*
 * Checks the browser host's parts inside the test process, with no bus and no child process.
 * Frames are read from memory buffers, and messages go to a handler whose sender is a lambda that
 * records what it is given and says whether the application took it. The rest covers which command
 * lines may start the host and how a page's address becomes a label.
 */
#include "SafariExtensionHandler.h"
#include "NativeMessaging.h"

#include <QBuffer>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Without a declared length the frame tells the truth; with one, the test can promise more bytes
// than follow.
QByteArray nativeFrame(const QByteArray &payload, std::optional<quint32> declaredLength = std::nullopt)
{
    const quint32 length = declaredLength.value_or(quint32(payload.size()));
    QByteArray bytes(sizeof length, Qt::Uninitialized);
    std::memcpy(bytes.data(), &length, sizeof length);
    return bytes + payload;
}

TEST(SafariExtensionHandlerTest, FramesAreReadStrictly)
{
    using Status = NativeMessaging::ReadStatus;
    // Input that ends between frames is a normal end, but ending inside the length or the payload
    // is truncation: ten bytes declared and two present. The half length gives its size explicitly
    // because the array would otherwise stop at the zero byte.
    const struct
    {
        const char *name;
        QByteArray input;
        Status status;
        QByteArray payload;
    } cases[] = {
        {"a message", nativeFrame(R"({"type":"page-text"})"), Status::Message, R"({"type":"page-text"})"},
        {"an empty message", nativeFrame(""), Status::Message, ""},
        {"nothing", "", Status::EndOfInput, {}},
        {"half a length", QByteArray("\x05\x00", 2), Status::Truncated, {}},
        {"a short message", nativeFrame("{}", 10), Status::Truncated, {}},
        {"too long", nativeFrame("{}", NativeMessaging::MaximumMessageLength + 1), Status::TooLong, {}},
    };
    for (const auto &framed : cases) {
        SCOPED_TRACE(framed.name);
        // The table is const and the buffer needs an array it may modify, hence the copy.
        QByteArray input = framed.input;
        QBuffer buffer(&input);
        buffer.open(QIODevice::ReadOnly);
        const NativeMessaging::Frame frame = NativeMessaging::readFrame(buffer);
        EXPECT_EQ(frame.status, framed.status);
        EXPECT_EQ(frame.payload, framed.payload);
    }
    // Written frames read back.
    QByteArray written = NativeMessaging::frame({{"ok", true}}) + NativeMessaging::frame({{"ok", false}});
    QBuffer buffer(&written);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(NativeMessaging::readFrame(buffer).payload, R"({"ok":true})");
    EXPECT_EQ(NativeMessaging::readFrame(buffer).payload, R"({"ok":false})");
    // The end is reached right after the second frame, so each read took exactly its own bytes.
    EXPECT_EQ(NativeMessaging::readFrame(buffer).status, NativeMessaging::ReadStatus::EndOfInput);
}

TEST(SafariExtensionHandlerTest, OnlyAWellFormedPageTextIsSent)
{
    const struct
    {
        const char *name;
        QByteArray payload;
        bool sent;
        // Compared only for rows that are sent; refused rows leave it empty.
        QVariantMap source;
    } cases[] = {
        {"the page's text",
         R"({"type":"page-text","text":"Hello","url":"https://example.org/a/b/c"})",
         true,
         {{"Source", "SafariExtension"}, {"Label", "example.org (b/c)"}, {"OpenInFrontmostDocument", true}}},
        {"without an address",
         R"({"type":"page-text","text":"Hello"})",
         true,
         {{"Source", "SafariExtension"}, {"OpenInFrontmostDocument", true}}},
        {"bad JSON", R"({"type":"page-text","text":"Hello")", false, {}},
        {"trailing bytes", R"({"type":"page-text","text":"Hello"} x)", false, {}},
        {"not an object", R"(["page-text","Hello"])", false, {}},
        {"another type", R"({"type":"diff-page","text":"Hello"})", false, {}},
        {"no type", R"({"text":"Hello"})", false, {}},
        {"a text that is no string", R"({"type":"page-text","text":5})", false, {}},
        {"no text", R"({"type":"page-text"})", false, {}},
        {"an unknown field", R"({"type":"page-text","text":"x","command":"rm"})", false, {}},
        {"an address that is no string", R"({"type":"page-text","text":"x","url":1})", false, {}},
    };
    for (const auto &message : cases) {
        SCOPED_TRACE(message.name);
        QList<QVariantMap> sentSources;
        QList<QList<QVariantMap>> sentItems;
        // The lambda writes to the two lists by reference, so they are declared before the handler
        // and outlive it. They start empty for each row.
        SafariExtensionHandler handler(
            [&](const QString &service, const QList<QVariantMap> &items, const QVariantMap &source) {
                EXPECT_EQ(service, "compareText");
                sentItems.append(items);
                sentSources.append(source);
                return true;
            });
        const QJsonObject reply = handler.handleMessage(message.payload);
        EXPECT_EQ(reply.value("ok").toBool(), message.sent);
        // Also protects the indexing below. A refused message must not have called the sender at
        // all.
        ASSERT_EQ(sentSources.size(), message.sent ? 1 : 0);
        // A refusal has to give a reason, and there is no sent item to compare.
        if (!message.sent) {
            EXPECT_FALSE(reply.value("error").toString().isEmpty());
            continue;
        }
        EXPECT_EQ(sentItems[0], QList<QVariantMap>({{{"text/plain;charset=utf-8", "Hello"}}}));
        EXPECT_EQ(sentSources[0], message.source);
    }
}

TEST(SafariExtensionHandlerTest, TheApplicationsRefusalIsReported)
{
    // The message is well formed, so the false reply can come only from the sender's answer.
    SafariExtensionHandler handler(
        [](const QString &, const QList<QVariantMap> &, const QVariantMap &) { return false; });
    const QJsonObject reply = handler.handleMessage(R"({"type":"page-text","text":"x"})");
    EXPECT_FALSE(reply.value("ok").toBool());
}

TEST(SafariExtensionHandlerTest, OnlyOurExtensionMayStartTheHost)
{
    // The first argument is the program itself. Firefox passes a manifest path and the extension's
    // ID, Chromium the extension's origin, which further arguments may follow. A start without a
    // caller is refused.
    const struct
    {
        QStringList arguments;
        bool known;
    } cases[] = {
        {{"host", "/home/u/.mozilla/native-messaging-hosts/app.json", "tessellarium@app.tessellarium"}, true},
        {{"host", "/home/u/.mozilla/native-messaging-hosts/app.json", "other@example.org"}, false},
        {{"host", "chrome-extension://pdhpjmggjddiamfhgcmoeldcngljecfc/"}, true},
        {{"host", "chrome-extension://pdhpjmggjddiamfhgcmoeldcngljecfc/", "--parent-window=0"}, true},
        {{"host", "chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/"}, false},
        {{"host"}, false},
    };
    for (const auto &caller : cases)
        EXPECT_EQ(SafariExtensionHandler::isKnownCaller(caller.arguments), caller.known)
            << caller.arguments.join(' ').toStdString();
}

TEST(SafariExtensionHandlerTest, ThePageLabel)
{
    // Two or more path parts give the last two in brackets, one part is joined to the host, and
    // none leaves the host alone; a slash at the end adds no part. An address without a host
    // stands whole in its place, as the file row shows. The capital H comes back small because
    // QUrl lowers hosts.
    const struct
    {
        const char *address;
        const char *label;
    } cases[] = {
        {"https://H/a/b/c", "h (b/c)"},
        {"https://example.org/a/b/c", "example.org (b/c)"},
        {"https://example.org/a", "example.org/a"},
        {"https://example.org/", "example.org"},
        {"https://example.org", "example.org"},
        {"https://example.org/a/b/", "example.org (a/b)"},
        {"file:///home/u/page.html", "file:///home/u/page.html (u/page.html)"},
        {"about:blank", "about:blank"},
    };
    // Prints the address on failure, since the rows have no names.
    for (const auto &page : cases)
        EXPECT_EQ(SafariExtensionHandler::documentLabel(QUrl(page.address)), page.label) << page.address;
}

} // namespace
