/*
 * Checks history items as plain values: the file URL one resolves, the revision token its type
 * selects, what makes two equal, and the bracketed text for a change code. Most items are built
 * straight from a type, a base URL and a path, so no repository is opened. Tables hold the inputs
 * beside the expected answers, and a trace names the row that fails.
 */
#include "TSLGitHistoryItem.h"
#include "TSLGitRevisionToken.h"

#include <gtest/gtest.h>

namespace {

using Token = TSLGitRevisionToken;

TEST(TSLGitHistoryItem, FileURLResolvesThePathAgainstTheBase)
{
    // A path without a base gives an empty URL rather than a relative one, while a base without a
    // path gives the base itself.
    const struct
    {
        const char *name;
        QUrl base;
        QString path;
        QUrl fileURL;
    } rows[] = {
        {"both", QUrl::fromLocalFile("/repo"), "a/b.txt", QUrl::fromLocalFile("/repo/a/b.txt")},
        {"no base", QUrl(), "a/b.txt", QUrl()},
        {"no path", QUrl::fromLocalFile("/repo"), QString(), QUrl::fromLocalFile("/repo")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSLGitHistoryItem(TSLGitHistoryItem::WorkingCopy, row.base, row.path).fileURL(), row.fileURL);
    }
}

TEST(TSLGitHistoryItem, EachTypeSelectsItsVersion)
{
    // The 9 is none of the four types above it; cast in unchecked, it must give no token at all.
    const struct
    {
        int type;
        std::optional<Token> token;
    } rows[] = {
        {TSLGitHistoryItem::WorkingCopy, Token{Token::Unstaged, "Working Copy"}},
        {TSLGitHistoryItem::Staged, Token{Token::Staged, "Staged"}},
        {TSLGitHistoryItem::Patch, Token{Token::Custom, "Patch"}},
        {TSLGitHistoryItem::MostRecentVersions, Token{Token::Custom, "Most Recent Versions"}},
        {9, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.type);
        const TSLGitHistoryItem item(TSLGitHistoryItem::Type(row.type), QUrl::fromLocalFile("/repo"), "a.txt");
        EXPECT_EQ(item.revisionToken(), row.token);
    }
}

TEST(TSLGitHistoryItem, EqualByTypeAndPath)
{
    const QUrl base = QUrl::fromLocalFile("/repo");
    TSLGitHistoryItem staged(TSLGitHistoryItem::Staged, base, "a.txt");
    TSLGitHistoryItem other(TSLGitHistoryItem::Staged, QUrl::fromLocalFile("/elsewhere"), "a.txt");
    // Base and branch reference differ here on purpose: neither counts for equality, and equal
    // items must also hash alike to work as keys.
    other.setBranchReference(TSLGitReference(nullptr, "refs/heads/main"));
    EXPECT_EQ(staged, other);
    EXPECT_EQ(staged.hash(), other.hash());
    EXPECT_FALSE(staged == TSLGitHistoryItem(TSLGitHistoryItem::WorkingCopy, base, "a.txt"));
    EXPECT_FALSE(staged == TSLGitHistoryItem(TSLGitHistoryItem::Staged, base, "b.txt"));
    EXPECT_EQ(TSLGitHistoryItem(TSLGitHistoryItem::Patch, base, QString()),
              TSLGitHistoryItem(TSLGitHistoryItem::Patch, base, QString()));
}

TEST(TSLGitHistoryItem, CommitItemsNeedACommitAndAPath)
{
    EXPECT_FALSE(TSLGitHistoryItem::withCommit(nullptr, "a.txt"));
}

TEST(TSLGitHistoryItem, ChangeCodesInBrackets)
{
    const struct
    {
        qint64 type;
        const char *code;
    } rows[] = {{-1, "(_)"}, {0, "( )"}, {1, "(A)"}, {2, "(D)"}, {3, "(M)"}, {4, "(R)"},
                {5, "(CP)"}, {6, "(I)"}, {7, "(?)"}, {8, "(T)"}, {9, "(U)"}, {10, "(C)"}};
    for (const auto &row : rows)
        EXPECT_EQ(TSLGitDeltaTypeShortDescription(row.type), row.code) << row.type;
    // The codes run from -1 to 10, so 11 and -2 are the nearest values outside and give a null
    // string.
    EXPECT_TRUE(TSLGitDeltaTypeShortDescription(11).isNull());
    EXPECT_TRUE(TSLGitDeltaTypeShortDescription(-2).isNull());
}

} // namespace
