/*
 * Runs the avatar service against a local test server that records the requested paths. The
 * fixture points the preferences at that server, and askAvatar turns the asynchronous lookup into
 * a blocking call that keeps both ways an image can arrive. The tests then compare the answers
 * with the number of recorded requests, which shows whether the service used its cache, remembered
 * a missing picture or asked the network. Some tests change the preferences midway and expect the
 * next lookup to follow them.
 */
#include "TSLGravatarService.h"
#include "TSAvatarTestServer.h"
#include "TSLPreferences.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Asks and waits for the completion (at most 10 s); the returned image, and
// the completion's image when it came.
struct AvatarAnswer
{
    // A picture from the cache arrives here; on a first lookup this is null.
    QImage returned;
    // The optional separates a completion that never came from one that came with a null image.
    std::optional<QImage> completed;
};

// The completion may run before gravatarImageForEmail returns. The quit() then has no running loop
// to end, and the check on `completed` skips exec(), which would otherwise wait out the full 10 s.
// On a timeout `completed` stays empty, and the callers' assertions fail.
AvatarAnswer askAvatar(TSLGravatarService &service, const QString &email)
{
    AvatarAnswer answer;
    QEventLoop loop;
    answer.returned = service.gravatarImageForEmail(email, [&](const QImage &image) {
        answer.completed = image;
        loop.quit();
    });
    if (!answer.completed) {
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answer;
}

class TSLGravatarServiceTest : public ::testing::Test
{
protected:
    // The members exist before SetUp runs, so the server already has its URL here. Each test gets
    // a new fixture, and with it an empty cache and request list.
    void SetUp() override
    {
        TSLPreferences::UseGravatar().setValue(true);
        TSLPreferences::TSAvatarBaseURL().setValue(server.baseURL().toString());
    }
    // The preferences outlive the fixture, so the address of a server that is about to go away has
    // to be cleared.
    void TearDown() override
    {
        TSLPreferences::UseGravatar().setValue(true);
        TSLPreferences::TSAvatarBaseURL().setValue(QString());
    }

    // Declared before the service so that it is destroyed after it.
    AvatarTestServer server;
    TSLGravatarService service;
};

} // namespace

TEST_F(TSLGravatarServiceTest, FoundPictureIsCachedByTheAddressAsGiven)
{
    server.answers.insert(avatarPath(QStringLiteral("ada@example.org")), {200, pngAvatar()});
    const AvatarAnswer first = askAvatar(service, QStringLiteral("  Ada@Example.org\n"));
    EXPECT_TRUE(first.returned.isNull());
    ASSERT_TRUE(first.completed);
    EXPECT_EQ(first.completed->size(), QSize(4, 4));
    EXPECT_EQ(server.requests, QStringList({avatarPath(QStringLiteral("ada@example.org"))}));

    // On a cache hit the picture is the return value, and the completion still runs, but with a
    // null image. The request count stays at 1.
    const AvatarAnswer cached = askAvatar(service, QStringLiteral("  Ada@Example.org\n"));
    EXPECT_EQ(cached.returned.size(), QSize(4, 4));
    ASSERT_TRUE(cached.completed);
    EXPECT_TRUE(cached.completed->isNull());
    EXPECT_EQ(server.requests.size(), 1);

    // The lower-case address asks for the same digest: cached apart.
    askAvatar(service, QStringLiteral("ada@example.org"));
    EXPECT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[1], server.requests[0]);
}

TEST_F(TSLGravatarServiceTest, MissingPictureIsNeverAskedAgain)
{
    // The server has no answer registered for this path, and the service takes that as a lasting
    // "no avatar".
    const AvatarAnswer first = askAvatar(service, QStringLiteral("nobody@example.org"));
    ASSERT_TRUE(first.completed);
    EXPECT_TRUE(first.completed->isNull());
    EXPECT_TRUE(service.isKnownWithoutAvatar(QStringLiteral("nobody@example.org")));
    askAvatar(service, QStringLiteral("nobody@example.org"));
    EXPECT_EQ(server.requests.size(), 1);

    // A 200 that is not a picture counts as none.
    server.answers.insert(avatarPath(QStringLiteral("text@example.org")), {200, QByteArray("not an image")});
    askAvatar(service, QStringLiteral("text@example.org"));
    EXPECT_TRUE(service.isKnownWithoutAvatar(QStringLiteral("text@example.org")));
}

