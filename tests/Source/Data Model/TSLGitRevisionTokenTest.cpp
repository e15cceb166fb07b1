/*
 * Revision tokens are tested as plain values, without a repository. A token pairs a type with its
 * text, and most tests walk a table of rows through one operation: cleaning a token list,
 * splitting a revision from its suffix, choosing the token for a history item, or storing and
 * reading back. The last test covers the hexadecimal checks that tell a possible commit hash from
 * other text.
 */
#include "TSLGitRevisionToken.h"
#include "TSLGitHistoryItem.h"
#include "VLHexStrings.h"

#include <gtest/gtest.h>

namespace {

using Token = TSLGitRevisionToken;

// Renders a list as "type:text" pairs, so a failed comparison shows which tokens were left.
std::string describe(const QList<Token> &tokens)
{
    QStringList parts;
    for (const Token &token : tokens)
        parts.append(QStringLiteral("%1:%2").arg(token.type).arg(token.stringValue));
    return parts.join(QLatin1Char(' ')).toStdString();
}

TEST(TSLGitRevisionToken, CleaningDropsIndexOptionsBeforeTheLastStagedToken)
{
    const Token cached{Token::Option, QStringLiteral("--cached")};
    const Token stagedOption{Token::Option, QStringLiteral("--staged")};
    const Token stat{Token::Option, QStringLiteral("--stat")};
    const Token staged{Token::Staged, QStringLiteral("Staged")};
    const Token commit{Token::Commit, QStringLiteral("0123abcd")};
    // Only "--cached" and "--staged" are dropped, and only in front of the last Staged token. In
    // the third row that token is at index 3, so the options at 0 and 2 both go, while in the
    // first row the "--staged" after it stays. Without a Staged token the list is unchanged.
    const struct
    {
        const char *name;
        QList<Token> tokens;
        QList<Token> expected;
    } rows[] = {
        {"before and after", {cached, staged, stagedOption}, {staged, stagedOption}},
        {"no staged token", {cached, commit}, {cached, commit}},
        {"between two staged tokens", {stagedOption, staged, cached, staged}, {staged, staged}},
        {"other options stay", {stat, cached, staged}, {stat, staged}},
        {"empty", {}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<Token> cleaned = Token::cleanedTokenList(row.tokens);
        EXPECT_EQ(cleaned, row.expected) << describe(cleaned);
    }
}

TEST(TSLGitRevisionToken, OnlyComplexRevisionsSplitOffTheirSuffix)
{
    // The suffix begins at the first "~", ":" or "@" and keeps that character. The type decides
    // whether there is a split at all: "HEAD@{u}" is cut in two as a complex revision but stays
    // whole as a plain reference. With ":/fix" the suffix starts at once and the revision is
    // empty.
    const struct
    {
        Token token;
        QString revision;
        QString parameter;
    } rows[] = {
        {{Token::ComplexRevisionWithReference, QStringLiteral("refs/heads/main~3")},
         QStringLiteral("refs/heads/main"),
         QStringLiteral("~3")},
        {{Token::ComplexRevisionWithCommit, QStringLiteral("0123abcd:src/file")},
         QStringLiteral("0123abcd"),
         QStringLiteral(":src/file")},
        {{Token::ComplexRevisionWithReference, QStringLiteral("HEAD@{u}")},
         QStringLiteral("HEAD"),
         QStringLiteral("@{u}")},
        {{Token::ComplexRevision, QStringLiteral(":/fix")}, QString(), QStringLiteral(":/fix")},
        {{Token::ComplexRevision, QStringLiteral("plain")}, QStringLiteral("plain"), QString()},
        {{Token::Commit, QStringLiteral("0123abcd")}, QStringLiteral("0123abcd"), QString()},
        {{Token::Reference, QStringLiteral("HEAD@{u}")}, QStringLiteral("HEAD@{u}"), QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.token.stringValue.toStdString());
        EXPECT_EQ(row.token.revisionString(), row.revision);
        EXPECT_EQ(row.token.parameterString(), row.parameter);
    }
}

TEST(TSLGitRevisionToken, AHistoryItemSelectsItsVersion)
{
    const struct
    {
        TSLGitHistoryItem::Type type;
        std::optional<Token> expected;
    } rows[] = {
        {TSLGitHistoryItem::WorkingCopy, Token{Token::Unstaged, QStringLiteral("Working Copy")}},
        {TSLGitHistoryItem::Staged, Token{Token::Staged, QStringLiteral("Staged")}},
        {TSLGitHistoryItem::Patch, Token{Token::Custom, QStringLiteral("Patch")}},
        {TSLGitHistoryItem::MostRecentVersions, Token{Token::Custom, QStringLiteral("Most Recent Versions")}},
        // A commit item names its commit by hash; without one it names nothing.
        {TSLGitHistoryItem::Commit, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.type);
        // The item is built without a commit, so the Commit row has no hash to name and must give
        // no token rather than an empty one.
        EXPECT_EQ(Token::revisionTokenForHistoryItem({row.type, QUrl(), QStringLiteral("file.txt")}), row.expected);
    }
}

TEST(TSLGitRevisionToken, RevisionTypesAreCommitReferenceAndFiveToEleven)
{
    // Runs one step past both ends, from -1 to 12, so values outside the enumeration's revision
    // range are refused as well as the gap at 3 and 4.
    for (qint64 type = -1; type <= 12; ++type) {
        const bool expected = type == 1 || type == 2 || (type >= 5 && type <= 11);
        EXPECT_EQ(TSLGitRevisionTokenTypeIsRevision(type), expected) << type;
    }
}

TEST(TSLGitRevisionToken, ArchiveKeepsEveryFieldAndReadsOldWorktreeTokens)
{
    Token complex{Token::ComplexRevisionWithReference, "HEAD@{u}"};
    // The nested token carries a user argument of its own, so the archive has to store tokens
    // inside tokens and not just the outer fields.
    complex.underlyingToken = std::make_shared<Token>(Token{Token::Reference, "HEAD", "@{u}"});
    const Token worktree = Token::worktreeRevision("0123abcd", "wt1", "Linked", "/work/linked");
    for (const Token &token : {complex, worktree, Token{Token::Option, "--staged"}}) {
        SCOPED_TRACE(token.description().toStdString());
        EXPECT_EQ(Token::decode(token.encode()), token);
    }
    // Looks into the nested token by itself, to show that its last field survived the round trip.
    EXPECT_EQ(Token::decode(complex.encode()).underlyingToken->userArgument, "@{u}");

    // The number 3 is read in two ways. With a worktree title or a worktree ID beside it, either
    // one being enough, the token is a Worktree; without them it is the operator. An empty archive
    // gives Custom instead of failing.
    const struct
    {
        const char *name;
        QCborMap archive;
        Token::Type type;
    } rows[] = {
        {"operator with a worktree title",
         {{"type", 3}, {"stringValue", "abc"}, {"worktreeTitle", "Linked"}},
         Token::Worktree},
        {"operator with a worktree id", {{"type", 3}, {"worktreeID", "wt"}}, Token::Worktree},
        {"plain operator", {{"type", 3}, {"stringValue", ".."}}, Token::RevisionSequenceOperator},
        {"nothing stored", {}, Token::Custom},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Token::decode(row.archive).type, row.type) << row.name;
}

TEST(TSLGitRevisionToken, DescriptionNamesTypeValueAndUserArgument)
{
    const Token at{Token::Reference, "HEAD", "@"};
    // Only the end is compared, as the test makes no demand on what comes before the type's name.
    // The argument in parentheses appears only when the token has one.
    EXPECT_TRUE(at.description().endsWith(" Reference `HEAD` (@)>")) << at.description().toStdString();
    // A type number without a name is described as Custom, so a token with a foreign value can
    // still be printed.
    const Token unknown{Token::Type(42), "x"};
    EXPECT_TRUE(unknown.description().endsWith(" Custom `x`>")) << unknown.description().toStdString();
}

TEST(TSLHexUtils, PotentialHashesAreOneToFortyHexDigits)
{
    // The two checks part at the ends of the range: empty text has no wrong digit and counts as
    // hexadecimal, yet is no hash, and 41 digits are one more than a SHA-1 has. Upper and lower
    // case are both accepted.
    const struct
    {
        QString text;
        bool hex;
        bool potentialHash;
    } rows[] = {
        {"", true, false},
        {"a", true, true},
        {"0123456789abcdefABCDEF", true, true},
        {QString(40, 'f'), true, true},
        {QString(41, 'f'), true, false},
        {"abcg", false, false},
        {"main", false, false},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(isHexString(row.text), row.hex) << row.text.toStdString();
        EXPECT_EQ(isPotentialGitSHA1CommitHash(row.text), row.potentialHash) << row.text.toStdString();
    }
}

} // namespace
