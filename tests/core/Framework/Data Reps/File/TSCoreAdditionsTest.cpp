/*
 * Tests the path helpers that the file classes build on: whether one path lies at or below
 * another, and the conversion between native path bytes and file URLs. The parent test is run on
 * strings, byte arrays and URLs, which have to agree on whole path components. The conversions
 * must give back the same bytes, even for names that are not valid UTF-8.
 */
#include "TSCoreAdditions.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(TSCoreAdditions, ParentDirectoryTestComparesWholeComponents)
{
    struct Case
    {
        const char *path;
        const char *other;
        bool isParent;
    };
    // A path counts as its own parent, and \"/a\" is no parent of \"/ab\" because the match must
    // end at a component border. An empty path is a parent of nothing, itself included, while
    // \"/\" is one of \"/a\".
    const Case cases[] = {
        {"/a", "/a", true},   {"/a", "/a/b", true}, {"/a", "/a/b/c", true}, {"/a", "/ab", false},
        {"/a", "/a/", false}, {"/a/", "/a/", true}, {"/a/", "/a/b", true},  {"/a/b", "/a", false},
        {"", "/a", false},    {"", "", false},      {"/", "/a", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + c.other);
        EXPECT_EQ(isParentDirectoryOf(QString::fromUtf8(c.path), QString::fromUtf8(c.other)), c.isParent);
        EXPECT_EQ(isParentDirectoryOf(QByteArray(c.path), QByteArray(c.other)), c.isParent);
    }
}

TEST(TSCoreAdditions, ParentDirectoryTestOnURLsUsesTheirPaths)
{
    EXPECT_TRUE(isParentDirectoryOf(QUrl::fromLocalFile("/a"), QUrl::fromLocalFile("/a/b")));
    EXPECT_FALSE(isParentDirectoryOf(QUrl::fromLocalFile("/a"), QUrl::fromLocalFile("/ab")));
    // Like a path, a folder URL's trailing "/" does not count.
    EXPECT_TRUE(isParentDirectoryOf(QUrl::fromLocalFile("/a/"), QUrl::fromLocalFile("/a")));
}

TEST(TSCoreAdditions, FileURLsKeepTheFileSystemsBytes)
{
    // The bytes 0xff and 0xfe do not occur in valid UTF-8, so decoding this name to a string and
    // back would lose them.
    const QByteArray notUTF8("/tmp/bad\xff\xfe"
                             "name");
    const QUrl url = TSFileURLWithNativePath(notUTF8);
    EXPECT_EQ(TSNativePathOfFileURL(url), notUTF8);
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_NE(TSFileURLWithNativePath("/tmp/bad\xfd"
                                      "name"),
              url);

    // In a path, \"%41\" must stay three characters and not turn into \"A\", and \"#\" and \"?\"
    // must not start a fragment or a query.
    const QByteArray utf8 = QStringLiteral("/tmp/caf\u00e9 a%41#?").toUtf8();
    EXPECT_EQ(TSFileURLWithNativePath(utf8), QUrl::fromLocalFile(QString::fromUtf8(utf8)));
    EXPECT_EQ(TSNativePathOfFileURL(TSFileURLWithNativePath(utf8)), utf8);
}

TEST(TSCoreAdditions, NativePathDropsTrailingSlashesAndIgnoresOtherSchemes)
{
    EXPECT_EQ(TSNativePathOfFileURL(QUrl::fromLocalFile("/tmp/x/")), QByteArray("/tmp/x"));
    // The root keeps its slash, since dropping it would leave an empty path.
    EXPECT_EQ(TSNativePathOfFileURL(QUrl::fromLocalFile("/")), QByteArray("/"));
    EXPECT_TRUE(TSNativePathOfFileURL(QUrl("https://example.org/a")).isEmpty());
    EXPECT_TRUE(TSNativePathOfFileURL(QUrl()).isEmpty());
}
