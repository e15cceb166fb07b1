/*
 * Checks how service requests choose between the front document and a new one, and what they
 * answer. Requests without a source record go by the time since the previous such request, while
 * those with a record go by its flag or label. The fixtures put in a clock that the tests move by
 * hand, so no test waits for real time. The staging tests send whole requests through read and
 * serve, then look at the documents that appear in the shared controller.
 */
#include "ApplicationShellTestSupport.h"

#include "TSLApplicationServices.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Services = TSLApplicationServices;
using Info = TSLIntegrationSourceInfo;

const QDateTime Start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

Info recordOf(const QString &source, bool front, const std::optional<QString> &label = std::nullopt)
{
    Info info(source);
    info.setOpenInFrontmostDocument(front);
    info.setDocumentLabel(label);
    return info;
}

class ServicesRuleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The clock reads the fixture's member at each call, so assigning now is enough to move
        // time for the service.
        services.setClock([this] { return now; });
    }
    // Asking the rule is itself a request: without a record it also stores the current time as the
    // new mark, so the order of calls in a test matters.
    bool ruleAt(qint64 seconds, const std::optional<Info> &record = std::nullopt)
    {
        now = Start.addSecs(seconds);
        return services.shouldAddToFrontDocument(record);
    }

    Services services;
    QDateTime now = Start;
};

TEST_F(ServicesRuleTest, RequestsWithoutARecordWithinAMinuteOfThePreviousGoToTheFront)
{
    // The rows build on each other, because each one is measured from the row before it. 30 - 0 =
    // 30 s goes to the front, 100 - 30 = 70 s does not, 160 - 100 = 60 s still does since the
    // limit is included, and 219 - 160 = 59 s does. The first has no earlier request and so starts
    // afresh.
    const struct
    {
        const char *name;
        qint64 seconds;
        bool front;
    } rows[] = {{"first of a series", 0, false},
                {"30 s later", 30, true},
                {"70 s after that", 100, false},
                {"exactly 60 s later", 160, true},
                {"59 s later", 219, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ruleAt(row.seconds), row.front);
        EXPECT_EQ(services.previousServiceCallTimestamp(), Start.addSecs(row.seconds))
            << "each request is the new mark";
    }
}

TEST_F(ServicesRuleTest, ATimestampInTheFutureCounts)
{
    // The mark lies ten minutes ahead of the clock, as after a clock is set back. The elapsed time
    // is then -600 s, which is not over a minute.
    services.setPreviousServiceCallTimestamp(Start.addSecs(600));
    EXPECT_TRUE(ruleAt(0));
}

TEST_F(ServicesRuleTest, ARecordDecidesByItsOwnFlagAndLeavesTheTimestamp)
{
    // The flag counts only for the known sources, and their names are matched with case, so
    // lantern with the flag is refused like SomethingElse.
    const struct
    {
        const char *source;
        bool flag;
        bool front;
    } rows[] = {{"ShareExtension", true, true}, {"ShareExtension", false, false}, {"SafariExtension", true, true},
                {"Lantern", true, true},        {"Lantern", false, false},        {"lantern", true, false},
                {"SomethingElse", true, false}};
    // Sets the mark at Start. The records that follow come 10 s later and must leave it there.
    ruleAt(0);
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.source) + (row.flag ? " with the flag" : " without the flag"));
        EXPECT_EQ(ruleAt(10, recordOf(row.source, row.flag)), row.front);
        EXPECT_EQ(services.previousServiceCallTimestamp(), Start);
    }
    EXPECT_TRUE(ruleAt(50)) << "still measured from the last request without a record";
}

TEST(ServicesOriginTest, TheRecordsOriginOrServiceWithoutOne)
{
    EXPECT_EQ(Services::originForRecord(std::nullopt), TSOrigin::Service);
    EXPECT_EQ(Services::originForRecord(recordOf("Lantern", false)), TSOrigin::Lantern);
    EXPECT_EQ(Services::originForRecord(recordOf("SafariExtension", false)), TSOrigin::SafariExtension);
    EXPECT_EQ(Services::originForRecord(recordOf("ShareExtension", false)), TSOrigin::ShareExtension);
    // A record with an unknown source gives Unknown, which differs from having no record at all,
    // where the origin is Service.
    EXPECT_EQ(Services::originForRecord(recordOf("Other", false)), TSOrigin::Unknown);
}

// Takes over the hand-moved clock and adds the closing of documents, since the shared controller
// would carry them into the next test.
class ServicesStagingTest : public ServicesRuleTest
{
protected:
    void TearDown() override { closeAllDocuments(); }
    static QVariantMap textItem(const QString &text) { return {{"text/plain;charset=utf-8", text}}; }
    TSDocumentController &documents() { return TSDocumentController::sharedDocumentController(); }
};

std::optional<ComparisonIntentError::Case> failureOf(const Services::Answer &answer)
{
    // No value means the request succeeded.
    return answer.failure ? std::optional(answer.failure->error) : std::nullopt;
}

// A service's answer to the items, read as the bus reads them, once it
// comes (a long text is written to disk first).
Services::Answer serviceAnswer(Services &services, const QString &service, const QList<QVariantMap> &items,
                               const QVariantMap &source)
{
    std::optional<Services::Answer> answer;
    services.serve(Services::read(service, items, source), [&](const Services::Answer &given) { answer = given; });
    if (!spinUntil([&] { return answer.has_value(); }))
        ADD_FAILURE() << service.toStdString() << " never answered";
    // A request that never answers is returned as a failure, so a caller that asserts success
    // stops there instead of going on to wait for documents.
    return answer.value_or(Services::Answer{ComparisonIntentError{ComparisonIntentError::unableToOpenComparison, {}}});
}

