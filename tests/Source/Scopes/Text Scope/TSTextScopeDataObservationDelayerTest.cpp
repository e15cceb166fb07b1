/*
 * Checks the object that stands between a scope's data observer and its delegate and holds back
 * interim comparison results for half a second. The fixture sends reports into the delayer and
 * reads what reaches the recording delegate behind it, firing the timers by hand. A newer status
 * replaces a held result, while reports of other kinds pass straight through.
 */
#include "TextScopeDataTestSupport.h"

#include "../../Document/ScopeDataObserverTestSupport.h"
#include "TSTextScopeDataObservationDelayer.h"

#include <gtest/gtest.h>

namespace {

struct DelayerFixture
{
    ManualTimers timers;
    RecordingObserverDelegate delegate;
    TSTextScopeDataObservationDelayer delayer{timers.factory()};
    TSScopeDataObserver observer;
    std::shared_ptr<TSFile> a = TSFile::makeWithResource(nullptr);
    std::shared_ptr<TSDifference> difference
        = TSDifference::make(a, TSFile::makeWithResource(nullptr), nullptr, nullptr, {});

    DelayerFixture() { delayer.setDelegate(&delegate); }
    // Makes new data for each report, so that a test can tell by pointer which result arrived.
    std::shared_ptr<TSDataRep> differenceStatus(qint64 status)
    {
        auto data = std::make_shared<ObservedRep>();
        delayer.dataObserverStatusDidUpdateForDifference(observer, status, data, difference);
        return data;
    }
    // The statuses that reached the delegate for the comparison, in order of arrival.
    QList<qint64> delivered() const
    {
        QList<qint64> statuses;
        for (const auto &r : delegate.reportsOfKind(QStringLiteral("difference")))
            statuses << r.status;
        return statuses;
    }
};

TEST(TextScopeDataObservationDelayerTest, InterimResultIsHeldHalfASecondAndDroppedByANewerStatus)
{
    struct Row
    {
        const char *name;
        QList<qint64> statuses;
        // After each status: fire the pending half-second timer?
        QList<bool> fireAfter;
        QList<qint64> delivered;
    };
    // Status 2 is the only one held. In the first row the 3 arrives while the 2 waits, so the 2 is
    // never delivered; in the second the timer fires in between and both arrive.
    const Row rows[] = {
        {"2 then 3 within the delay: only 3", {2, 3}, {false, false}, {3}},
        {"2 then 3 after the delay: 2, then 3", {2, 3}, {true, false}, {2, 3}},
        {"two 2s within the delay: the second, once", {2, 2}, {false, true}, {2}},
        {"2 then a failure: only the failure", {2, 4}, {false, false}, {4}},
        {"2 then cancelled: only the cancellation", {2, 5}, {false, false}, {5}},
        {"0, 1 and 3 pass at once", {0, 1, 3}, {false, false, false}, {0, 1, 3}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DelayerFixture f;
        for (qsizetype i = 0; i < row.statuses.size(); ++i) {
            f.differenceStatus(row.statuses[i]);
            if (row.fireAfter[i]) {
                // Exactly one timer may be due, also after two interim results: the second
                // replaces the first one's timer.
                EXPECT_EQ(f.timers.fire(TSTextScopeDataObservationDelayer::DelayedDeliveryInterval), 1);
            }
        }
        EXPECT_EQ(f.delivered(), row.delivered);
        EXPECT_FALSE(f.delayer.isHoldingInterimResult());
        // A replaced result must take its timer with it, or an outdated status could still arrive
        // after the final one.
        EXPECT_TRUE(f.timers.pending().isEmpty());
    }
}

TEST(TextScopeDataObservationDelayerTest, HeldResultArrivesWithItsData)
{
    DelayerFixture f;
    const auto data = f.differenceStatus(2);
    EXPECT_TRUE(f.delivered().isEmpty());
    f.timers.fire(0.5);
    ASSERT_EQ(f.delegate.reports.size(), 1);
    EXPECT_EQ(f.delegate.reports[0].data, data);
}

TEST(TextScopeDataObservationDelayerTest, OtherReportsAreNeverDelayedWhileAResultIsHeld)
{
    DelayerFixture f;
    f.differenceStatus(2);
    f.delayer.dataObserverStatusDidUpdateForFile(f.observer, 3, std::make_shared<ObservedRep>(), f.a,
                                                 QStringLiteral("A"));
    f.delayer.dataObserverProgressDidChangeForFile(f.observer, 0.5, f.a, QStringLiteral("A"));
    f.delayer.dataObserverProgressDidChangeForDifference(f.observer, 0.5, f.difference);
    f.delayer.dataObserverFileWasDeleted(f.observer, f.a, QStringLiteral("A"));
    f.delayer.dataObserverUnavailableDataType(f.observer, kObservedType);
    // The delegate's answer has to come back through the delayer, so it is set to a type other
    // than the one asked about.
    f.delegate.answerType = kOtherType;
    EXPECT_EQ(f.delayer.dataObserverUseDataType(f.observer, kObservedType, {kOtherType}), kOtherType);

    // One file status, two progress reports and one deletion. The questions about data types are
    // recorded apart from these, and the held result is not among them.
    EXPECT_EQ(f.delegate.reports.size(), 4);
    EXPECT_EQ(f.delegate.unavailableTypes, QStringList{kObservedType});
    EXPECT_TRUE(f.delayer.isHoldingInterimResult()) << "the interim result is still held";
}

} // namespace
