/*
 * Pins down which changes a processing request tells its handlers about and which it stores
 * silently. Tests set values at moments chosen on a hand-moved clock, and a recording handler
 * writes every notice into a journal that is then counted or compared. Status and progress are
 * driven by tables whose steps act on one request, so each step's outcome depends on the notices
 * before it. Results, errors and changes to the handler list have tests of their own.
 */
#include "ProcessingTestDoubles.h"
#include "TSDataRep.h"
#include "TSDataType.h"
#include "TSProcessingRequest.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A request on a fake clock with one recording handler.
class RequestNotices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        request = TSProcessingRequest::make(QVariantList{QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))},
                                            TSDataTypeTextPlain, nullptr, QVariant(), clock.clock());
        request->addHandler(handler);
    }

    // Counts only the fixture's own handler; entries of others in the shared journal carry another
    // name.
    qsizetype told(const char *message) const { return journal.count(QStringLiteral("h:") + QLatin1String(message)); }

    // The order of these members matters: the request reads this clock through a captured pointer
    // and the handler writes to the journal by reference. Members are destroyed in reverse, so the
    // users go before what they use.
    FakeClock clock;
    QStringList journal;
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>(QStringLiteral("h"), journal);
    std::shared_ptr<TSProcessingRequest> request;
};

struct StatusStep
{
    // Counted from the clock's start, not from the previous step.
    int atMs;
    TSStatusType status;
    bool ensureNotification;
    bool told;
};

struct StatusCase
{
    const char *name;
    std::vector<StatusStep> steps;
};

// GoogleTest finds this overload by argument type and prints the row's name instead of its raw
// bytes.
void PrintTo(const StatusCase &row, std::ostream *out)
{
    *out << row.name;
}

class StatusNotices : public RequestNotices, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(StatusNotices, RepeatsOfOneStatusAreToldAtMostOnceASecond)
{
    for (const StatusStep &step : GetParam().steps) {
        SCOPED_TRACE(step.atMs);
        clock.advanceTo(std::chrono::milliseconds(step.atMs));
        // Cleared for each step, so the count below covers this step alone.
        journal.clear();
        request->setStatus(step.status, step.ensureNotification);
        // Status and date must change even when the step is silent.
        EXPECT_EQ(request->status(), step.status);
        EXPECT_EQ(request->lastModifiedDate(), clock.now);
        EXPECT_EQ(told("status"), step.told ? 1 : 0);
    }
}

// The second counts from the last notice, not from the last call: after a notice at 0 and a silent
// repeat at 600, the repeat at 1001 is told, though only 401 ms have passed since the silent one.
// An ensured notice at 10 likewise leaves the repeat at 20 silent.
INSTANTIATE_TEST_SUITE_P(
    TSProcessingRequest, StatusNotices,
    ::testing::Values(
        StatusCase{"FirstStatusIsTold", {{0, 3, false, true}}},
        StatusCase{"FirstStatusIsToldEvenWhenUnknown", {{0, 0, false, true}}},
        StatusCase{"SameStatusWithinASecondIsNotTold", {{0, 3, false, true}, {500, 3, false, false}}},
        StatusCase{"SameStatusExactlyASecondLaterIsNotTold", {{0, 3, false, true}, {1000, 3, false, false}}},
        StatusCase{"SameStatusAfterMoreThanASecondIsTold", {{0, 3, false, true}, {1001, 3, false, true}}},
        StatusCase{"SilentRepeatsDoNotRestartTheSecond",
                   {{0, 3, false, true}, {600, 3, false, false}, {1001, 3, false, true}}},
        StatusCase{"AnotherStatusIsToldAtOnce", {{0, 3, false, true}, {10, 6, false, true}, {20, 3, false, true}}},
        StatusCase{"EnsuredNotificationTellsTheSameStatus",
                   {{0, 3, false, true}, {10, 3, true, true}, {20, 3, false, false}}}),
    [](const ::testing::TestParamInfo<StatusCase> &info) { return std::string(info.param.name); });

struct ProgressStep
{
    int atMs;
    double progress;
    bool told;
};

struct ProgressCase
{
    const char *name;
    std::vector<ProgressStep> steps;
};

void PrintTo(const ProgressCase &row, std::ostream *out)
{
    *out << row.name;
}

class ProgressNotices : public RequestNotices, public ::testing::WithParamInterface<ProgressCase>
{
};

TEST_P(ProgressNotices, SmallQuickStepsAreStoredSilently)
{
    for (const ProgressStep &step : GetParam().steps) {
        SCOPED_TRACE(step.atMs);
        // Read before the change, because a silent step must leave this value as it was.
        const double lastTold = request->lastNotifiedProgress();
        clock.advanceTo(std::chrono::milliseconds(step.atMs));
        journal.clear();
        request->setProgress(step.progress);
        EXPECT_EQ(request->progress(), step.progress);
        EXPECT_EQ(request->lastModifiedDate(), clock.now);
        EXPECT_EQ(told("progress"), step.told ? 1 : 0);
        EXPECT_EQ(request->lastNotifiedProgress(), step.told ? step.progress : lastTold);
        if (step.told) {
            EXPECT_EQ(request->lastProgressNotifyDate(), clock.now);
        }
    }
}