// A refused connection or a server error says nothing about the person.
TEST_F(TSLGravatarServiceTest, FailedRequestIsAskedAgainLater)
{
    server.answers.insert(avatarPath(QStringLiteral("busy@example.org")), {503, QByteArray()});
    const AvatarAnswer busy = askAvatar(service, QStringLiteral("busy@example.org"));
    ASSERT_TRUE(busy.completed);
    EXPECT_TRUE(busy.completed->isNull());
    EXPECT_FALSE(service.isKnownWithoutAvatar(QStringLiteral("busy@example.org")));

    server.close();
    const AvatarAnswer refused = askAvatar(service, QStringLiteral("grace@example.org"));
    ASSERT_TRUE(refused.completed);
    EXPECT_TRUE(refused.completed->isNull());
    EXPECT_FALSE(service.isKnownWithoutAvatar(QStringLiteral("grace@example.org")));

    // A second server has its own address, so the service must read the preference again for this
    // lookup. Its one recorded request shows that the earlier refusal did not block the address.
    AvatarTestServer again;
    again.answers.insert(avatarPath(QStringLiteral("grace@example.org")), {200, pngAvatar()});
    TSLPreferences::TSAvatarBaseURL().setValue(again.baseURL().toString());
    const AvatarAnswer later = askAvatar(service, QStringLiteral("grace@example.org"));
    ASSERT_TRUE(later.completed);
    EXPECT_FALSE(later.completed->isNull());
    EXPECT_EQ(again.requests.size(), 1);
}

TEST_F(TSLGravatarServiceTest, NothingIsAskedWithTheSettingOff)
{
    server.answers.insert(avatarPath(QStringLiteral("ada@example.org")), {200, pngAvatar()});
    askAvatar(service, QStringLiteral("ada@example.org"));
    TSLPreferences::UseGravatar().setValue(false);
    // A lookup that is not allowed still completes, with a null image, so a caller waiting for the
    // completion is not left hanging. The same holds for the empty address below.
    const AvatarAnswer off = askAvatar(service, QStringLiteral("grace@example.org"));
    ASSERT_TRUE(off.completed);
    EXPECT_TRUE(off.completed->isNull());
    // A picture cached before the setting went off is still given.
    EXPECT_FALSE(askAvatar(service, QStringLiteral("ada@example.org")).returned.isNull());
    const AvatarAnswer empty = askAvatar(service, QString());
    ASSERT_TRUE(empty.completed);
    EXPECT_EQ(server.requests.size(), 1);
}

// With the settings as they ship ("UseGravatar" on, no service address)
// nothing is asked: the caller draws initials.
TEST_F(TSLGravatarServiceTest, NothingIsAskedWithoutAConfiguredAddress)
{
    server.answers.insert(avatarPath(QStringLiteral("ada@example.org")), {200, pngAvatar()});
    TSLPreferences::TSAvatarBaseURL().setValue(QString());
    ASSERT_TRUE(TSLPreferences::UseGravatar().value());
    const AvatarAnswer answer = askAvatar(service, QStringLiteral("ada@example.org"));
    ASSERT_TRUE(answer.completed);
    EXPECT_TRUE(answer.completed->isNull());
    EXPECT_TRUE(server.requests.isEmpty());
    // Nothing was asked, so nothing is known: the address must stay open for a lookup once a
    // service address is set.
    EXPECT_FALSE(service.isKnownWithoutAvatar(QStringLiteral("ada@example.org")));
}
