#include "TSLGitHistoryItem.h"
#include "TSLGitRevisionToken.h"

#include <gtest/gtest.h>

namespace {

using Token = TSLGitRevisionToken;

std::string describe(const QList<Token> &tokens)
{
    QStringList parts;
    for (const Token &token : tokens)
        parts.append(QStringLiteral("%1:%2").arg(token.type).arg(token.stringValue));
    return parts.join(QLatin1Char(' ')).toStdString();
}

TEST(TSLGitRevisionToken, CleaningDropsIndexOptionsBeforeTheLastStagedToken)
{
    const Token cached {Token::Option, QStringLiteral("--cached")};
    const Token stagedOption {Token::Option, QStringLiteral("--staged")};
    const Token stat {Token::Option, QStringLiteral("--stat")};
    const Token staged {Token::Staged, QStringLiteral("Staged")};
    const Token commit {Token::Commit, QStringLiteral("0123abcd")};
    const struct {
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
    const struct {
        Token token;
        QString revision;
        QString parameter;
    } rows[] = {
        {{Token::ComplexRevisionWithReference, QStringLiteral("refs/heads/main~3")}, QStringLiteral("refs/heads/main"), QStringLiteral("~3")},
        {{Token::ComplexRevisionWithCommit, QStringLiteral("0123abcd:src/file")}, QStringLiteral("0123abcd"), QStringLiteral(":src/file")},
        {{Token::ComplexRevisionWithReference, QStringLiteral("HEAD@{u}")}, QStringLiteral("HEAD"), QStringLiteral("@{u}")},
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
    const struct {
        TSLGitHistoryItem::Type type;
        std::optional<Token> expected;
    } rows[] = {
        {TSLGitHistoryItem::WorkingCopy, Token {Token::Unstaged, QStringLiteral("Working Copy")}},
        {TSLGitHistoryItem::Staged, Token {Token::Staged, QStringLiteral("Staged")}},
        {TSLGitHistoryItem::Patch, Token {Token::Custom, QStringLiteral("Patch")}},
        {TSLGitHistoryItem::MostRecentVersions, Token {Token::Custom, QStringLiteral("Most Recent Versions")}},
        // A commit item names its commit by hash; without one it names nothing.
        {TSLGitHistoryItem::Commit, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(Token::revisionTokenForHistoryItem({row.type, nullptr, QStringLiteral("file.txt")}), row.expected);
    }
}

} // namespace
