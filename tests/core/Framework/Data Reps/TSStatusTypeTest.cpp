/*
 * Walks a table of status values and checks the name given for each, including values that have
 * none of their own.
 */
#include "TSStatusType.h"

#include <gtest/gtest.h>

#include <limits>

TEST(TSStatusType, NamesFollowTheValueWithUnknownForEverythingElse)
{
    struct Row
    {
        TSStatusType status;
        const char *name;
    };
    // Unknown is both the name of 0 and the fallback: 10 is the first value past the named ones,
    // and the maximum tests the far end.
    const Row rows[] = {
        {0, "TSStatus_Unknown"},
        {1, "TSStatus_Ready"},
        {2, "TSStatus_Waiting"},
        {3, "TSStatus_Processing"},
        {4, "TSStatus_BasicStructureAvailable"},
        {5, "TSStatus_StructureContentAvailable"},
        {6, "TSStatus_Finished"},
        {7, "TSStatus_Unavailable"},
        {8, "TSStatus_Canceled"},
        {9, "TSStatus_Failed"},
        {10, "TSStatus_Unknown"},
        {std::numeric_limits<TSStatusType>::max(), "TSStatus_Unknown"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.status);
        EXPECT_EQ(NSStringFromTSStatusType(row.status), QString::fromLatin1(row.name));
    }
}