TEST_F(ServicesStagingTest, WhichCallsMoveTheTimestamp)
{
    const QVariantMap labelled = recordOf("Lantern", false, QString("L")).pasteboardPropertyList();
    // The order of the three requests matters: the first two must leave the timestamp unset, so
    // that the third can be seen to set it.
    EXPECT_EQ(failureOf(serviceAnswer(services, "compareImages", {textItem("no image")}, {})),
              ComparisonIntentError::noInput);
    EXPECT_FALSE(services.previousServiceCallTimestamp()) << "no image, no rule";
    EXPECT_EQ(failureOf(serviceAnswer(services, "compareText", {}, labelled)), ComparisonIntentError::noInput);
    EXPECT_FALSE(services.previousServiceCallTimestamp()) << "a labelled text goes by its label";
    // This request fails with the same error as the others, but only after the rule has run, so it
    // does move the mark.
    EXPECT_EQ(
        failureOf(serviceAnswer(services, "compareURLs", {{{"text/uri-list", "https://example.org/page\n"}}}, {})),
        ComparisonIntentError::noInput);
    EXPECT_EQ(services.previousServiceCallTimestamp(), Start) << "web URLs stage nothing but still count";
    EXPECT_TRUE(documents().documents().isEmpty());
}

TEST_F(ServicesStagingTest, CommitTextThatIsNoHashAnswersNoAtOnce)
{
    // 41 digits are too many and a hyphen is not hexadecimal, so both count as text that is no
    // hash. An empty text counts as no input, just like an empty list.
    const struct
    {
        QList<QVariantMap> items;
        ComparisonIntentError::Case failure;
    } cases[] = {
        {{textItem(QString(41, u'a'))}, ComparisonIntentError::unableToOpenChangeset},
        {{textItem("abc-def")}, ComparisonIntentError::unableToOpenChangeset},
        {{textItem(QString())}, ComparisonIntentError::noInput},
        {{}, ComparisonIntentError::noInput},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.items.value(0).value("text/plain;charset=utf-8").toString().toStdString());
        std::optional<Services::Answer> answer;
        services.serve(Services::read("compareCommit", row.items, {}),
                       [&](const Services::Answer &given) { answer = given; });
        ASSERT_TRUE(answer) << "answered at once";
        EXPECT_EQ(failureOf(*answer), row.failure);
    }
}

TEST_F(ServicesStagingTest, TwoTextsWithinAMinuteMakeOneComparison)
{
    ASSERT_TRUE(serviceAnswer(services, "compareText", {textItem("one\n")}, {}));
    ASSERT_TRUE(spinUntil([&] { return documents().documents().size() == 1; }));
    TSDocument *first = documents().documents().first();
    // Marks the first comparison as the most recent one, as the second text is to join it and not
    // open its own.
    documents().setMostRecentlyUsedStillExistingDocument(first);
    now = Start.addSecs(30);
    ASSERT_TRUE(serviceAnswer(services, "compareText", {textItem("two\n")}, {}));
    ASSERT_TRUE(spinUntil([&] { return first->resources().size() == 2; }));
    EXPECT_EQ(documents().documents().size(), 1);
    EXPECT_EQ(first->resources().first()->origin(), TSOrigin::Service);
}

// A text too long to be a test failure is written to disk off the main
// thread; the answer waits for the comparison that takes it.
TEST_F(ServicesStagingTest, ALongTextIsAnsweredOnceItsComparisonHasIt)
{
    // 29 characters repeated 10000 times make 290000, far more than the short texts of the other
    // tests.
    const QString longText = QStringLiteral("a line of a long shared text\n").repeated(10000);
    const QVariantMap record = recordOf("Lantern", false, QString("Long")).pasteboardPropertyList();
    // An empty map means no record, so the first round goes by time and the second by the label.
    // Both have to hold back the answer until the comparison exists.
    for (const QVariantMap &source : {QVariantMap(), record}) {
        SCOPED_TRACE(source.isEmpty() ? "without a record" : "labelled");
        ASSERT_TRUE(serviceAnswer(services, "compareText", {textItem(longText)}, source));
        ASSERT_EQ(documents().documents().size(), 1) << "the comparison exists when the answer comes";
        TSDocument *document = documents().documents().first();
        ASSERT_EQ(document->resources().size(), 1);
        QFile written(document->resources().first()->dataURL().toLocalFile());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(written.readAll()), longText);
        EXPECT_EQ(document->names().label(), source.isEmpty() ? QString() : QString("Long"));
        // Closes the first round's comparison, or the second round would not find exactly one
        // document.
        closeAllDocuments();
    }
}

TEST_F(ServicesStagingTest, LabelledTextsFromTheHelperShareTheirDocument)
{
    // The record's flag is off, so it is the shared label alone that brings the second text into
    // the first document.
    const QVariantMap record = recordOf("Lantern", false, QString("Review")).pasteboardPropertyList();
    ASSERT_TRUE(serviceAnswer(services, "compareText", {textItem("left\n")}, record));
    ASSERT_TRUE(spinUntil([&] { return documents().documents().size() == 1; }));
    TSDocument *document = documents().documents().first();
    ASSERT_TRUE(serviceAnswer(services, "compareText", {textItem("right\n")}, record));
    ASSERT_TRUE(spinUntil([&] { return document->resources().size() == 2; }));
    EXPECT_EQ(documents().documents().size(), 1);
    EXPECT_EQ(document->names().label(), "Review");
    EXPECT_EQ(document->resources().last()->origin(), TSOrigin::Lantern);
}

} // namespace
