#include "TSFile.h"
#include "TSLMainWindowTitleResolver.h"
#include "TSOrigin.h"
#include "TSResource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Two files and a link to the first, in a temporary folder.
class TitleResolverFixture : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString left, right, link;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        left = folder.filePath(QStringLiteral("left.txt"));
        right = folder.filePath(QStringLiteral("right.txt"));
        link = folder.filePath(QStringLiteral("link.txt"));
        for (const QString &path : {left, right}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::link(left, link));
    }

    static std::shared_ptr<TSFile> fileAt(const QString &path, const QString &displayName = {})
    {
        auto resource = TSResource::makeResource(QUrl::fromLocalFile(path), false, TSOrigin::FileOpen, displayName);
        return TSFile::makeWithResource(resource);
    }
};

TEST_F(TitleResolverFixture, TitleTextIsTheDisplayNameOrTheFallback)
{
    const auto named = fileAt(left, QStringLiteral("Left side"));
    EXPECT_EQ(TSLMainWindowTitleResolver::titleTextForFile(named.get(), QStringLiteral("A")), QStringLiteral("Left side"));
    EXPECT_EQ(TSLMainWindowTitleResolver::titleTextForFile(nullptr, QStringLiteral("B")), QStringLiteral("B"));
    const auto empty = TSFile::makeWithResource(nullptr);
    EXPECT_EQ(TSLMainWindowTitleResolver::titleTextForFile(empty.get(), QStringLiteral("A")), QStringLiteral("A"));
}

TEST_F(TitleResolverFixture, SameLocationFollowsLinksAndStandardizesPaths)
{
    const auto first = fileAt(left);
    const auto viaLink = fileAt(link);
    const auto dotted = fileAt(folder.path() + QStringLiteral("/./sub/../left.txt"));
    const auto other = fileAt(right);
    EXPECT_TRUE(TSLMainWindowTitleResolver::filesReferToSameLocation(first.get(), viaLink.get()));
    EXPECT_TRUE(TSLMainWindowTitleResolver::filesReferToSameLocation(first.get(), dotted.get()));
    EXPECT_FALSE(TSLMainWindowTitleResolver::filesReferToSameLocation(first.get(), other.get()));
    EXPECT_FALSE(TSLMainWindowTitleResolver::filesReferToSameLocation(first.get(), nullptr));
}

TEST_F(TitleResolverFixture, OtherLocationsCompareByTheirText)
{
    const auto first = fileAt(left);
    const auto second = fileAt(right);
    first->resource()->setDisplayURL(QUrl(QStringLiteral("https://example.org/a")));
    second->resource()->setDisplayURL(QUrl(QStringLiteral("https://example.org/a")));
    EXPECT_TRUE(TSLMainWindowTitleResolver::filesReferToSameLocation(first.get(), second.get()));
    second->resource()->setDisplayURL(QUrl(QStringLiteral("https://example.org/b")));
    EXPECT_FALSE(TSLMainWindowTitleResolver::filesReferToSameLocation(first.get(), second.get()));
}

TEST_F(TitleResolverFixture, TheRepresentedFileIsTheDataFile)
{
    const auto first = fileAt(left);
    EXPECT_EQ(TSLMainWindowTitleResolver::bestRepresentedURLForFile(first.get()), QUrl::fromLocalFile(left));
    EXPECT_EQ(TSLMainWindowTitleResolver::bestRepresentedURLForFile(nullptr), QUrl());
}

TEST_F(TitleResolverFixture, NormalizedURLs)
{
    const struct {
        const char *name;
        QUrl url;
        QUrl expected;
    } cases[] = {
        {"link", QUrl::fromLocalFile(link), QUrl::fromLocalFile(QFileInfo(left).canonicalFilePath())},
        {"dots in a missing path", QUrl::fromLocalFile(QStringLiteral("/no/such/./x/../y.txt")),
         QUrl::fromLocalFile(QStringLiteral("/no/such/y.txt"))},
        {"web", QUrl(QStringLiteral("https://example.org/a")), QUrl()},
        {"empty", QUrl(), QUrl()},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSLMainWindowTitleResolver::normalizedFileURL(row.url), row.expected);
    }
}

} // namespace
