/*
 * Checks how a selection descriptor classifies a change of the two selected files. The table feeds
 * a current and a previous pair to the function and expects an event number and a swap flag; the
 * plain tests after it cover the variant that looks at the current pair alone, and the text of the
 * description.
 */
#include "TSTextScopeSelectionDescriptor.h"

#include <gtest/gtest.h>

namespace {

// The events only compare file identities, so stand-in addresses do; they are never read.
const char kStorage[3] = {};
// Three elements of one array have three different, non-null addresses, which is all that is
// needed to tell files apart.
const TSFile *const x = reinterpret_cast<const TSFile *>(&kStorage[0]);
const TSFile *const y = reinterpret_cast<const TSFile *>(&kStorage[1]);
const TSFile *const z = reinterpret_cast<const TSFile *>(&kStorage[2]);

// The current pair comes first, then the pair before it, then the expected results. The name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct EventRow
{
    const char *name;
    const TSFile *a;
    const TSFile *b;
    const TSFile *previousA;
    const TSFile *previousB;
    quint64 event;
    bool swap;
};

class TSTextScopeSelectionEventTest : public testing::TestWithParam<EventRow>
{
};

TEST_P(TSTextScopeSelectionEventTest, eventAndSwap)
{
    const EventRow &row = GetParam();
    // Starts as true so that the rows expecting false prove that the function writes the flag.
    bool swap = true;
    EXPECT_EQ(TSTextScopeSelectionDescriptor::selectionEventForCurrentSelectionA(row.a, row.b, row.previousA,
                                                                                 row.previousB, &swap),
              row.event);
    EXPECT_EQ(swap, row.swap);
}

// A swap needs both sides to have traded places: (y, x) after (x, y) is one, and so is (none, x)
// after (x, none). In oldBMovedToAOnly y moves to A but B gets z, so the flag stays false.
INSTANTIATE_TEST_SUITE_P(Rows, TSTextScopeSelectionEventTest,
                         testing::Values(EventRow{"unchanged", x, y, x, y, 3, false},
                                         EventRow{"newA", z, y, x, y, 1, false}, EventRow{"newB", x, z, x, y, 2, false},
                                         EventRow{"swapped", y, x, x, y, 3, true},
                                         EventRow{"oldBMovedToAOnly", y, z, x, y, 3, false},
                                         EventRow{"bothNew", z, x, nullptr, nullptr, 3, false},
                                         EventRow{"firstSelection", x, y, nullptr, nullptr, 3, false},
                                         EventRow{"bothEmptied", nullptr, nullptr, x, y, 1, false},
                                         EventRow{"nothingEver", nullptr, nullptr, nullptr, nullptr, 4, false},
                                         EventRow{"aMovedToB", nullptr, x, x, nullptr, 3, true},
                                         EventRow{"bMovedToA", y, nullptr, nullptr, y, 3, true},
                                         EventRow{"aRemoved", nullptr, y, x, y, 1, false},
                                         EventRow{"bRemoved", x, nullptr, x, y, 2, false},
                                         EventRow{"onlyAFirstSelected", x, nullptr, nullptr, nullptr, 4, false},
                                         EventRow{"onlyBFirstSelected", nullptr, y, nullptr, nullptr, 4, false},
                                         EventRow{"bReplacedWithAOnly", x, nullptr, nullptr, y, 2, false}),
                         [](const testing::TestParamInfo<EventRow> &info) { return std::string(info.param.name); });

// With no history to compare, a lone A gives 1 and a lone B gives 2, whereas the table above
// expects 4 for both when the previous pair is empty.
TEST(TSTextScopeSelectionDescriptorTest, eventOfTheSelectionsAlone)
{
    EXPECT_EQ(TSTextScopeSelectionDescriptor::selectionEventForSelectionA(x, y), 3u);
    EXPECT_EQ(TSTextScopeSelectionDescriptor::selectionEventForSelectionA(x, nullptr), 1u);
    EXPECT_EQ(TSTextScopeSelectionDescriptor::selectionEventForSelectionA(nullptr, y), 2u);
    EXPECT_EQ(TSTextScopeSelectionDescriptor::selectionEventForSelectionA(nullptr, nullptr), 4u);
}

TEST(TSTextScopeSelectionDescriptorTest, descriptionNamesTheSwap)
{
    TSTextScopeSelectionDescriptor descriptor;
    descriptor.setType(3);
    descriptor.setSwap(true);
    descriptor.setSwapCount(2);
    // Only the end is compared, so the part before the closing bracket may vary.
    EXPECT_TRUE(descriptor.description().endsWith(QStringLiteral("> type:3, Swap, swapCount:2")));
}

} // namespace
