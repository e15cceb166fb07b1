/*
 * Checks that the summary and answer types describe themselves as JSON schemas and convert from
 * generated JSON objects. Schemas are examined as bytes because their property order matters here,
 * while the conversion tests work on parsed objects and look at whether a value comes back at all.
 * The last test takes a summary to JSON and back.
 */
#include "CommitSummaryGenerationSchemas.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject jsonObject(const char *text)
{
    // Text that does not parse becomes an empty object without any error, so a typo in a test case
    // looks like missing keys.
    return QJsonDocument::fromJson(text).object();
}

} // namespace

TEST(CommitSummaryGenerationSchemas, SchemaKeepsPropertyOrderAndDescriptions)
{
    const QByteArray json = CommitHistorySummary::generationSchema().toJson();
    // Positions are taken from the bytes because QJsonObject sorts its keys: parsing would put
    // bulletPoints before headline whatever the schema says.
    const qsizetype headline = json.indexOf("\"headline\"");
    const qsizetype bullets = json.indexOf("\"bulletPoints\"");
    const qsizetype tickets = json.indexOf("\"tickets\"");
    EXPECT_LT(headline, bullets);
    EXPECT_LT(bullets, tickets);
    EXPECT_LT(json.indexOf("\"text\""), json.indexOf("\"commitHashes\""));
    // The character outside ASCII must appear as its UTF-8 bytes, not as a JSON escape.
    EXPECT_TRUE(json.contains("Do not mention commit hashes here \xE2\x80\x94 cite them in commitHashes instead."));
    EXPECT_TRUE(json.contains("Don't guess key changes unless they are real."));
    EXPECT_FALSE(QJsonDocument::fromJson(json).isNull()) << json.constData();

    const QByteArray answer = CommitQuestionAnswer::generationSchema().toJson();
    EXPECT_TRUE(answer.contains("in 1-3 sentences. Don't list individual commits here \xE2\x80\x94 those go in "
                                "relevantCommits."));
    EXPECT_LT(answer.indexOf("\"shortHash\""), answer.indexOf("\"explanation\""));
}

TEST(CommitSummaryGenerationSchemas, ConversionIsStrict)
{
    struct Case
    {
        const char *content;
        bool converts;
    };
    // Empty lists convert at both levels. A missing key or a value of the wrong type rejects the
    // whole object, even deep inside: one number among the tickets gives no summary instead of one
    // without that ticket.
    const Case cases[] = {
        {R"({"headline":"h","bulletPoints":[{"text":"t","commitHashes":["abc"]}],"tickets":["#1"]})", true},
        {R"({"headline":"h","bulletPoints":[],"tickets":[]})", true},
        {R"({"headline":"h","bulletPoints":[{"text":"t","commitHashes":[]}],"tickets":[]})", true},
        {R"({"headline":"h","bulletPoints":[]})", false},
        {R"({"headline":1,"bulletPoints":[],"tickets":[]})", false},
        {R"({"headline":"h","bulletPoints":[{"text":"t"}],"tickets":[]})", false},
        {R"({"headline":"h","bulletPoints":[],"tickets":[3]})", false},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(CommitHistorySummary::fromGeneratedContent(jsonObject(testCase.content)).has_value(),
                  testCase.converts)
            << testCase.content;

    const auto answer = CommitQuestionAnswer::fromGeneratedContent(
        jsonObject(R"({"overview":"o","relevantCommits":[{"shortHash":"abc","explanation":"e"}]})"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->relevantCommits.at(0).shortHash, "abc");
    // Lacks only the nested explanation, which is enough to reject the whole answer.
    EXPECT_FALSE(CommitQuestionAnswer::fromGeneratedContent(
        jsonObject(R"({"overview":"o","relevantCommits":[{"shortHash":"abc"}]})")));
}

TEST(CommitSummaryGenerationSchemas, GeneratedContentConvertsBack)
{
    const CommitHistorySummary summary{
        QStringLiteral("h"), {{QStringLiteral("t"), {QStringLiteral("a1")}}}, {QStringLiteral("#2")}};
    const auto back = CommitHistorySummary::fromGeneratedContent(summary.generatedContent());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->headline, "h");
    EXPECT_EQ(back->bulletPoints.at(0).commitHashes, QStringList{"a1"});
    EXPECT_EQ(back->tickets, QStringList{"#2"});
}
