/*
 * Pins down how many tasks the activity manager allows per processor count and how the activity
 * counter adds, stores and reports its counts. Each counter test works on a counter of its own, so
 * no count carries over from another test.
 */
#include "TSActivityCounter.h"
#include "TSActivityManager.h"

#include <gtest/gtest.h>

TEST(TSActivityManager, MultipliersClampTheProcessorCount)
{
    struct Case
    {
        int processors;
        int multiplier;
        int ioBoundMultiplier;
    };
    // The general value follows the processor count between 8 and 24, the one for I/O between 8
    // and 16: 20 processors give 20 and 16, 32 give 24 and 16.
    const Case cases[] = {{1, 8, 8}, {4, 8, 8}, {8, 8, 8}, {12, 12, 12}, {20, 20, 16}, {32, 24, 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.processors);
        EXPECT_EQ(TSActivityManager::concurrencyMultiplierForProcessorCount(c.processors), c.multiplier);
        EXPECT_EQ(TSActivityManager::ioBoundConcurrencyMultiplierForProcessorCount(c.processors), c.ioBoundMultiplier);
    }
}

TEST(TSActivityCounter, BeginsAndEndsAddUpPerType)
{
    TSActivityCounter counter;
    counter.beginTaskOfType(TSActivityTaskTypeFolderContentEnumeration);
    counter.beginTaskOfType(TSActivityTaskTypeFolderContentEnumeration);
    counter.endTaskOfType(TSActivityTaskTypeFolderContentEnumeration);
    // An end without a begin is not clamped at zero; the count goes to -1.
    counter.endTaskOfType(TSActivityTaskTypeNonCryptoHash);

    const QMap<QString, qint64> expected = {{QStringLiteral("Enum"), 1}, {QStringLiteral("NonCryptoHash"), -1}};
    EXPECT_EQ(counter.counters(), expected);
}

TEST(TSActivityCounter, UpdateWithoutChangeStoresNothing)
{
    TSActivityCounter counter;
    EXPECT_EQ(counter.updateValueForKey(QStringLiteral("Enum"), 0), 0);
    EXPECT_TRUE(counter.counters().isEmpty());
    EXPECT_EQ(counter.updateValueForKey(QStringLiteral("Enum"), 3), 3);
    EXPECT_EQ(counter.updateValueForKey(QStringLiteral("Enum"), 0), 3);
}

TEST(TSActivityCounter, ReportListsTypesInOrderWithCountsInFourPlaces)
{
    TSActivityCounter counter;
    // The types are given in reverse order to show that the report sorts them.
    counter.setCounters({{TSActivityTaskTypeFolderImport, 1}, {TSActivityTaskTypeFolderContentEnumeration, 2}});
    counter.report();
    EXPECT_EQ(counter.mostRecentStatusString(), QStringLiteral("Enum=   2, ImportFolder=   1"));

    // 1 - 3 gives -2, and the sign takes one of the four places.
    counter.updateValueForKey(TSActivityTaskTypeFolderImport, -3);
    counter.report();
    EXPECT_EQ(counter.mostRecentStatusString(), QStringLiteral("Enum=   2, ImportFolder=  -2"));
}
