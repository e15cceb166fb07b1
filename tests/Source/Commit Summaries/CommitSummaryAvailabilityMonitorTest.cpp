/*
 * Checks when the monitor announces that a model's availability changed: only once the event loop
 * has run, and only if the flag then differs from the last one announced. The second test is one
 * sequence over one monitor and one spy, so each step starts from the flag the previous one left
 * and the signal count stays at 1 after the first real change.
 */
#include "CommitSummaryAvailabilityMonitor.h"
#include "FakeLanguageModel.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(CommitSummaryAvailabilityMonitor, WithoutModelNothingIsObservedOrAnnounced)
{
    CommitSummaryAvailabilityMonitor &monitor = CommitSummaryAvailabilityMonitor::shared();
    EXPECT_EQ(monitor.model(), nullptr);
    EXPECT_FALSE(monitor.isAvailable());
}

TEST(CommitSummaryAvailabilityMonitor, AnnouncesOnlyRealChangesAndKeepsObserving)
{
    auto model = std::make_shared<FakeLanguageModel>();
    model->available = false;
    CommitSummaryAvailabilityMonitor monitor(model);
    QSignalSpy changes(&monitor, &CommitSummaryAvailabilityMonitor::availabilityDidChange);
    EXPECT_FALSE(monitor.isAvailable());
    ASSERT_TRUE(model->isObserved());

    model->setAvailable(true);
    EXPECT_TRUE(changes.isEmpty()) << "the refresh runs later, on the main thread";
    QTest::qWait(20);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(monitor.isAvailable());
    EXPECT_TRUE(model->isObserved());

    // A change that leaves the flag as it was posts nothing but is followed on.
    model->setAvailable(true);
    QTest::qWait(20);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(model->isObserved());

    // A change and a change back before the refresh post nothing.
    model->setAvailable(false);
    // Written straight to the field, so the refresh that the previous line set off finds true, the
    // value last announced.
    model->available = true;
    QTest::qWait(20);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(monitor.isAvailable());
}