// Steps are measured from the last value told: after 0.0, the values 0.005 and 0.008 stay silent,
// 0.0125 is told, and 0.02 is silent again, being only 0.0075 further. Time needs more than 300
// ms, so 300 is silent and 301 is told. Reaching 1.0 from 0.995 is told although both limits are
// missed.
INSTANTIATE_TEST_SUITE_P(
    TSProcessingRequest, ProgressNotices,
    ::testing::Values(
        ProgressCase{"FirstValueIsToldEvenWhenZero", {{0, 0.0, true}}},
        ProgressCase{
            "StepsAreToldOnceTheyAddUpToMoreThanOnePercent",
            {{0, 0.0, true}, {100, 0.005, false}, {200, 0.008, false}, {250, 0.0125, true}, {260, 0.02, false}}},
        ProgressCase{"AnyChangeIsToldAfterMoreThanThreeTenths",
                     {{0, 0.1, true}, {300, 0.1005, false}, {301, 0.101, true}}},
        ProgressCase{"TheIntervalCountsFromTheLastNotice", {{0, 0.1, true}, {200, 0.102, false}, {301, 0.104, true}}},
        ProgressCase{"ReachingOneIsToldOnce", {{0, 0.995, true}, {10, 1.0, true}, {20, 1.0, false}}},
        ProgressCase{"GoingBackMoreThanOnePercentIsTold", {{0, 0.5, true}, {10, 0.4, true}}}),
    [](const ::testing::TestParamInfo<ProgressCase> &info) { return std::string(info.param.name); });

TEST_F(RequestNotices, TheSameResultIsToldOnce)
{
    const auto rep = std::make_shared<TSDataRep>();
    clock.advanceTo(2s);
    request->setResult(QVariant::fromValue(rep));
    request->setResult(QVariant::fromValue(rep));
    EXPECT_EQ(told("result"), 1);
    EXPECT_EQ(request->lastModifiedDate(), clock.now);

    // Another rep is told although it is just as empty, so identity decides, not content. The
    // first rep wrapped in a map is a new result too, which makes three.
    request->setResult(QVariant::fromValue(std::make_shared<TSDataRep>()));
    request->setResult(QVariantMap{{TSDataTypeTextPlain, QVariant::fromValue(rep)}});
    EXPECT_EQ(told("result"), 3);
    EXPECT_EQ(request->result().toMap().value(TSDataTypeTextPlain).value<std::shared_ptr<TSDataRep>>(), rep);
}

TEST_F(RequestNotices, EveryErrorIsToldAndLeavesTheModificationDate)
{
    const PLError failure(TSDataErrorDomain, 2);
    clock.advanceTo(2s);
    request->setError(failure);
    request->setError(failure);
    EXPECT_EQ(told("error"), 2);
    EXPECT_EQ(request->error(), failure);
    // The clock stands at two seconds, yet the date is still the one from the request's creation
    // at zero.
    EXPECT_EQ(request->lastModifiedDate(), TSProcessingRequest::TimePoint{});
}

TEST_F(RequestNotices, EachChangeReachesItsOwnMessageWithTheRequest)
{
    request->setStatus(TSStatus_Processing);
    request->setProgress(0.5);
    request->setResult(QStringLiteral("data"));
    request->setError(PLError(TSDataErrorDomain, 3));
    EXPECT_EQ(journal, (QStringList{"h:status", "h:progress", "h:result", "h:error"}));
    EXPECT_EQ(handler->lastRequest, request.get());
}

TEST_F(RequestNotices, HandlersMayChangeTheListWhileTheyAreTold)
{
    const auto second = std::make_shared<RecordingHandler>(QStringLiteral("second"), journal);
    const auto late = std::make_shared<RecordingHandler>(QStringLiteral("late"), journal);
    request->addHandler(second);
    // The handler removes itself and adds another from inside its own notice. The fixture's shared
    // pointer keeps it alive meanwhile.
    handler->onNotice = [&](TSProcessingRequest &changed) {
        changed.removeHandler(handler);
        changed.addHandler(late);
    };

    request->setStatus(TSStatus_Processing);
    // A round goes to the handlers listed when it began: the second is still reached, and the late
    // one waits for the next change.
    EXPECT_EQ(journal, (QStringList{"h:status", "second:status"}));

    journal.clear();
    request->setStatus(TSStatus_Finished);
    EXPECT_EQ(journal, (QStringList{"second:status", "late:status"}));
}

} // namespace
